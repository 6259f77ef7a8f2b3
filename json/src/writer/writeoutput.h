// Where the writer's walk puts its text: pieces of known greatest length are
// made in place (Room, then Commit of what was made). BufferOutput makes them
// in the text buffer itself; SinkOutput makes them in a scratch buffer and
// hands each to the sink's Append. Both keep the writer's outcome: the result
// of the last piece, unless one failed (a negative result): the first
// failure is kept, so that a later piece that happens to succeed cannot hide
// lost output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include <quorlin/jsonobject.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORLIN_GUARD_PIECES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLIN_GUARD_PIECES 1
#endif
#endif
#ifdef QUORLIN_GUARD_PIECES
#include <sanitizer/asan_interface.h>
#endif

namespace json_internal {

// Into a TJsonWriterString (exactly that class: a subclass may override
// Append). The write position lives here while the text is written and goes
// back to the buffer when it grows and at the end (on every way out), so that
// a piece costs neither a reload of the buffer's fields nor a NUL of its own.
class BufferOutput {
 public:
  static constexpr bool kCountsOnly = false;
  explicit BufferOutput(TJsonWriterString& buffer) noexcept : buffer_(buffer) { Track(); }
  ~BufferOutput() {
    Unguard();
    Settle();
  }
  BufferOutput(const BufferOutput&) = delete;
  BufferOutput& operator=(const BufferOutput&) = delete;

  // Room for `count` more characters (and the NUL) at the position.
  [[gnu::always_inline]] char16_t* Room(int32_t count) {
    Unguard();
    if (count >= limit_ - at_) [[unlikely]] Grow(count);
    Guard(count);
    return at_;
  }
  void Commit(int32_t count) noexcept {
    at_ += count;
    last_ = count;
  }
  int32_t Outcome() const noexcept { return last_; }
  int32_t Failure() const noexcept { return 0; }

 private:
  [[gnu::noinline]] void Grow(int32_t count) {
    Settle();
    buffer_.Reserve(count);
    Track();
  }
  void Track() noexcept {
    at_ = buffer_.FBuf + buffer_.FBPos;
    limit_ = buffer_.FBuf + buffer_.FSize;
  }
  void Settle() noexcept {
    buffer_.FBPos = static_cast<int32_t>(at_ - buffer_.FBuf);
    *at_ = u'\0';
  }

#ifdef QUORLIN_GUARD_PIECES
  // Under AddressSanitizer the characters just before a piece's room (the
  // text already made) and just after it (the rest of the buffer) are
  // poisoned until the next piece, so that a piece that writes beyond the
  // room it asked for fails at once, even where the buffer has space left.
  // The place of the NUL is guarded too: only Settle writes there.
  static constexpr int32_t kGuard = 64;
  void Guard(int32_t count) noexcept {
    guardBefore_ = std::max(buffer_.FBuf, at_ - kGuard);
    guardAfter_ = at_ + count;
    guardEnd_ = std::min(limit_, guardAfter_ + kGuard);
    ASAN_POISON_MEMORY_REGION(guardBefore_, (at_ - guardBefore_) * sizeof(char16_t));
    if (guardAfter_ < guardEnd_)
      ASAN_POISON_MEMORY_REGION(guardAfter_, (guardEnd_ - guardAfter_) * sizeof(char16_t));
  }
  void Unguard() noexcept {
    if (guardEnd_ == nullptr) return;
    ASAN_UNPOISON_MEMORY_REGION(guardBefore_, (guardEnd_ - guardBefore_) * sizeof(char16_t));
    guardEnd_ = nullptr;
  }
  char16_t* guardBefore_ = nullptr;
  char16_t* guardAfter_ = nullptr;
  char16_t* guardEnd_ = nullptr;
#else
  void Guard(int32_t) noexcept {}
  void Unguard() noexcept {}
#endif

  TJsonWriterString& buffer_;
  char16_t* at_ = nullptr;
  char16_t* limit_ = nullptr;
  int32_t last_ = 0;
};

// Into any other sink, one Append per piece.
class SinkOutput {
 public:
  static constexpr bool kCountsOnly = false;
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

// Into a TJsonWriterFake (exactly that class): pieces are made in a scratch
// buffer and only counted; a line break's indentation is counted without
// being made, so that counting the text of a deep tree with indentation
// takes time in proportion to the tree, not to its text.
class CountOutput {
 public:
  static constexpr bool kCountsOnly = true;
  explicit CountOutput(TJsonWriterFake& counter) noexcept : counter_(counter) {}

  char16_t* Room(int32_t count) {
    if (static_cast<size_t>(count) > scratch_.size()) scratch_.resize(count);
    return scratch_.data();
  }
  void Commit(int32_t count) noexcept { counter_.FSize += count; }
  void Count(int64_t count) noexcept { counter_.FSize += count; }
  int32_t Outcome() const noexcept { return counter_.Total(); }
  int32_t Failure() const noexcept { return 0; }

 private:
  TJsonWriterFake& counter_;
  std::vector<char16_t> scratch_;
};

// Writes `"name":` (after a comma when asked) as WriteTo writes a member's
// name; returns the writer's result.
int32_t WriteMemberName(TJsonWriter& writer, std::u16string_view name, bool escape, bool comma);

}  // namespace json_internal
