// The cookies of a JSON document one at a time, without a tree of them all:
// the elements of a top-level array, or (when asked for) of the "cookies"
// array of a top-level object, as in a Playwright storage state; any other
// object is one cookie. The
// document is read in pieces by the library's lenient reader, and after each
// piece the elements it completed are taken out of the array being read.
#pragma once

#include <deque>
#include <string_view>

#include <quorlin/jsonobject.h>

class JsonElements {
 public:
  // `text` must outlive this object.
  JsonElements(std::u16string_view text, bool cookiesMember)
      : text_(text), cookiesMember_(cookiesMember) {}

  // The next element into `element`; false once there is none left.
  bool Next(IJsonObject& element);
  // Once Next gave false: true when the text is not a document that holds
  // cookies (it does not read, or is a string or a number).
  bool Failed() const { return failed_; }
  // True once the whole document has been read (Failed() is then final).
  bool Done() const { return done_; }

 private:
  void ReadPiece();
  // The array whose elements are the cookies, while it is being read; nil
  // while there is none.
  IJsonObject ArrayInProgress();
  // Moves the elements of `array` not yet taken to pending_.
  void TakeElements(const IJsonObject& array);
  void Finish(const IJsonObject& document);

  std::u16string_view text_;
  const bool cookiesMember_;
  size_t read_ = 0;
  TJsonTokenizer tok_;
  std::deque<IJsonObject> pending_;
  TJsonObject* taking_ = nullptr;  // the array elements are taken from
  int32_t taken_ = 0;
  bool done_ = false;
  bool failed_ = false;
};
