// A JSON array written one element at a time, so that a writer never holds
// all its elements: the library's stream writer puts each element and the
// punctuation around it into a buffer, which goes to the sink after each
// element.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include <quorlin/jsonobject.h>

#include "cookiestream.h"

// Puts an expiry in seconds as the JSON number that reads back to it: an
// integer when it is whole.
void PutSeconds(TJsonTableString& members, std::u16string_view name, double seconds);

class JsonArrayOut {
 public:
  // Members of the object that holds the array, written after it.
  using Members = std::initializer_list<std::pair<std::u16string_view, IJsonObject>>;

  // With `member`, the array is that member of an object, as "cookies" in
  // {"cookies":[...]}. Nothing reaches the sink before the first element or
  // the end.
  explicit JsonArrayOut(TextSink& sink, std::u16string_view member = u"");

  // Writes `element` compact and fully escaped.
  void Add(const TJsonObject& element);
  // Writes the end of the array ("[]" when it has no element) and, when it
  // is a member, `following` and the end of the object.
  void Close(Members following = {});

 private:
  // Hands the text written so far to the sink.
  void Flush();

  TextSink& sink_;
  const bool member_;
  TJsonWriterString text_;
  TJsonStreamWriter json_{text_};
};
