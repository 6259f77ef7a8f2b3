// What readers and writers plug into: a reader yields cookies one at a time,
// a writer appends each to its output as it comes, so that no conversion
// holds all the cookies at once. Problems that leave something out (a line
// that is not a cookie, a cookie a format cannot carry) are told, never
// dropped in silence.
#pragma once

#include <string>
#include <string_view>

#include "cookie.h"

// Receives one message per problem, such as "line 3: not a cookie".
class Problems {
 public:
  virtual ~Problems() = default;
  virtual void Report(std::u16string_view message) = 0;
};

// Problems nobody is shown, as in the window's two conversions.
class IgnoredProblems : public Problems {
 public:
  void Report(std::u16string_view) override {}
};

// Where a writer's text goes.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::u16string_view text) = 0;
};

// A sink that keeps the text in memory.
class StringSink : public TextSink {
 public:
  void Write(std::u16string_view text) override { text_ += text; }
  const std::u16string& Text() const { return text_; }
  // The text, moved out.
  std::u16string Take() { return std::move(text_); }

 private:
  std::u16string text_;
};

class CookieReader {
 public:
  virtual ~CookieReader() = default;
  // Reads the next cookie into `cookie`; false at the end of the input.
  virtual bool Next(Cookie& cookie) = 0;
  // True once the reader knows the input as a whole is not of its format
  // (a JSON document cut off, say); the cookies read before do not count then.
  virtual bool Rejected() const { return false; }
  // True when no later part of the input can make Rejected() true.
  virtual bool Settled() const { return true; }
};

class CookieWriter {
 public:
  virtual ~CookieWriter() = default;
  // Appends `cookie` to the output, or tells the problems why it cannot.
  virtual void Write(const Cookie& cookie) = 0;
  // Ends the output; called once, after the last cookie.
  virtual void Finish() = 0;
};

// Every cookie of `reader` through `writer`, in order; the caller finishes
// the writer. Returns the number of cookies read.
inline size_t CopyCookies(CookieReader& reader, CookieWriter& writer) {
  size_t count = 0;
  for (Cookie cookie; reader.Next(cookie); ++count) writer.Write(cookie);
  return count;
}
