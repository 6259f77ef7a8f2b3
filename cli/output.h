// Standard output as a sink for the writers: the text goes out as UTF-8 in
// pieces as it is written, once released; until then it is held, so that
// input that turns out to be wrong leaves standard output empty.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cookiestream.h"
#include "text/codepage.h"

class Utf8Output : public TextSink {
 public:
  explicit Utf8Output(const CodePage& utf8, std::FILE* out = stdout) : utf8_(utf8), out_(out) {}

  void Write(std::u16string_view text) override;
  // From now on the text goes out as it comes.
  void Release() { released_ = true; }
  // Writes out all that is held, and a line break after the text unless it
  // ends with one.
  void Close();

 private:
  // Converts the pending text (all of it, or all but a trailing first half of
  // a surrogate pair) and, when released, writes it out.
  void Flush(bool all);

  const CodePage& utf8_;
  std::FILE* const out_;
  std::u16string pending_;
  std::vector<std::string> held_;  // converted pieces not yet written, kept apart, never copied
  bool released_ = false;
  char16_t last_ = 0;
};
