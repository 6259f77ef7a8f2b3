// Text taken one line at a time, for the line formats (cookies.txt and
// Set-Cookie lines): LF ends a line, a CR before it is dropped.
#pragma once

#include <string>
#include <string_view>

#include "text/numbertext.h"

class Lines {
 public:
  explicit Lines(std::u16string_view text) : rest_(text), done_(text.empty()) {}

  // The next line into `line`; false after the last one.
  bool Next(std::u16string_view& line) {
    if (done_) return false;
    const size_t end = rest_.find(u'\n');
    line = rest_.substr(0, end);
    if (end == std::u16string_view::npos)
      done_ = true;
    else
      rest_.remove_prefix(end + 1);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  // The number of the line Next gave last, counted from 1.
  size_t Number() const { return number_; }

 private:
  std::u16string_view rest_;
  bool done_;
  size_t number_ = 0;
};

// The report for a line that is neither a cookie nor a comment.
inline std::u16string NotACookieLine(size_t number) {
  return u"line " + WholeNumberText(static_cast<double>(number)) +
         u" is neither a cookie nor a comment, skipped";
}
