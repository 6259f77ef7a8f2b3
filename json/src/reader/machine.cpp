// The lenient JSON text reader: one character-driven state machine over the
// tokenizer's stack of 32 levels. With `This` nil it reads a JSON document;
// with `This` set the very same states evaluate a member path against it
// (name steps, index steps, call steps), which is how every member operation
// of a value works. Each group of states has its function (whitespace and
// comments, values and containers, strings and names, literals, numbers);
// path-mode branches sit inside the states they change, and the path steps
// themselves are in path/steps.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "memory/blockpool.h"
#include "number/numbers.h"
#include "number/plainnumber.h"
#include "reader/machine.h"

namespace json_internal::reader {

template <class Unit>
IJsonObject Machine<Unit>::Run(bool takeResult) {
  tok_.char_offset = 0;
  tok_.err = teSuccess;
  level_ = &tok_.stack[tok_.depth];
  bufferMayHoldNul_ = tok_.pb.Position() > 0;
  for (;;) {
    if (p_ == limit_) {
      const bool complete = tok_.depth == 0 && level_->state == tsEatws &&
                            level_->saved_state == tsFinish;
      tok_.err = complete ? teSuccess : teContinue;
      break;
    }
    if constexpr (kBytes<Unit>) {
      if (*p_ >= 0x80) {
        if (!WideCharacter()) break;
        continue;
      }
    }
    const char16_t c = *p_;
    CountChar(c);
    Step step;
    do step = Handle(c);
    while (step == Step::kAgain);
    if (step == Step::kStop) break;
    if (c == u'\0') {
      // The end marker was consumed: fine only behind a complete top-level
      // value (a comment running to the end). The position stays on the end
      // marker, so the text is never read past it.
      const bool complete = tok_.depth == 0 && (level_->state == tsFinish ||
                                                level_->saved_state == tsFinish);
      if (!complete) tok_.err = teParseEof;
      break;
    }
    ++p_;
  }
  tok_.char_offset = static_cast<int32_t>(p_ - start_ - shrunk_) + currentUnit_;
  if (tok_.err != teSuccess) return nullptr;
  IJsonObject& current = level_->current;
  if (callMethod_ && current && current->IsType(stMethod) && current->AsMethod()) {
    IJsonObject result;
    current->AsMethod()(level_->parent, put_, result);
    return result;
  }
  return takeResult ? std::move(current) : current;
}

// A UTF-8 character of more than one byte, at the reading position: each of
// its UTF-16 units goes to the states in turn, as in UTF-16 text. A state
// that takes a run from the character on (see TakeRun) takes all of it.
// False when the machine stops, with currentUnit_ telling at which unit.
template <class Unit>
bool Machine<Unit>::WideCharacter() {
  if constexpr (kBytes<Unit>) {
    const WideChar wide = DecodeWide(p_, limit_);
    const Unit* const at = p_;
    for (currentUnit_ = 0; currentUnit_ < wide.count; ++currentUnit_) {
      CountChar(wide.units[currentUnit_]);
      Step step;
      do step = Handle(wide.units[currentUnit_]);
      while (step == Step::kAgain);
      if (step == Step::kStop) {
        if (p_ != at) currentUnit_ = 0;
        return false;
      }
      if (p_ != at) break;
    }
    currentUnit_ = 0;
    if (p_ == at) {  // no run took the character: the states took its units one by one
      Shrunk(wide.length, static_cast<size_t>(wide.count));
      p_ = at + wide.length;
    } else {
      ++p_;
    }
  }
  return true;
}

// Hands the character to the function of the current state's group.
template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::Handle(char16_t c) {
  switch (Level().state) {
    case tsEatws:
    case tsCommentStart:
    case tsComment:
    case tsCommentEol:
    case tsCommentEnd:
      return SpaceOrComment(c);
    case tsStart:
      return ValueStart(c);
    case tsFinish:
      return Finish();
    case tsNull:
    case tsBoolean:
      return Literal(c);
    case tsString:
    case tsObjectField:
      return Quoted(c);
    case tsStringEscape:
    case tsEscapeUnicode:
    case tsEscapeHexadecimal:
      return Escape(c);
    case tsObjectUnquotedField:
      return UnquotedName(c);
    case tsIdentifier:
      if constexpr (!kBytes<Unit>)
        if (PathMode()) return NameStep(c);
      return BareWord(c);
    case tsNumber:
      return Number(c);
    case tsArray:
    case tsArrayAdd:
    case tsArraySep:
      return ArrayState(c);
    case tsObjectFieldStart:
    case tsObjectFieldEnd:
    case tsObjectValue:
    case tsObjectValueAdd:
    case tsObjectSep:
      return ObjectState(c);
    case tsEvalProperty:
    case tsEvalArray:
    case tsEvalMethod:
    case tsParamValue:
    case tsParamPut:
    case tsMethodValue:
    case tsMethodPut:
      if constexpr (!kBytes<Unit>) return PathStep(c);
      break;
  }
  return Fail(teParseUnexpected);  // not reached: every state is handled above
}

// --- Whitespace and comments -------------------------------------------------

template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::SpaceOrComment(char16_t c) {
  TJsonTokenerSrec& level = Level();
  switch (level.state) {
    case tsEatws:
      if (IsWhitespace(c)) {
        p_ = PassWhitespace(p_ + 1) - 1;
        return Step::kConsume;
      }
      if (c == u'/') {
        ClearBuffer();
        level.state = tsCommentStart;
        return Append(c);
      }
      level.state = level.saved_state;
      return Step::kAgain;
    case tsCommentStart:
      if (c == u'*' || c == u'/') {
        level.state = c == u'*' ? tsComment : tsCommentEol;
        return Append(c);
      }
      return Fail(teParseComment);
    case tsComment:
      if (c == u'*') level.state = tsCommentEnd;
      return Append(c);
    case tsCommentEol:
      if (c == u'\n') {
        level.state = tsEatws;
        return Step::kConsume;
      }
      return Append(c);
    default:  // tsCommentEnd
      if (c == u'/')
        level.state = tsEatws;
      else if (c != u'*')
        level.state = tsComment;
      return Append(c);
  }
}

// Passes over the whitespace from `q` on, counting it, and returns the first
// character that is none (or the end of reach). Indentation comes in runs,
// mostly of spaces, which go in a loop of their own.
template <class Unit>
inline __attribute__((always_inline)) const Unit* Machine<Unit>::PassWhitespace(const Unit* q) {
  if (q == limit_ || !IsWhitespace(*q)) return q;
  int32_t line = tok_.line, col = tok_.col;
  for (;;) {
    // `q` is whitespace: a line feed (or other unit) first, which the block
    // scan would only stop at, then the spaces after it.
    if (*q != u' ') {
      if (*q == u'\n') {
        ++line;
        col = 0;
      } else {
        col += *q == u'\t' ? 4 : 1;
      }
      ++q;
    }
    const Unit* const spaces = q;
    q = PassBlocks<BlockScan::kSpaces>(q, readEnd_);
    while (q != limit_ && *q == u' ') ++q;
    col += static_cast<int32_t>(q - spaces);
    if (q == limit_ || !IsWhitespace(*q)) break;
  }
  tok_.line = line;
  tok_.col = col;
  return q;
}

// --- Values --------------------------------------------------------------------

template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::ValueStart(char16_t c) {
  TJsonTokenerSrec& level = Level();
  switch (c) {
    case u'"':
    case u'\'':
      tok_.quote_char = c;
      ClearBuffer();
      level.state = tsString;
      return Step::kConsume;
    case u'n':
    case u'N':
      ClearBuffer();
      tok_.st_pos = 0;
      level.state = tsNull;
      return c == u'n' ? WholeLiteral(kNull) : Step::kAgain;
    case u't':
    case u'T':
    case u'f':
    case u'F':
      ClearBuffer();
      tok_.st_pos = 0;
      level.state = tsBoolean;
      return c == u't' ? WholeLiteral(kTrue) : c == u'f' ? WholeLiteral(kFalse) : Step::kAgain;
    case u'[':
    case u'{':
      level.current = NewValue(c == u'[' ? stArray : stObject);
      Opened();
      if (ValuesAtOnce()) return PlainAtOnce(p_, Plain::kBracketOrComma);
      return SkipPast(c == u'[' ? tsArray : tsObjectFieldStart);
    case u'(':
      // Also when `This` is a method value: a call on `This` itself is
      // not offered, so "(1)" reads as 1 in every mode.
      return Step::kConsume;
    default:
      break;
  }
  ClearBuffer();
  if (c == u'-' || IsDigit(c)) {
    if (IsDigit(c) && tok_.depth == 0 && thisKind_ == stObject && PathMode()) {
      level.current = this_;  // a name step such as "1" on an object
      level.state = tsIdentifier;
      return Step::kAgain;
    }
    tok_.is_double = 0;
    tok_.floatcount = -1;
    level.state = tsNumber;
    return Step::kAgain;
  }
  level.state = tsIdentifier;
  if constexpr (!kBytes<Unit>)
    if (PathMode()) return NameStep(c);
  return BareWord(c);
}

template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::ArrayState(char16_t c) {
  switch (Level().state) {
    case tsArray:
      if (c == u']') return SkipPast(tsFinish);
      return ContainerValue(c, tsArrayAdd);
    case tsArrayAdd:
      AddToContainer(tsArrayAdd, std::move(finished_));
      return SkipToAgain(tsArraySep, c);
    default:  // tsArraySep
      if (c == u']') return SkipPast(tsFinish);
      if (c == u',') return SkipPast(tsArray);
      return Fail(teParseArray);
  }
}

template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::ObjectState(char16_t c) {
  TJsonTokenerSrec& level = Level();
  switch (level.state) {
    case tsObjectFieldStart:
      if (c == u'}') return SkipPast(tsFinish);
      if ((c == u'"' || c == u'\'') && ValuesAtOnce()) return PlainAtOnce(p_, Plain::kName);
      ClearBuffer();
      if (c == u'"' || c == u'\'') {
        tok_.quote_char = c;
        level.state = tsObjectField;
        return Step::kConsume;
      }
      if (c <= 0xFF && (IsDelimiter(c) || strict_)) return Fail(teParseObjectKeyName);
      level.state = tsObjectUnquotedField;
      return Step::kAgain;
    case tsObjectFieldEnd:
      if (c != u':') return Fail(teParseObjectKeySep);
      return SkipPast(tsObjectValue);
    case tsObjectValue:
      return ContainerValue(c, tsObjectValueAdd);
    case tsObjectValueAdd:
      AddToContainer(tsObjectValueAdd, std::move(finished_));
      return SkipToAgain(tsObjectSep, c);
    default:  // tsObjectSep
      if (c == u'}') return SkipPast(tsFinish);
      if (c == u',') return SkipPast(tsObjectFieldStart);
      return Fail(teParseObjectValueSep);
  }
}

// --- Strings and names ---------------------------------------------------------

// Inside a quoted string value (tsString) or member name (tsObjectField).
template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::Quoted(char16_t c) {
  TJsonTokenerSrec& level = Level();
  const bool name = level.state == tsObjectField;
  const char16_t quote = tok_.quote_char;
  if (c == quote) {
    // A value takes the buffer by length, so an escaped U+0000 stays in it;
    // a name ends at its first U+0000.
    return QuotedDone(name ? BufferText() : std::u16string_view(pb_.Data(), pb_.Position()), name);
  }
  if (c == u'\\') return StartEscape();
  if (c == u'\0') return Append(c);
  const Unit* end = ScanQuoted(quote);
  if (const std::u16string_view whole = WholeQuoted(end, quote); !whole.empty())
    return QuotedDone(whole, name);
  return TakeRun(end);
}

// The closing quote of a string value or member name holding `text`.
template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::QuotedDone(std::u16string_view text, bool name) {
  TJsonTokenerSrec& level = Level();
  if (name) {
    level.field_name.assign(text);
    return SkipPast(tsObjectFieldEnd);
  }
  level.current = NewValue(text);
  return SkipPast(tsFinish);
}

// A backslash in a string, name or bare word: the escape returns to the
// state it interrupts.
template <class Unit>
Step Machine<Unit>::StartEscape() {
  TJsonTokenerSrec& level = Level();
  level.saved_state = level.state;
  level.state = tsStringEscape;
  return Step::kConsume;
}

template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::Escape(char16_t c) {
  TJsonTokenerSrec& level = Level();
  if (level.state != tsStringEscape) {  // the hex digits of "\u" and "\x"
    const int digit = HexValue(c);
    if (digit < 0) return Fail(teParseString);
    const int digits = level.state == tsEscapeUnicode ? 4 : 2;
    tok_.ucs_char = static_cast<uint16_t>(tok_.ucs_char + (digit << (4 * (digits - 1 - tok_.st_pos))));
    if (++tok_.st_pos < digits) return Step::kConsume;
    level.state = level.saved_state;
    return Append(static_cast<char16_t>(tok_.ucs_char));
  }
  if (c == u'u' || c == u'x') {
    tok_.ucs_char = 0;
    tok_.st_pos = 0;
    level.state = c == u'u' ? tsEscapeUnicode : tsEscapeHexadecimal;
    return Step::kConsume;
  }
  level.state = level.saved_state;
  return Append(EscapedUnit(c));
}

// An unquoted member name runs up to ':' or the end marker, spaces and all.
template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::UnquotedName(char16_t c) {
  if (c == u':' || c == u'\0') {
    Level().field_name.assign(BufferText());
    SkipTo(tsObjectFieldEnd);
    return Step::kAgain;
  }
  if (c == u'\\') return StartEscape();
  return AppendRun([](char16_t d) { return d != u':' && d != u'\\' && d != u'\0'; });
}

// The next value of the container on this level, `c` its first character;
// `add` is the state that takes it into the container. A string, literal or
// number that ends within reach is read at once on this level (and in an
// array, the elements after it as far as they are as plain); any other value
// gets a level of its own, whose states are the same, and comes back through
// `add`.
template <class Unit>
Step Machine<Unit>::ContainerValue(char16_t c, TJsonTokenerState add) {
  if (!ValuesAtOnce()) return Push(add, true);
  IJsonObject value = ScalarAtOnce(c);
  if (!value && (c == u'-' || IsDigit(c))) {
    ClearBuffer();
    tok_.is_double = 0;
    tok_.floatcount = -1;
    TakeNumberRun(c);
    if (p_ + 1 == limit_) {  // the number may go on in the next piece
      Push(add, true);
      Level().state = tsNumber;
      return Step::kConsume;
    }
    value = NumberValue();
  }
  if (!value) return Push(add, true);
  AddToContainer(add, std::move(value));
  return PlainAtOnce(p_ + 1, Plain::kAfterValue);
}

// The string, literal or number that starts at the current character `c` and
// ends within reach, read at once with the reading position left on its last
// character; nil, and nothing consumed, for any other value.
template <class Unit>
IJsonObject Machine<Unit>::ScalarAtOnce(char16_t c) {
  if (c == u'"' || c == u'\'') {
    const auto text = QuotedAtOnce(c, valueText_, false);
    return text ? NewValue(*text) : nullptr;
  }
  if (c == u'n' || c == u't' || c == u'f')
    return LiteralAtOnce(c == u'n' ? kNull : c == u't' ? kTrue : kFalse);
  if (c == u'-' || IsDigit(c)) return NumberAtOnce();
  return nullptr;
}

// Reads on from a point in the container on the current level for as long
// as the text is plain: quoted texts, literals and numbers that end within
// reach (see ScalarAtOnce), separators, whitespace without comments, and
// nested arrays and objects, which get their levels here and hand their
// values down when they close. `at` says where the run stands: on the
// container's opening bracket or a comma, or on the opening quote of a member
// name (the current character; `q` not used), or before or after a value (`q`
// the next character). Whatever stops the run is left to the state that
// reads it, on the level that reads it. Each place of the run has its step,
// which moves the run on or leaves it with the machine's step.
template <class Unit>
Step Machine<Unit>::PlainAtOnce(const Unit* q, Plain at) {
  PlainRun run{q, at, Level().current->IsType(stArray), {}};
  for (;;) {
    std::optional<Step> left;
    switch (run.at) {
      case Plain::kBracketOrComma: left = PlainOpened(run); break;
      case Plain::kName: left = PlainName(run); break;
      case Plain::kValue: left = PlainValue(run); break;
      case Plain::kAfterValue: left = PlainAfterValue(run); break;
      case Plain::kClosing: left = PlainClosing(run); break;
    }
    if (left) return *left;
  }
}

// Leaves the run before `q`, which `s` reads; a member's name waits in the
// level for the value that the machine reads.
template <class Unit>
inline __attribute__((always_inline)) Step Machine<Unit>::PlainStop(const PlainRun& run,
                                                                   TJsonTokenerState s) {
  if (!run.array && run.at == Plain::kValue) Level().field_name.assign(run.name);
  return StopBefore(run.q, s);
}

// After the opening bracket or a comma: a value in an array, a member's
// quoted name in an object.
template <class Unit>
inline __attribute__((always_inline)) std::optional<Step> Machine<Unit>::PlainOpened(PlainRun& run) {
  run.q = PassWhitespace(p_ + 1);
  if (run.array) {
    run.at = Plain::kValue;
    return std::nullopt;
  }
  const Unit* const q = run.q;
  if (q != limit_ && *q == u'}') {
    run.at = Plain::kClosing;
    return std::nullopt;
  }
  if (q == limit_ || (*q != u'"' && *q != u'\'')) return PlainStop(run, tsObjectFieldStart);
  Take(q);
  run.at = Plain::kName;
  return std::nullopt;
}

// On the opening quote of a member name: the name, and the colon after it.
template <class Unit>
inline __attribute__((always_inline)) std::optional<Step> Machine<Unit>::PlainName(PlainRun& run) {
  const char16_t quote = *p_;
  const auto text = QuotedAtOnce(quote, nameText_, true);
  if (!text) {  // the name as tsObjectFieldStart takes it
    ClearBuffer();
    tok_.quote_char = quote;
    Level().state = tsObjectField;
    return Step::kConsume;
  }
  // The name waits in the text (or in nameText_) while it stays in this run.
  run.name = *text;
  run.q = PassWhitespace(p_ + 1);
  if (run.q == limit_ || *run.q != u':') {
    Level().field_name.assign(run.name);
    return PlainStop(run, tsObjectFieldEnd);
  }
  Take(run.q);
  run.q = PassWhitespace(p_ + 1);
  run.at = Plain::kValue;
  return std::nullopt;
}

// Before a value: a nested container gets its level, a plain value goes into
// the container.
template <class Unit>
inline __attribute__((always_inline)) std::optional<Step> Machine<Unit>::PlainValue(PlainRun& run) {
  TJsonTokenerSrec& level = Level();
  const TJsonTokenerState here = run.array ? tsArray : tsObjectValue;
  if (run.q == limit_) return PlainStop(run, here);
  const char16_t c = *run.q;
  if (run.array && c == u']') {  // after '[' or ','
    run.at = Plain::kClosing;
    return std::nullopt;
  }
  if (c == u'[' || c == u'{') {
    // A level that cannot read its values at once is the machine's.
    if (tok_.depth >= TJsonTokenizer::kLevels - 2) return PlainStop(run, here);
    Take(run.q);
    if (!run.array) level.field_name.assign(run.name);
    level.state = run.array ? tsArrayAdd : tsObjectValueAdd;
    // Levels above the top are in their reset state: new, or reset when
    // they were left.
    level_ = &tok_.stack[++tok_.depth];
    run.array = c == u'[';
    level_->current = NewValue(run.array ? stArray : stObject);
    Opened();
    run.at = Plain::kBracketOrComma;
    return std::nullopt;
  }
  Take(run.q);
  IJsonObject value = ScalarAtOnce(c);
  if (!value) {
    --tok_.col;
    return PlainStop(run, here);
  }
  if (run.array)
    level.current->AsArray()->Add(std::move(value));
  else
    level.current->AsObject()->PutO(run.name, std::move(value));
  run.q = p_ + 1;
  run.at = Plain::kAfterValue;
  return std::nullopt;
}

// After a value: a comma, or the container's closing bracket.
template <class Unit>
inline __attribute__((always_inline)) std::optional<Step> Machine<Unit>::PlainAfterValue(PlainRun& run) {
  run.q = PassWhitespace(run.q);
  const Unit* const q = run.q;
  if (q != limit_ && *q == u',') {
    Take(q);
    run.at = Plain::kBracketOrComma;
    return std::nullopt;
  }
  if (q == limit_ || *q != (run.array ? u']' : u'}'))
    return PlainStop(run, run.array ? tsArraySep : tsObjectSep);
  run.at = Plain::kClosing;
  return std::nullopt;
}

// The closing bracket at `q`: the container is complete. The top level stops
// there; any other hands its value to the container below.
template <class Unit>
inline __attribute__((always_inline)) std::optional<Step> Machine<Unit>::PlainClosing(PlainRun& run) {
  Take(run.q);
  if (tok_.depth == 0) return SkipPast(tsFinish);
  IJsonObject value = std::move(Level().current);
  Closing();
  tok_.ResetLevel(tok_.depth--);
  level_ = &tok_.stack[tok_.depth];
  const TJsonTokenerState add = level_->state;
  AddToContainer(add, std::move(value));
  run.array = add == tsArrayAdd;
  run.q = p_ + 1;
  run.at = Plain::kAfterValue;
  return std::nullopt;
}

template <class Unit>
void Machine<Unit>::AddToContainer(TJsonTokenerState add, IJsonObject value) {
  TJsonTokenerSrec& level = Level();
  if (add == tsArrayAdd) {
    level.current->AsArray()->Add(std::move(value));
  } else {
    level.current->AsObject()->PutO(level.field_name, std::move(value));
    level.field_name.clear();
  }
}

// A literal spelled out in full at the reading position and followed (within
// reach) by a character that ends it is taken at once, as Literal would take
// it one character at a time. Anything else goes to Literal.
template <class Unit>
Step Machine<Unit>::WholeLiteral(std::u16string_view literal) {
  IJsonObject value = LiteralAtOnce(literal);
  if (!value) return Step::kAgain;
  Level().current = std::move(value);
  return SkipPast(tsFinish);
}

// WholeLiteral's reading: the literal's value, with the reading position left
// on its last character; or nil, and nothing consumed.
template <class Unit>
IJsonObject Machine<Unit>::LiteralAtOnce(std::u16string_view literal) {
  const auto size = static_cast<ptrdiff_t>(literal.size());
  if (limit_ && limit_ - p_ <= size) return nullptr;
  // One character at a time: the end marker stops the comparison before the
  // text's end is passed.
  for (ptrdiff_t i = 1; i < size; ++i)
    if (p_[i] != literal[i]) return nullptr;
  char16_t after = p_[size];
  if constexpr (kBytes<Unit>)
    if (after >= 0x80) after = DecodeWide(p_ + size, limit_ ? limit_ : readEnd_).units[0];
  if (IsLiteralContinuation(after) || after > 0xFF) return nullptr;
  tok_.st_pos = static_cast<int32_t>(size);
  tok_.col += static_cast<int32_t>(size - 1);
  p_ += size - 1;
  return literal == kNull ? NewValue(stNull) : NewValue(literal == kTrue);
}

// Matches "null", "true" or "false" one character at a time; a word that
// turns out to be something else is read on as a bare word (or name step).
// The first character decides which literal it can be, and the characters
// before the current one have matched it already.
template <class Unit>
Step Machine<Unit>::Literal(char16_t c) {
  TJsonTokenerSrec& level = Level();
  Append(c);
  const char16_t first = pb_.Data()[0];
  const std::u16string_view literal = level.state == tsNull         ? kNull
                                      : first == u't' || first == u'T' ? kTrue
                                                                       : kFalse;
  const size_t at = static_cast<size_t>(tok_.st_pos);
  if (at < literal.size() && c != literal[at]) {
    pb_.DropLast();
    level.state = tsIdentifier;
    return Step::kAgain;
  }
  if (at == literal.size()) {
    if (IsLiteralContinuation(c) || c > 0xFF) {
      level.state = tsIdentifier;
      ++tok_.st_pos;
      return Step::kConsume;
    }
    if (literal == kNull) return Complete(NewValue(stNull), c);
    return Complete(NewValue(literal == kTrue), c);
  }
  ++tok_.st_pos;
  return Step::kConsume;
}

// A bare word ends at the end marker, and inside a container also at ','
// and at that container's closing bracket; spaces and quotes belong to it.
template <class Unit>
Step Machine<Unit>::BareWord(char16_t c) {
  char16_t closing = u'\0';
  if (tok_.depth > 0) {
    const TJsonTokenerState below = tok_.stack[tok_.depth - 1].state;
    closing = below == tsArrayAdd ? u']' : below == tsObjectValueAdd ? u'}' : u'\0';
  }
  const bool inContainer = tok_.depth > 0;
  auto ends = [&](char16_t d) {
    return d == u'\0' || (inContainer && (d == u',' || (closing && d == closing)));
  };
  if (ends(c)) {
    if (strict_) return Fail(teParseString);
    pb_.TrimRight();
    return Complete(NewValue(BufferText()), c);
  }
  if (c == u'\\') return StartEscape();
  return AppendRun([&](char16_t d) { return d != u'\\' && !ends(d); });
}

template <class Unit>
Step Machine<Unit>::Number(char16_t c) {
  if (!IsNumberChar(c)) {
    TJsonTokenerSrec& level = Level();
    if (tok_.is_double == 0 && thisKind_ == stArray && PathMode()) {
      // An integer in a path on an array addresses one of its elements.
      const int64_t index = ReaderInteger(BufferText());
      TJsonArray& array = *this_->AsArray();
      const int32_t at = index >= 0 && index <= std::numeric_limits<int32_t>::max()
                             ? static_cast<int32_t>(index)
                             : -1;  // nothing is stored or read there
      if (PutsHere()) {
        array.PutO(at, put_);
        level.current = put_;
      } else if (delete_ && ActsHere()) {
        level.current = array.Delete(at);
      } else {
        level.current = array.GetO(at);
      }
      SkipTo(tsFinish);
      return Step::kAgain;
    }
    return Complete(NumberValue(), c);
  }
  TakeNumberRun(c);
  return Step::kConsume;
}

// The run of number characters from the current one, `c`, on: each updates
// the flags, and the run goes into the buffer at once, the reading position
// left on its last character. A number holds no tab or line feed: each
// character adds 1 to `col`.
template <class Unit>
void Machine<Unit>::TakeNumberRun(char16_t c) {
  const Unit* const first = p_;
  const Unit* last = p_;
  int32_t isDouble = tok_.is_double, floatcount = tok_.floatcount;
  for (;;) {
    if (IsDigit(c)) {
      // A run of digits at once: each adds 1 to floatcount while it counts.
      const Unit* const run = last;
      while (last + 1 != limit_ && IsDigit(last[1])) ++last;
      if (isDouble == 1 && floatcount >= 0) {
        floatcount += static_cast<int32_t>(last - run + 1);
        if (floatcount > 4) floatcount = -1;
      }
    } else if (c == u'.') {
      isDouble = 1;
      floatcount = 0;
    } else if (c == u'E' || c == u'e') {
      isDouble = 1;
      floatcount = -1;
    }
    if (last + 1 == limit_ || !IsNumberChar(last[1])) break;
    c = *++last;
  }
  tok_.is_double = isDouble;
  tok_.floatcount = floatcount;
  tok_.col += static_cast<int32_t>(last - first);
  p_ = last;
  AppendSource(first, last + 1);
}

// A number in its usual form that ends within reach and whose value needs
// no rounding rule of its kind: its value read straight from the text, as
// NumberValue would read it from the token buffer, with the reading position
// left on its last character. Otherwise nil, and nothing consumed.
template <class Unit>
IJsonObject Machine<Unit>::NumberAtOnce() {
  PlainNumber<Unit> number;
  if (!ScanPlainNumber(p_, limit_, readEnd_, number) || number.end == limit_ || IsNumberChar(*number.end))
    return nullptr;
  IJsonObject value;
  const auto units = [&] {
    const auto magnitude = static_cast<int64_t>(number.digits);
    return number.negative ? -magnitude : magnitude;
  };
  if (number.exponent || (number.point && number.fractionDigits > 4)) {
    double d;
    if (!PlainNumberToDouble(number, d)) return nullptr;
    value = NewValue(d);
  } else if (number.significant > 18) {
    return nullptr;  // may pass the 64-bit range: the careful way saturates
  } else if (number.point) {
    value = NewValue(Currency{ReaderCurrency(units(), static_cast<int>(number.fractionDigits))});
  } else {
    value = NewValue(units());
  }
  tok_.col += static_cast<int32_t>(number.end - p_ - 1);
  p_ = number.end - 1;
  return value;
}

// The value of the number text in the token buffer, by the flags gathered
// while it was read: integer, currency (at most four decimals) or double.
template <class Unit>
IJsonObject Machine<Unit>::NumberValue() {
  const std::u16string_view text = BufferText();
  if (tok_.is_double == 0) return NewValue(ReaderInteger(text));
  const int decimals = tok_.floatcount;
  if (decimals < 0) return NewValue(ReaderDouble(text));
  // The digits without the point; only `decimals` digits after it take part.
  const size_t point = std::min(text.find(u'.'), text.size());
  const size_t tail = std::min<size_t>(decimals, text.size() - std::min(text.size(), point + 1));
  valueText_.Clear();
  valueText_.Append(text.data(), text.data() + point);
  valueText_.Append(text.data() + point + 1, text.data() + point + 1 + tail);
  const int64_t units = ReaderInteger(valueText_.View());
  return NewValue(Currency{ReaderCurrency(units, decimals)});
}

template class Machine<char16_t>;
template class Machine<char8_t>;

}  // namespace json_internal::reader

using json_internal::reader::Machine;

// --- Tokenizer --------------------------------------------------------------

// Only level 0 is reset here; deeper levels are reset as they are pushed.
TJsonTokenizer::TJsonTokenizer() {
  stack[0];  // constructed in its reset state
}

// The levels release what they hold as the stack is destroyed.
TJsonTokenizer::~TJsonTokenizer() = default;

void TJsonTokenizer::Reset() {
  for (int32_t d = depth; d >= 0; --d) ResetLevel(d);
  depth = 0;
  err = teSuccess;
}

void TJsonTokenizer::ResetLevel(int32_t adepth) {
  TJsonTokenerSrec& level = stack[adepth];
  level.state = tsEatws;
  level.saved_state = tsStart;
  level.current.reset();
  level.field_name.clear();  // keeps its capacity for the next name
  level.obj.reset();
  level.parent.reset();
  level.gparent.reset();
}

// --- Entry points -----------------------------------------------------------

IJsonObject TJsonObject::ParseEx(TJsonTokenizer& tok, const char16_t* str, int32_t len,
                                 bool strict, const IJsonObject& This,
                                 TJsonFindOptions options, const IJsonObject& put,
                                 TJsonType dt) {
  return Machine<char16_t>(tok, str, len, nullptr, strict, This, options, put, dt).Run(false);
}

IJsonObject TJsonObject::ParseString(TJsonText s, bool strict, bool partial,
                                     const IJsonObject& This, TJsonFindOptions options,
                                     const IJsonObject& put, TJsonType dt) {
  // A large document is read into a region of its own, so that it can go
  // whole (memory/blockpool.h).
  json_internal::PoolRegion region(!This && json_internal::WorthARegion(s.c_str(), s.known_end()));
  TJsonTokenizer tok;
  IJsonObject result =
      Machine<char16_t>(tok, s.c_str(), -1, s.known_end(), strict, This, options, put, dt).Run(true);
  if (tok.err != teSuccess) return nullptr;
  if (!partial && s.c_str()[tok.char_offset] != u'\0') return nullptr;
  region.Keep(result.get());
  return result;
}

IJsonObject JsonFromText(TJsonText text) {
  return TJsonObject::ParseString(text, false, true);
}
