// The cookies of a JSON document one at a time, without a tree of them all:
// the elements of a top-level array, or (when asked for) of the "cookies"
// array of a top-level object, as in a Playwright storage state; any other
// object is one cookie. The library's element reader reads the document in
// pieces.
#pragma once

#include <string_view>

#include <quorlin/jsonobject.h>

class JsonElements {
 public:
  // `text` must outlive this object.
  JsonElements(std::u16string_view text, bool cookiesMember)
      : reader_(text, cookiesMember ? u"cookies" : u"") {}

  // The next element into `element`; false once there is none left.
  bool Next(IJsonObject& element);
  // Once Next gave false: true when the text is not a document that holds
  // cookies (it does not read, or is a string or a number).
  bool Failed() const { return failed_ || reader_.Status() == esFailed; }
  // True once the whole document has been read (Failed() is then final).
  bool Done() const { return reader_.Status() != esReading; }

 private:
  TJsonElementReader reader_;
  bool failed_ = false;  // the document is a value other than an array or object
};
