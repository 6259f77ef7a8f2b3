// A JSON array written one element at a time, so that a writer never holds
// all its elements: each element is a value written by the JSON library, the
// array's own punctuation is put between them. The library writes whole
// values only, so streaming leaves the brackets and commas to this class.
#pragma once

#include <string_view>

#include <quorlin/jsonobject.h>

#include "converter/cookiestream.h"

// Puts an expiry in seconds as the JSON number that reads back to it: an
// integer when it is whole.
void PutSeconds(TJsonTableString& members, std::u16string_view name, double seconds);

class JsonArrayOut {
 public:
  // `before` and `after` enclose the array, as in {"cookies":[...]}.
  explicit JsonArrayOut(TextSink& sink, std::u16string_view before = u"",
                        std::u16string_view after = u"")
      : sink_(sink), before_(before), after_(after) {}

  // Writes `element` compact and fully escaped. A failure while writing it
  // leaves the output as it was.
  void Add(const TJsonObject& element);
  // Writes the end of the array ("[]" when it has no element).
  void Close();

 private:
  TextSink& sink_;
  std::u16string_view before_;
  std::u16string_view after_;
  TJsonWriterString text_;  // the element being written
  bool empty_ = true;
};
