// The lenient JSON text reader: one character-driven state machine over the
// tokenizer's stack of 32 levels. With `This` nil it reads a JSON document;
// with `This` set the very same states evaluate a member path against it
// (name steps, index steps, call steps), which is how every member operation
// of a value works. The path-mode branches sit inside the states they change;
// the name steps that tsIdentifier takes in path mode are in reader_path.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "numbers.h"
#include "reader_machine.h"

namespace json_internal::reader {

IJsonObject Machine::Run(bool takeResult) {
  tok_.char_offset = 0;
  tok_.err = teSuccess;
  level_ = &tok_.stack[tok_.depth];
  bufferMayHoldNul_ = tok_.pb.FBPos > 0;
  for (;;) {
    if (p_ == limit_) {
      const bool complete = tok_.depth == 0 && level_->state == tsEatws &&
                            level_->saved_state == tsFinish;
      tok_.err = complete ? teSuccess : teContinue;
      break;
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
  tok_.char_offset = static_cast<int32_t>(p_ - start_);
  if (tok_.err != teSuccess) return nullptr;
  IJsonObject& current = level_->current;
  if (callMethod_ && current && current->IsType(stMethod) && current->AsMethod()) {
    IJsonObject result;
    current->AsMethod()(level_->parent, put_, result);
    return result;
  }
  return takeResult ? std::move(current) : current;
}

inline __attribute__((always_inline)) Step Machine::Handle(char16_t c) {
  TJsonTokenerSrec& level = Level();
  switch (level.state) {
    case tsEatws:
      if (IsWhitespace(c)) {
        // Indentation comes in runs, mostly of spaces: pass over the whole
        // run at once, the spaces in a loop of their own.
        const char16_t* q = p_ + 1;
        int32_t line = tok_.line, col = tok_.col;
        for (;;) {
          const char16_t* const spaces = q;
          q = PassBlocks<BlockScan::kSpaces>(q, readEnd_);
          while (q != limit_ && *q == u' ') ++q;
          col += static_cast<int32_t>(q - spaces);
          if (q == limit_ || !IsWhitespace(*q)) break;
          if (*q == u'\n') {
            ++line;
            col = 0;
          } else {
            col += *q == u'\t' ? 4 : 1;
          }
          ++q;
        }
        tok_.line = line;
        tok_.col = col;
        p_ = q - 1;
        return Step::kConsume;
      }
      if (c == u'/') {
        ClearBuffer();
        level.state = tsCommentStart;
        return Append(c);
      }
      level.state = level.saved_state;
      return Step::kAgain;

    case tsStart:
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
          level.current = NewValue(stArray);
          return SkipPast(tsArray);
        case u'{':
          level.current = NewValue(stObject);
          return SkipPast(tsObjectFieldStart);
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
      return PathMode() ? NameStep(c) : BareWord(c);

    case tsFinish:
      return Finish();

    case tsNull:
    case tsBoolean:
      return Literal(c);

    case tsCommentStart:
      if (c == u'*') {
        level.state = tsComment;
        return Append(c);
      }
      if (c == u'/') {
        level.state = tsCommentEol;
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

    case tsCommentEnd:
      if (c == u'/')
        level.state = tsEatws;
      else if (c != u'*')
        level.state = tsComment;
      return Append(c);

    case tsString: {
      const char16_t quote = tok_.quote_char;
      if (c == quote) {
        // By length: an escaped U+0000 stays in the value.
        level.current = NewValue(pb_.GetString());
        return SkipPast(tsFinish);
      }
      if (c == u'\\') {
        level.saved_state = tsString;
        level.state = tsStringEscape;
        return Step::kConsume;
      }
      if (c == u'\0') return Append(c);
      const char16_t* end = ScanQuoted(quote);
      if (const std::u16string_view whole = WholeQuoted(end, quote); !whole.empty()) {
        level.current = NewValue(TJsonString(whole));
        return SkipPast(tsFinish);
      }
      return TakeRun(end);
    }

    case tsStringEscape:
      switch (c) {
        case u'u':
        case u'x':
          tok_.ucs_char = 0;
          tok_.st_pos = 0;
          level.state = c == u'u' ? tsEscapeUnicode : tsEscapeHexadecimal;
          return Step::kConsume;
        case u'b': c = u'\b'; break;
        case u'f': c = u'\f'; break;
        case u'n': c = u'\n'; break;
        case u'r': c = u'\r'; break;
        case u't': c = u'\t'; break;
        default: break;  // any other character stands for itself
      }
      level.state = level.saved_state;
      return Append(c);

    case tsEscapeUnicode:
    case tsEscapeHexadecimal: {
      const int digit = HexValue(c);
      if (digit < 0) return Fail(teParseString);
      const int digits = level.state == tsEscapeUnicode ? 4 : 2;
      tok_.ucs_char = static_cast<uint16_t>(tok_.ucs_char + (digit << (4 * (digits - 1 - tok_.st_pos))));
      if (++tok_.st_pos < digits) return Step::kConsume;
      level.state = level.saved_state;
      return Append(static_cast<char16_t>(tok_.ucs_char));
    }

    case tsIdentifier:
      return PathMode() ? NameStep(c) : BareWord(c);

    case tsNumber:
      return Number(c);

    case tsArray:
      if (c == u']') {
        return SkipPast(tsFinish);
      }
      return ContainerValue(c, tsArrayAdd);

    case tsArrayAdd:
      AddToContainer(tsArrayAdd, std::move(finished_));
      return SkipToAgain(tsArraySep, c);

    case tsArraySep:
      if (c == u']') {
        return SkipPast(tsFinish);
      }
      if (c == u',') {
        return SkipPast(tsArray);
      }
      return Fail(teParseArray);

    case tsObjectFieldStart:
      if (c == u'}') {
        return SkipPast(tsFinish);
      }
      ClearBuffer();
      if (c == u'"' || c == u'\'') {
        tok_.quote_char = c;
        level.state = tsObjectField;
        return Step::kConsume;
      }
      if (c <= 0xFF && (IsDelimiter(c) || strict_)) return Fail(teParseObjectKeyName);
      level.state = tsObjectUnquotedField;
      return Step::kAgain;

    case tsObjectField: {
      const char16_t quote = tok_.quote_char;
      if (c == quote) {
        level.field_name.assign(BufferText());
        return SkipPast(tsObjectFieldEnd);
      }
      if (c == u'\\') {
        level.saved_state = tsObjectField;
        level.state = tsStringEscape;
        return Step::kConsume;
      }
      if (c == u'\0') return Append(c);
      const char16_t* end = ScanQuoted(quote);
      if (const std::u16string_view whole = WholeQuoted(end, quote); !whole.empty()) {
        level.field_name.assign(whole);
        return SkipPast(tsObjectFieldEnd);
      }
      return TakeRun(end);
    }

    case tsObjectUnquotedField:
      if (c == u':' || c == u'\0') {
        level.field_name.assign(BufferText());
        SkipTo(tsObjectFieldEnd);
        return Step::kAgain;
      }
      if (c == u'\\') {
        level.saved_state = tsObjectUnquotedField;
        level.state = tsStringEscape;
        return Step::kConsume;
      }
      return AppendRun([](char16_t d) { return d != u':' && d != u'\\' && d != u'\0'; });

    case tsObjectFieldEnd:
      if (c != u':') return Fail(teParseObjectKeySep);
      return SkipPast(tsObjectValue);

    case tsObjectValue:
      return ContainerValue(c, tsObjectValueAdd);

    case tsObjectValueAdd:
      AddToContainer(tsObjectValueAdd, std::move(finished_));
      return SkipToAgain(tsObjectSep, c);

    case tsObjectSep:
      if (c == u'}') {
        return SkipPast(tsFinish);
      }
      if (c == u',') {
        return SkipPast(tsObjectFieldStart);
      }
      return Fail(teParseObjectValueSep);

    // --- Path mode: the compound steps '.', '[' ']' and '(' ')' ---

    case tsEvalProperty:
    case tsEvalArray: {
      const bool property = level.state == tsEvalProperty;
      const TJsonType kind = property ? stObject : stArray;
      const TJsonTokenizerError error = property ? teEvalObject : teEvalArray;
      if (!level.current && create_) {
        level.current = NewValue(kind);
        if (!PutIntoParent(level.current)) return Fail(error);
      } else if (!level.current || !level.current->IsType(kind)) {
        return Fail(error);
      }
      ClearBuffer();
      level.state = property ? tsIdentifier : tsParamValue;
      return Step::kAgain;
    }

    case tsParamValue:
      if (c == u']') {  // "[]": no index waiting
        level.state = tsIdentifier;
        return Step::kConsume;
      }
      ++argDepth_;
      return Push(tsParamPut);

    case tsParamPut:
      --argDepth_;
      // An index that names nothing cannot address an element (rather than
      // leaving no index waiting, which would mean the last element).
      if (!finished_) return Fail(teEvalInt);
      level.obj = std::move(finished_);
      ClearBuffer();
      SkipTo(tsIdentifier);
      return c == u']' ? Step::kConsume : Fail(teEvalArray);

    case tsEvalMethod:
      if (!level.current || !level.current->AsMethod()) return Fail(teEvalMethod);
      ClearBuffer();
      level.obj = NewValue(stArray);
      level.state = tsMethodValue;
      return Step::kAgain;

    case tsMethodValue:
      if (c == u')') {
        level.state = tsIdentifier;
        return Step::kConsume;
      }
      ++argDepth_;
      return Push(tsMethodPut);

    case tsMethodPut:
      // The argument is taken here whatever follows it, so the argument
      // depth goes back down after every argument, not only the last one.
      --argDepth_;
      level.obj->AsArray()->Add(std::move(finished_));
      if (c == u')') {
        if (level.obj->AsArray()->Length() == 1) level.obj = level.obj->AsArray()->GetO(0);
        ClearBuffer();
        SkipTo(tsIdentifier);
        return Step::kConsume;
      }
      if (c == u',') {
        ClearBuffer();
        SkipTo(tsMethodValue);
        return Step::kConsume;
      }
      return Fail(teEvalMethod);
  }
  return Fail(teParseUnexpected);  // not reached: every state is handled above
}

// The next value of the container on this level, `c` its first character;
// `add` is the state that takes it into the container. A string, literal or
// number that ends within reach is read at once on this level; any other
// value gets a level of its own, whose states are the same, and comes back
// through `add`. (Not in path mode, whose steps read their values on levels
// of their own; and not where a level is no longer free, so that the depth
// limit holds for every kind of value.)
Step Machine::ContainerValue(char16_t c, TJsonTokenerState add) {
  if (PathMode() || tok_.depth >= TJsonTokenizer::kLevels - 1) return Push(add, true);
  IJsonObject value;
  if (c == u'"' || c == u'\'') {
    if (const auto text = QuotedAtOnce(c)) value = NewValue(TJsonString(*text));
  } else if (c == u'n' || c == u't' || c == u'f') {
    ClearBuffer();
    tok_.st_pos = 0;
    value = LiteralAtOnce(c == u'n' ? kNull : c == u't' ? kTrue : kFalse);
  } else if (c == u'-' || IsDigit(c)) {
    value = NumberAtOnce();
  }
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
  return SkipPast(add == tsArrayAdd ? tsArraySep : tsObjectSep);
}

void Machine::AddToContainer(TJsonTokenerState add, IJsonObject value) {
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
Step Machine::WholeLiteral(std::u16string_view literal) {
  IJsonObject value = LiteralAtOnce(literal);
  if (!value) return Step::kAgain;
  Level().current = std::move(value);
  return SkipPast(tsFinish);
}

// WholeLiteral's reading: the literal's value, with the reading position left
// on its last character; or nil, and nothing consumed.
IJsonObject Machine::LiteralAtOnce(std::u16string_view literal) {
  const auto size = static_cast<ptrdiff_t>(literal.size());
  if (limit_ && limit_ - p_ <= size) return nullptr;
  // One character at a time: the end marker stops the comparison before the
  // text's end is passed.
  for (ptrdiff_t i = 1; i < size; ++i)
    if (p_[i] != literal[i]) return nullptr;
  const char16_t after = p_[size];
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
Step Machine::Literal(char16_t c) {
  TJsonTokenerSrec& level = Level();
  Append(c);
  const char16_t first = pb_.FBuf[0];
  const std::u16string_view literal = level.state == tsNull         ? kNull
                                      : first == u't' || first == u'T' ? kTrue
                                                                       : kFalse;
  const size_t at = static_cast<size_t>(tok_.st_pos);
  if (at < literal.size() && c != literal[at]) {
    pb_.FBuf[--pb_.FBPos] = u'\0';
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
Step Machine::BareWord(char16_t c) {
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
    return Complete(NewValue(TJsonString(BufferText())), c);
  }
  if (c == u'\\') {
    Level().saved_state = tsIdentifier;
    Level().state = tsStringEscape;
    return Step::kConsume;
  }
  return AppendRun([&](char16_t d) { return d != u'\\' && !ends(d); });
}

Step Machine::Number(char16_t c) {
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
void Machine::TakeNumberRun(char16_t c) {
  const char16_t* const first = p_;
  const char16_t* last = p_;
  int32_t isDouble = tok_.is_double, floatcount = tok_.floatcount;
  for (;;) {
    if (IsDigit(c)) {
      // A run of digits at once: each adds 1 to floatcount while it counts.
      const char16_t* const run = last;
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
  pb_.Append(first, static_cast<int32_t>(last - first + 1));
}

// A number in its usual form that ends within reach and whose value needs
// no rounding rule of its kind: its value read straight from the text, as
// NumberValue would read it from the token buffer, with the reading position
// left on its last character. Otherwise nil, and nothing consumed.
IJsonObject Machine::NumberAtOnce() {
  PlainNumber number;
  if (!ScanPlainNumber(p_, limit_, number) || number.end == limit_ || IsNumberChar(*number.end))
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
IJsonObject Machine::NumberValue() {
  const std::u16string_view text = BufferText();
  if (tok_.is_double == 0) return NewValue(ReaderInteger(text));
  const int decimals = tok_.floatcount;
  if (decimals < 0) return NewValue(ReaderDouble(text));
  // Drop the point in place; only `decimals` digits after it take part.
  const size_t point = std::min(text.find(u'.'), text.size());
  char16_t* digits = pb_.FBuf;
  const size_t tail = std::min<size_t>(decimals, text.size() - std::min(text.size(), point + 1));
  std::memmove(digits + point, digits + point + 1, tail * sizeof(char16_t));
  const int64_t units = ReaderInteger(std::u16string_view(digits, point + tail));
  return NewValue(Currency{ReaderCurrency(units, decimals)});
}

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
  return Machine(tok, str, len, nullptr, strict, This, options, put, dt).Run(false);
}

IJsonObject TJsonObject::ParseString(TJsonText s, bool strict, bool partial,
                                     const IJsonObject& This, TJsonFindOptions options,
                                     const IJsonObject& put, TJsonType dt) {
  TJsonTokenizer tok;
  IJsonObject result =
      Machine(tok, s.c_str(), -1, s.known_end(), strict, This, options, put, dt).Run(true);
  if (tok.err != teSuccess) return nullptr;
  if (!partial && s.c_str()[tok.char_offset] != u'\0') return nullptr;
  return result;
}

IJsonObject JsonFromText(TJsonText text) {
  return TJsonObject::ParseString(text, false, true);
}
