// The cookie record both conversions produce, and the records of one
// conversion collected in the result array that becomes the output text.
#pragma once

#include <string_view>

#include "clock.h"
#include "jsonobject.h"

// A new string value holding `text`.
inline IJsonObject TextValue(std::u16string_view text) {
  return IJsonObject(new TJsonObject(TJsonString(text)));
}

// The four members of a record that come from the input, each a string value.
struct CookieFields {
  IJsonObject domain;
  IJsonObject path;
  IJsonObject name;
  IJsonObject value;
};

// The records of one conversion, in order. A record is written once and then
// dropped, never changed, so the members that every record holds alike (the
// flags, sameSite, source_scheme, and the caller's shared fields) are one
// value each, put into every record; the text is the same as with a value of
// its own per record, and a long conversion makes a third of the values.
class CookieRecords {
 public:
  explicit CookieRecords(const Clock& clock);

  // Appends a new record with all eleven members. The expiry is read from the
  // clock now, so records built across a change of the second differ by one.
  void Append(const CookieFields& cookie);

  // The compact, fully escaped JSON text of the result array.
  TJsonString Text() const;

 private:
  const Clock& clock_;
  const IJsonObject results_;
  const IJsonObject false_;
  const IJsonObject sameSite_;
  const IJsonObject sourceScheme_;
};
