// Where the writer's walk puts its text: pieces of known greatest length are
// made in place (Room, then Commit of what was made). BufferOutput makes them
// in the text buffer itself; SinkOutput makes them in a scratch buffer and
// hands each to the sink's Append. Both keep the writer's outcome: the result
// of the last piece, unless one failed (a negative result): the first
// failure is kept, so that a later piece that happens to succeed cannot hide
// lost output.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <quorlin/jsonobject.h>

namespace json_internal {

// Into a TJsonWriterString (exactly that class: a subclass may override
// Append). The write position lives here while the text is written and goes
// back to the buffer when it grows and at the end (on every way out), so that
// a piece costs neither a reload of the buffer's fields nor a NUL of its own.
class BufferOutput {
 public:
  explicit BufferOutput(TJsonWriterString& buffer) noexcept : buffer_(buffer) { Track(); }
  ~BufferOutput() { Settle(); }
  BufferOutput(const BufferOutput&) = delete;
  BufferOutput& operator=(const BufferOutput&) = delete;

  // Room for `count` more characters (and the NUL) at the position.
  char16_t* Room(int32_t count) {
    if (count < limit_ - at_) return at_;
    Settle();
    buffer_.Reserve(count);
    Track();
    return at_;
  }
  void Commit(int32_t count) noexcept {
    at_ += count;
    last_ = count;
  }
  int32_t Outcome() const noexcept { return last_; }
  int32_t Failure() const noexcept { return 0; }

 private:
  void Track() noexcept {
    at_ = buffer_.FBuf + buffer_.FBPos;
    limit_ = buffer_.FBuf + buffer_.FSize;
  }
  void Settle() noexcept {
    buffer_.FBPos = static_cast<int32_t>(at_ - buffer_.FBuf);
    *at_ = u'\0';
  }

  TJsonWriterString& buffer_;
  char16_t* at_ = nullptr;
  char16_t* limit_ = nullptr;
  int32_t last_ = 0;
};

// Into any other sink, one Append per piece.
class SinkOutput {
 public:
  explicit SinkOutput(TJsonWriter& sink) noexcept : sink_(sink) {}

  char16_t* Room(int32_t count) {
    if (static_cast<size_t>(count) > scratch_.size()) scratch_.resize(count);
    return scratch_.data();
  }
  void Commit(int32_t count) {
    last_ = sink_.Append(scratch_.data(), count);
    if (last_ < 0 && failure_ == 0) failure_ = last_;
  }
  int32_t Outcome() const noexcept { return failure_ < 0 ? failure_ : last_; }
  int32_t Failure() const noexcept { return failure_; }

 private:
  TJsonWriter& sink_;
  std::vector<char16_t> scratch_;
  int32_t last_ = 0;
  int32_t failure_ = 0;
};

// Writes `"name":` (after a comma when asked) as WriteTo writes a member's
// name; returns the writer's result.
int32_t WriteMemberName(TJsonWriter& writer, std::u16string_view name, bool escape, bool comma);

}  // namespace json_internal
