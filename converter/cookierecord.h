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

// The records of one conversion, written as they are made. The text is that
// of an array of all the records, but no record outlives its Append, so a long
// conversion holds one record at a time beside the text. A record is only
// written, never changed, so the members that every record holds alike (the
// flags, sameSite, source_scheme, and the caller's shared fields) are one
// value each, put into every record.
class CookieRecords {
 public:
  explicit CookieRecords(const Clock& clock);

  // Makes the record for `cookie`, with all eleven members, and writes it.
  // The expiry is read from the clock now, so records built across a change
  // of the second differ by one. A failure (running out of memory) leaves the
  // text as it was: it only ever holds whole records.
  void Append(const CookieFields& cookie);

  // The compact, fully escaped JSON text of the array of the records so far.
  TJsonString Text() const;

 private:
  IJsonObject NewRecord(const CookieFields& cookie) const;
  void TruncateTo(int32_t length);

  const Clock& clock_;
  const IJsonObject false_;
  const IJsonObject sameSite_;
  const IJsonObject sourceScheme_;
  TJsonWriterString text_;  // "[" and the records so far, separated by ","
};
