// UTF-16 text is converted in pieces; a piece never ends between the two
// halves of a surrogate pair.
#include "cli/output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "text/piece.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

void Utf8Output::Write(std::u16string_view text) {
  if (text.empty()) return;
  last_ = text.back();
  // A piece at a time, so that a text of any length costs no more than a
  // piece beside its UTF-8 bytes.
  while (!text.empty()) {
    const size_t taken = std::min(text.size(), kTextPiece - pending_.size());
    pending_ += text.substr(0, taken);
    text.remove_prefix(taken);
    if (pending_.size() >= kTextPiece) Flush(false);
  }
}

void Utf8Output::Close() {
  if (last_ != 0 && last_ != u'\n') pending_ += u'\n';
  released_ = true;
  Flush(true);
}

void Utf8Output::Flush(bool all) {
  const size_t length =
      !all && !pending_.empty() && IsHighSurrogate(pending_.back()) ? pending_.size() - 1
                                                                     : pending_.size();
  held_.push_back(utf8_.Narrow(std::u16string_view(pending_).substr(0, length)));
  held_.back().shrink_to_fit();  // the conversion's buffer is sized for the worst case
  pending_.erase(0, length);
  if (!released_) return;
  for (const std::string& bytes : held_) WriteOut(out_, bytes);
  held_.clear();
}

void WriteOut(std::FILE* out, std::string_view bytes) {
  // Flushed at once, so that a full disk or a closed pipe is told here and
  // not lost at exit.
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
    throw std::runtime_error(std::string(out == stdout ? "standard output" : "the output file") +
                             ": " + std::strerror(errno));
}
