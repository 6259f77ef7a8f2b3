// The reader's state machine, shared by its two source files: machine.cpp
// (the main loop and the states that read JSON text) and path/steps.cpp (the
// name, index and call steps of path mode). Internal to the library.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include <quorlin/jsonobject.h>

#include "reader/units.h"

namespace json_internal {

// A new value held by the one handle returned. Nothing else can know the
// value yet, so its count is set to 1 rather than raised by a locked add.
struct HeldValue {
  template <class T>
  static IJsonObject Make(T datum) {
    auto* value = new (BlockFor(datum)) TJsonObject(std::move(datum));
    value->FRefCount.store(1, std::memory_order_relaxed);
    return IJsonObject::Adopt(value);
  }
};

}  // namespace json_internal

namespace json_internal::reader {

// --- Character classes (tests on code units; nothing above U+00FF belongs) --

// Backspace, tab, line feed, form feed, carriage return and space, as bits.
inline constexpr uint64_t kWhitespaceBits = uint64_t{1} << 0x08 | uint64_t{1} << 0x09 |
                                            uint64_t{1} << 0x0A | uint64_t{1} << 0x0C |
                                            uint64_t{1} << 0x0D | uint64_t{1} << 0x20;

inline constexpr bool IsWhitespace(char16_t c) { return c <= 0x20 && (kWhitespaceBits >> c & 1); }

// Characters that may stop a quoted text (either quote, the backslash, the
// end marker) or need counting apart (the other control characters).
inline constexpr std::array<bool, 128> kQuotedSpecial = [] {
  std::array<bool, 128> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\''] = table['\\'] = true;
  return table;
}();

// Characters that end an unquoted member name or a path step.
inline constexpr std::array<bool, 128> kDelimiters = [] {
  std::array<bool, 128> table{};
  for (char c : {'\0', '\b', '\t', '\n', '\f', '\r', ' ', '"', '(', ')', ',', '.', ':', '[', ']',
                 '{', '}'})
    table[static_cast<unsigned char>(c)] = true;
  return table;
}();

inline constexpr bool IsDelimiter(char16_t c) { return c < 128 && kDelimiters[c]; }

// Characters that keep a word going after a literal: "nullx", "true.5".
inline constexpr bool IsLiteralContinuation(char16_t c) {
  return c == u'.' || c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The unit an escape stands for, by the character after the backslash: the
// usual control characters; any other character stands for itself ("\u" and
// "\x" take hex digits, read apart).
inline constexpr char16_t EscapedUnit(char16_t c) {
  switch (c) {
    case u'b': return u'\b';
    case u'f': return u'\f';
    case u'n': return u'\n';
    case u'r': return u'\r';
    case u't': return u'\t';
    default: return c;
  }
}

inline constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

inline constexpr bool IsNumberChar(char16_t c) {
  return IsDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

inline constexpr int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

inline constexpr std::u16string_view kNull = u"null", kTrue = u"true", kFalse = u"false";

template <class T>
inline IJsonObject NewValue(T datum) {
  return HeldValue::Make(std::move(datum));
}

enum class Step { kConsume, kAgain, kStop };

// What the machine, building a document, tells a watcher about the containers
// on its two lowest levels, where a reader of array elements looks for the
// array it takes apart (see TJsonElementReader).
class ContainerWatch {
 public:
  // `container` is new on level `depth`; `member` is the name it has in the
  // object on level 0 (empty on level 0, and under an array).
  virtual void Opened(int32_t depth, const IJsonObject& container, std::u16string_view member) = 0;
  // The container on level `depth` is complete and leaves its level.
  virtual void Closing(int32_t depth) = 0;

 protected:
  ~ContainerWatch() = default;
};

// Where a run of plain text stands in a container (see PlainAtOnce).
enum class Plain { kBracketOrComma, kName, kValue, kAfterValue, kClosing };

// One run of the machine: the state of a ParseEx call that does not live in
// the tokenizer (reading position, budget, mode and options).
template <class Unit>
class Machine {
 public:
  // `knownEnd`: where the text's units end, when known (see TJsonText).
  Machine(TJsonTokenizer& tok, const Unit* str, int32_t len, const Unit* knownEnd,
          bool strict, const IJsonObject& This, TJsonFindOptions options,
          const IJsonObject& put, TJsonType dt)
      : tok_(tok),
        pb_(tok.pb),
        start_(str),
        p_(str),
        limit_(len < 0 ? nullptr : str + len),
        readEnd_(limit_ ? limit_ : knownEnd ? knownEnd : str),
        strict_(strict),
        this_(This),
        thisKind_(This ? This->DataType() : stNull),
        create_(options.Contains(foCreatePath)),
        putValue_(options.Contains(foPutValue)),
        delete_(options.Contains(foDelete)),
        callMethod_(options.Contains(foCallMethod)),
        put_(put),
        dt_(dt) {}

  // The value read, or nil. `takeResult` moves it out of the level, for a
  // caller that discards the tokenizer afterwards.
  IJsonObject Run(bool takeResult);
  void Watch(ContainerWatch* watch) { watch_ = watch; }
  // Where Run stopped, in the source's own units from its start.
  size_t Read() const { return static_cast<size_t>(p_ - start_); }

 private:
  bool WideCharacter();
  Step Handle(char16_t c);
  // One function per group of states: whitespace and comments, values and
  // containers, strings and names, literals, numbers, path steps.
  Step SpaceOrComment(char16_t c);
  const Unit* PassWhitespace(const Unit* q);
  Step ValueStart(char16_t c);
  Step ArrayState(char16_t c);
  Step ObjectState(char16_t c);
  Step Quoted(char16_t c);
  Step QuotedDone(std::u16string_view text, bool name);
  Step StartEscape();
  Step Escape(char16_t c);
  Step UnquotedName(char16_t c);
  Step PathStep(char16_t c);
  Step StepOpens();
  Step IndexArgument(char16_t c);
  Step CallArguments(char16_t c);
  Step ContainerValue(char16_t c, TJsonTokenerState add);
  IJsonObject ScalarAtOnce(char16_t c);
  Step PlainAtOnce(const Unit* q, Plain at);
  // Where a run of PlainAtOnce stands: the next character `q`, the place,
  // the kind of container, and the name of the member whose value comes next.
  struct PlainRun {
    const Unit* q;
    Plain at;
    bool array;
    std::u16string_view name;
  };
  Step PlainStop(const PlainRun& run, TJsonTokenerState s);
  std::optional<Step> PlainOpened(PlainRun& run);
  std::optional<Step> PlainName(PlainRun& run);
  std::optional<Step> PlainValue(PlainRun& run);
  std::optional<Step> PlainAfterValue(PlainRun& run);
  std::optional<Step> PlainClosing(PlainRun& run);
  void AddToContainer(TJsonTokenerState add, IJsonObject value);
  Step Literal(char16_t c);
  Step WholeLiteral(std::u16string_view literal);
  IJsonObject LiteralAtOnce(std::u16string_view literal);
  Step BareWord(char16_t c);
  Step Number(char16_t c);
  void TakeNumberRun(char16_t c);
  Step NameStep(char16_t c);
  Step ObjectStep(char16_t c, TJsonTableString& table);
  Step ArrayStep(char16_t c, TJsonArray& array);
  Step IndexStep(char16_t c, TJsonArray& array);
  Step MethodStep(char16_t c, TJsonMethod method);
  IJsonObject NumberValue();
  IJsonObject NumberAtOnce();
  bool PutIntoParent(const IJsonObject& value);

  // --- Small actions of the state table ---
  TJsonTokenerSrec& Level() { return *level_; }
  void SkipTo(TJsonTokenerState s) {
    level_->saved_state = s;
    level_->state = tsEatws;
  }
  // SkipTo once the current character is consumed: when the next one is in
  // reach and starts no whitespace or comment, tsEatws would only pass it on.
  // (Not consumed is the end marker, so the next character is in the text.)
  Step SkipPast(TJsonTokenerState s) { return StopBefore(p_ + 1, s); }
  // SkipTo with everything before `q` consumed, `q` the next character.
  Step StopBefore(const Unit* q, TJsonTokenerState s) {
    p_ = q - 1;
    level_->saved_state = s;
    level_->state = q != limit_ && !IsWhitespace(*q) && *q != u'/' ? s : tsEatws;
    return Step::kConsume;
  }
  // Consumes `q`, a character after the current one (no tab, no line feed).
  void Take(const Unit* q) {
    p_ = q;
    ++tok_.col;
  }
  // Strings, literals and numbers may be read at once on a container's
  // level: not in path mode, whose steps read their values on levels of
  // their own; and not where a level is no longer free, so that the depth
  // limit holds for every kind of value.
  bool ValuesAtOnce() const { return !PathMode() && tok_.depth < TJsonTokenizer::kLevels - 1; }
  // SkipTo for a state that handles the current character `c` again: when
  // `c` starts no whitespace or comment, tsEatws would only pass it on.
  Step SkipToAgain(TJsonTokenerState s, char16_t c) {
    level_->saved_state = s;
    level_->state = IsWhitespace(c) || c == u'/' ? tsEatws : s;
    return Step::kAgain;
  }
  // The value is complete; `c`, the character after it, is handled again.
  Step Complete(IJsonObject value, char16_t c) {
    level_->current = std::move(value);
    return SkipToAgain(tsFinish, c);
  }
  // The level's value is complete: the top level stops the machine, any
  // other level hands its value to the level below.
  Step Finish() {
    if (tok_.depth == 0) return Step::kStop;
    finished_ = std::move(level_->current);
    Closing();
    tok_.ResetLevel(tok_.depth--);
    level_ = &tok_.stack[tok_.depth];
    return Step::kAgain;
  }
  // The current level's container is new, or leaves its level (see
  // ContainerWatch).
  void Opened() {
    if (!watch_ || tok_.depth > 1) return;
    const TJsonTokenerSrec& below = tok_.stack[0];
    const bool inObject = tok_.depth == 1 && below.current && below.current->IsType(stObject);
    watch_->Opened(tok_.depth, level_->current,
                   inObject ? std::u16string_view(below.field_name) : std::u16string_view());
  }
  void Closing() {
    if (watch_ && tok_.depth <= 1) watch_->Closing(tok_.depth);
  }
  Step Fail(TJsonTokenizerError e) {
    tok_.err = e;
    return Step::kStop;
  }
  // `atValue`: whitespace and comments before the current character are
  // eaten already, so the new level starts at tsStart.
  Step Push(TJsonTokenerState s, bool atValue = false) {
    if (tok_.depth >= TJsonTokenizer::kLevels - 1) return Fail(teDepth);
    level_->state = s;
    tok_.ResetLevel(++tok_.depth);
    level_ = &tok_.stack[tok_.depth];
    if (atValue) level_->state = tsStart;
    return Step::kAgain;
  }
  // The buffer's own Reset, named so that it needs no virtual call: it runs
  // for every token.
  void ClearBuffer() {
    pb_.TJsonWriterString::Reset();
    bufferMayHoldNul_ = false;
  }
  // Appends one character.
  Step Append(char16_t c) {
    if (c == u'\0') bufferMayHoldNul_ = true;
    pb_.AppendChar(c);
    return Step::kConsume;
  }
  // A quoted text whose run (the current character up to `end`) reaches the
  // closing quote with nothing in the token buffer before it holds no escape:
  // it is taken straight from the source (UTF-8 widened in valueText_), and
  // the quote is consumed with it.
  std::u16string_view WholeQuoted(const Unit* end, char16_t quote) {
    if (pb_.Position() != 0 || end == limit_ || *end != quote) return {};
    ++tok_.col;  // the closing quote
    const std::u16string_view text = SourceText(p_, end, valueText_);
    Shrunk(end - p_, text.size());
    p_ = end;
    return text;
  }
  // The text of the source from `p` to `end`: a view of it in UTF-16, made
  // in `widened` from UTF-8.
  std::u16string_view SourceText(const Unit* p, const Unit* end, ScratchText& widened) {
    if constexpr (kBytes<Unit>) {
      widened.Clear();
      widened.Append(p, end);
      return widened.View();
    } else {
      (void)widened;
      return std::u16string_view(p, static_cast<size_t>(end - p));
    }
  }
  // The token text up to its first U+0000.
  std::u16string_view BufferText() const {
    const std::u16string_view text(pb_.Data(), static_cast<size_t>(pb_.Position()));
    return bufferMayHoldNul_ ? text.substr(0, text.find(u'\0')) : text;
  }
  // UTF-8 is only ever read as a document.
  bool PathMode() const { return !kBytes<Unit> && static_cast<bool>(this_); }
  bool ActsHere() const { return argDepth_ == 0; }
  // A path such as "[a, a[]]" ends several steps at argument depth 0; the
  // value is put at the first only, since putting a container again could
  // put it into itself, a cycle that nothing frees.
  bool PutsHere() {
    if (!putValue_ || !ActsHere() || putDone_) return false;
    putDone_ = true;
    return true;
  }

  void CountChar(char16_t c) {
    if (c == u'\t') {
      tok_.col += 4;
    } else if (c == u'\n') {
      ++tok_.line;
      tok_.col = 0;
    } else {
      ++tok_.col;
    }
  }
  // Consumes the run of characters that `inRun` accepts after the current
  // one: the current character and the run go into the token buffer in one
  // append, each counted as the main loop would, and the reading position is
  // left on the run's last character. `inRun` must reject the end marker;
  // `kTabsOrLines` tells whether the run may hold tabs, line feeds or (in
  // UTF-8) characters beyond ASCII, which need counting one at a time.
  template <bool kTabsOrLines = true, class InRun>
  Step AppendRun(InRun inRun) {
    return TakeRun(ScanRun<kTabsOrLines>(inRun));
  }
  // The first half of AppendRun: counts the run and returns its end.
  template <bool kTabsOrLines = true, class InRun>
  const Unit* ScanRun(InRun inRun) {
    const Unit* q = p_ + 1;
    bool control = false;
    if (!limit_) {  // no budget: the end marker stops every run
      for (; inRun(*q); ++q)
        if constexpr (kTabsOrLines) control |= NeedsCounting(*q);
    } else {
      for (; q != limit_ && inRun(*q); ++q)
        if constexpr (kTabsOrLines) control |= NeedsCounting(*q);
    }
    return CountRun(q, control);
  }
  // A unit that a run's count must look at: a control character (a tab or a
  // line feed, say), or a byte of a UTF-8 character that is not ASCII.
  static bool NeedsCounting(Unit u) { return u < u' ' || (kBytes<Unit> && u >= 0x80); }
  // ScanRun for the text inside quotes: the run ends at `quote`, a backslash
  // or the end marker.
  const Unit* ScanQuoted(char16_t quote) {
    bool control = false, wide = false;
    const Unit* const end = QuotedEnd(p_ + 1, quote, control, wide);
    return CountRun(end, control || wide);
  }
  // Where a quoted run from `q` on ends, found without counting; one table
  // look-up passes over most characters. `control`: the run holds control
  // characters (tabs or line feeds, say), which need counting one at a time;
  // `wide`: it holds UTF-8 characters that are not ASCII.
  __attribute__((always_inline)) const Unit* QuotedEnd(const Unit* q, char16_t quote, bool& control,
                                                       bool& wide) const {
    for (;; ++q) {
      q = wide ? PassBlocks<BlockScan::kQuotedWide>(q, readEnd_)
               : PassBlocks<BlockScan::kQuoted>(q, readEnd_);
      if (limit_ && q == limit_) break;  // no budget: the end marker stops the run
      const Unit d = *q;
      if (d >= 0x80) {
        if constexpr (kBytes<Unit>) wide = true;
        continue;
      }
      if (!kQuotedSpecial[d]) continue;
      if (d == quote || d == u'\\' || d == u'\0') break;
      control |= d < u' ';
    }
    return q;
  }
  // A quoted text whose opening quote is the current character and whose
  // closing quote follows within reach: its text, with the reading position
  // left on the closing quote and every character counted as the main loop
  // would. Without escapes the text is a view of the source (of its widened
  // copy in `unescaped`, from UTF-8); with them it is made in `unescaped`,
  // and a `name` ends at its first U+0000 as the token buffer's would.
  // Otherwise (the end of reach, the end marker, an escape the machine must
  // judge) nothing is consumed.
  std::optional<std::u16string_view> QuotedAtOnce(char16_t quote, ScratchText& unescaped,
                                                  bool name) {
    if (p_ + 1 == limit_) return std::nullopt;
    bool control = false;
    unescaped.Clear();
    const Unit* end = QuotedRun(p_ + 1, quote, control, unescaped);
    if (end == limit_) return std::nullopt;
    std::u16string_view text = kBytes<Unit> ? unescaped.View() : SourceText(p_ + 1, end, unescaped);
    // The source characters an escape stands for, beyond the one unit it
    // makes: with the text's units, what the run counts when it holds no
    // control character.
    ptrdiff_t escapeExtra = 0;
    if (*end == u'\\') {
      if constexpr (!kBytes<Unit>) unescaped.Append(text.data(), text.data() + text.size());
      while (*end == u'\\') {
        char16_t unit;
        const Unit* const last = EscapeAtOnce(end + 1, unit);
        if (!last) return std::nullopt;
        control |= end[1] < u' ';
        escapeExtra += last - end;
        unescaped.Push(unit);
        const Unit* const run = last + 1;
        end = QuotedRun(run, quote, control, unescaped);
        if (end == limit_) return std::nullopt;
        if constexpr (!kBytes<Unit>) unescaped.Append(run, end);
      }
      text = unescaped.View();
    }
    if (*end != quote) return std::nullopt;  // the end marker
    const size_t sourceUnits = text.size() + static_cast<size_t>(escapeExtra);
    if (control)
      CountRun(end, true);
    else
      tok_.col += static_cast<int32_t>(sourceUnits);
    Shrunk(end - p_ - 1, sourceUnits);
    if (name && escapeExtra > 0) text = text.substr(0, text.find(u'\0'));
    ++tok_.col;  // the closing quote
    p_ = end;
    tok_.quote_char = quote;
    ClearBuffer();
    return text;
  }
  // The escape whose character after the backslash is at `escape`, read at
  // once: its last character, with the unit it stands for in `unit`; nullptr
  // for one the machine must judge (cut off, bad hex digits, a character
  // beyond ASCII, which the machine decodes).
  const Unit* EscapeAtOnce(const Unit* escape, char16_t& unit) const {
    if (escape == limit_ || *escape == u'\0' || (kBytes<Unit> && *escape >= 0x80)) return nullptr;
    unit = EscapedUnit(*escape);
    if (*escape != u'u' && *escape != u'x') return escape;
    const int digits = *escape == u'u' ? 4 : 2;
    if (limit_ && limit_ - escape <= digits) return nullptr;
    unit = 0;
    // One unit at a time: the end marker is no hex digit, so nothing past it
    // is read.
    for (int i = 1; i <= digits; ++i) {
      const int digit = HexValue(escape[i]);
      if (digit < 0) return nullptr;
      unit = static_cast<char16_t>(unit << 4 | digit);
    }
    return escape + digits;
  }
  // QuotedEnd from `q` on; UTF-8 is widened into `text` on the way (ASCII in
  // the same pass), and UTF-16 left where it is.
  __attribute__((always_inline)) const Unit* QuotedRun(const Unit* q, char16_t quote,
                                                       bool& control, ScratchText& text) const {
    if constexpr (kBytes<Unit>) {
      for (;;) {
        q = WidenBlocks(q, readEnd_, text);
        if (limit_ && q == limit_) return q;
        const Unit d = *q;
        if (d >= 0x80) {
          // Text beyond ASCII comes in runs: the rest is found first and
          // widened whole.
          bool wide = true;
          const Unit* const end = QuotedEnd(q, quote, control, wide);
          text.Append(q, end);
          return end;
        }
        if (kQuotedSpecial[d]) {
          if (d == quote || d == u'\\' || d == u'\0') return q;
          control |= d < u' ';
        }
        text.Push(d);
        ++q;
      }
    } else {
      (void)text;
      bool wide = false;
      return QuotedEnd(q, quote, control, wide);
    }
  }
  // Counts the characters after the current one up to `end` as the main loop
  // would; `control`: some of them need counting one at a time. In UTF-8 the
  // current character may be one the main loop has counted part of (see
  // currentUnit_).
  const Unit* CountRun(const Unit* end, bool control) {
    if constexpr (kBytes<Unit>) {
      if (control || *p_ >= 0x80) {
        int counted = currentUnit_ + 1;
        ForEachUnit(p_, end, [&](char16_t u) {
          if (counted > 0)
            --counted;
          else
            CountChar(u);
        });
        return end;
      }
    } else if (control) {
      for (const Unit* r = p_ + 1; r != end; ++r) CountChar(*r);
      return end;
    }
    tok_.col += static_cast<int32_t>(end - p_ - 1);
    return end;
  }
  // The second half: the text from the current character up to `end` goes
  // into the token buffer.
  // In UTF-8 the units of the current character that the machine has taken
  // already are left out (see currentUnit_).
  Step TakeRun(const Unit* end) {
    AppendSource(p_, end, currentUnit_);
    p_ = end - 1;
    return Step::kConsume;
  }
  // Appends the UTF-16 text of the source from `p` to `end` to the token
  // buffer, leaving out its first `skip` units.
  void AppendSource(const Unit* p, const Unit* end, int skip = 0) {
    const auto length = static_cast<int32_t>(end - p);
    char16_t* const room = pb_.Reserve(length);
    char16_t* const written = Widen(p, end, room);
    Shrunk(length, static_cast<size_t>(written - room));
    if (skip > 0) std::copy(room + skip, written, room);
    pb_.Extend(static_cast<int32_t>(written - room) - skip);
  }
  // `units` UTF-16 units were made of `count` source units (bytes) that the
  // machine consumes: what the reading position, counted in bytes, is ahead
  // of the same position counted in UTF-16 units.
  void Shrunk(ptrdiff_t count, size_t units) {
    if constexpr (kBytes<Unit>) shrunk_ += count - static_cast<ptrdiff_t>(units);
  }

  TJsonTokenizer& tok_;
  TJsonWriterString& pb_;
  TJsonTokenerSrec* level_ = nullptr;
  const Unit* const start_;
  const Unit* p_;
  const Unit* const limit_;  // nullptr: no budget, the end marker ends the text
  const Unit* const readEnd_;  // block scans read no further
  const bool strict_;
  const IJsonObject& this_;
  const TJsonType thisKind_;
  const bool create_, putValue_, delete_, callMethod_;
  const IJsonObject& put_;
  const TJsonType dt_;
  // Raised while an index or call argument is read one level up; puts and
  // deletes act only at 0, so index and argument text never receives `put`.
  int32_t argDepth_ = 0;
  bool putDone_ = false;
  ContainerWatch* watch_ = nullptr;
  // The value a completed level hands to the level below it.
  IJsonObject finished_;
  // Only single characters can bring a U+0000 into the token buffer (an
  // escape, the end marker); until one does, the buffer's text is whole.
  // Text carried over from an earlier call is not known.
  bool bufferMayHoldNul_ = true;
  // The texts of a member name and of a string value with escapes, read at
  // once; the name stays while its value is read.
  ScratchText nameText_, valueText_;
  // In UTF-8, which UTF-16 unit of the current character the machine reads:
  // 1 for the second of a surrogate pair, whose first the state before took.
  int currentUnit_ = 0;
  // In UTF-8, the bytes consumed less the UTF-16 units they make (see Shrunk).
  ptrdiff_t shrunk_ = 0;
};

}  // namespace json_internal::reader
