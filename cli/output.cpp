// UTF-16 text is converted in pieces; a piece never ends between the two
// halves of a surrogate pair.
#include "cli/output.h"

#include <cstdio>
#include <stdexcept>

#include "text/piece.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

void Utf8Output::Write(std::u16string_view text) {
  if (text.empty()) return;
  pending_ += text;
  last_ = text.back();
  if (pending_.size() >= kTextPiece) Flush(false);
}

void Utf8Output::Close() {
  if (last_ != u'\n') pending_ += u'\n';
  released_ = true;
  Flush(true);
  if (std::fflush(out_) != 0) throw std::runtime_error("cannot write the output");
}

void Utf8Output::Flush(bool all) {
  const size_t length =
      !all && !pending_.empty() && IsHighSurrogate(pending_.back()) ? pending_.size() - 1
                                                                     : pending_.size();
  held_.push_back(utf8_.Narrow(std::u16string_view(pending_).substr(0, length)));
  held_.back().shrink_to_fit();  // the conversion's buffer is sized for the worst case
  pending_.erase(0, length);
  if (!released_) return;
  for (const std::string& bytes : held_)
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
      throw std::runtime_error("cannot write the output");
  held_.clear();
}
