// The cookie record both conversions produce, and the records of one
// conversion collected in the result array that becomes the output text.
#pragma once

#include <string_view>

#include "converter/clock.h"
#include <quorlin/jsonobject.h>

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
// of an array of all the records, but only one record exists: each Append
// fills in its five members that vary (domain, path, name, value and
// expirationDate) and writes it, while the six that every record holds alike
// (the flags, sameSite and source_scheme) stay as they were put once.
class CookieRecords {
 public:
  explicit CookieRecords(const Clock& clock);

  // Fills in the record for `cookie` and writes it. The expiry is read from
  // the clock now, so records made across a change of the second differ by
  // one. A failure (running out of memory) leaves the text as it was: it only
  // ever holds whole records.
  void Append(const CookieFields& cookie);

  // The compact, fully escaped JSON text of the array of the records so far.
  TJsonString Text() const;

 private:
  void TruncateTo(int32_t length);

  const Clock& clock_;
  const IJsonObject record_;
  // The entries of record_ that take each cookie's values; a member table
  // keeps its entries in place while no member is added or removed.
  TJsonAvlEntry* const domain_;
  TJsonAvlEntry* const path_;
  TJsonAvlEntry* const name_;
  TJsonAvlEntry* const value_;
  TJsonAvlEntry* const expirationDate_;
  TJsonWriterString text_;  // "[" and the records so far, separated by ","
};
