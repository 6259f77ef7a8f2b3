// Writing values as JSON text: TJsonObject::WriteTo and the entry points built
// on it (AsJSon, AsString, SaveTo, CalcSize). Every value writes itself into a
// TJsonWriter; the sink decides where the characters go.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <typeinfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <quorlin/jsonobject.h>
#include "numbers.h"

namespace {

// Sets the value's FProcessing flag for the time it is being written, so that
// a value met again further down (a cycle) is left out; cleared on every way
// out, exceptions included.
class ProcessingScope {
 public:
  explicit ProcessingScope(const TJsonObject& value) noexcept : value_(value) {
    value_.SetProcessing(true);
  }
  ~ProcessingScope() { value_.SetProcessing(false); }
  ProcessingScope(const ProcessingScope&) = delete;
  ProcessingScope& operator=(const ProcessingScope&) = delete;

 private:
  const TJsonObject& value_;
};

// For each ASCII unit: 0 when it is copied, 'u' for a six-character \u00XX
// escape, otherwise the character that follows the backslash.
struct EscapeTable {
  char16_t code[128] = {};
  constexpr explicit EscapeTable(bool full) {
    if (full) {
      for (int c = 0; c < 0x20; ++c) code[c] = u'u';
      code[0x08] = u'b';
      code[0x09] = u't';
      code[0x0A] = u'n';
      code[0x0C] = u'f';
      code[0x0D] = u'r';
      code[u'/'] = u'/';
    } else {
      code[0] = u'u';
    }
    code[u'"'] = u'"';
    code[u'\\'] = u'\\';
  }
};
constexpr EscapeTable kFullEscapes(true);
constexpr EscapeTable kMinimalEscapes(false);

// The escape code of `c` (see EscapeTable); full escaping also turns every
// unit above 0x7F into \uXXXX.
template <bool Full>
char16_t EscapeCode(char16_t c) noexcept {
  if (c < 0x80) return (Full ? kFullEscapes : kMinimalEscapes).code[c];
  return Full ? u'u' : u'\0';
}

// Writes the escape of `c` with its code to `out`; returns its length, 2 or 6.
int WriteEscape(char16_t c, char16_t code, char16_t* out) noexcept {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  out[0] = u'\\';
  out[1] = code;
  if (code != u'u') return 2;
  out[2] = kHex[c >> 12];
  out[3] = kHex[(c >> 8) & 15];
  out[4] = kHex[(c >> 4) & 15];
  out[5] = kHex[c & 15];
  return 6;
}

// A hint to load the memory at `address` (which may be null) into the cache.
void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// Writes `text` up to `end` with its escapes to `to`, one unit at a time.
template <bool Full>
char16_t* EscapeUnits(const char16_t* text, const char16_t* end, char16_t* to) noexcept {
  for (; text != end; ++text) {
    const char16_t code = EscapeCode<Full>(*text);
    if (code == 0)
      *to++ = *text;
    else
      to += WriteEscape(*text, code, to);
  }
  return to;
}

#ifdef __SSE2__
// For eight units: two mask bits per unit that needs an escape (the same
// units as EscapeCode tells).
template <bool Full>
unsigned EscapeMask(__m128i units) noexcept {
  const __m128i quoteOrBackslash = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'"')),
                                                _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\\')));
  if constexpr (Full) {
    // Units 0x20 to 0x7F are the ones that, lowered by 0x20, stay at most 0x5F.
    const __m128i lowered = _mm_sub_epi16(units, _mm_set1_epi16(0x20));
    const __m128i printable =
        _mm_cmpeq_epi16(_mm_subs_epu16(lowered, _mm_set1_epi16(0x5F)), _mm_setzero_si128());
    const __m128i special =
        _mm_or_si128(quoteOrBackslash, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'/')));
    return ~_mm_movemask_epi8(_mm_andnot_si128(special, printable)) & 0xFFFFu;
  } else {
    return _mm_movemask_epi8(
        _mm_or_si128(quoteOrBackslash, _mm_cmpeq_epi16(units, _mm_setzero_si128())));
  }
}
#endif

#ifdef __SSE2__
// Eight units that need no escape are stored as they are and the end of
// what was written returned; otherwise null.
template <bool Full>
char16_t* PlainBlock(__m128i units, char16_t* to) noexcept {
  if (EscapeMask<Full>(units) != 0) return nullptr;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
  return to + 8;
}
#endif

// Writes `text` up to `end` with its escapes to `to`, which has room for six
// characters per unit; returns the end of what it wrote. Most texts need no
// escape at all: they are checked and copied eight units at a time.
template <bool Full>
char16_t* EscapeInto(const char16_t* text, const char16_t* end, char16_t* to) noexcept {
#ifdef __SSE2__
  const auto load = [](const char16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const ptrdiff_t length = end - text;
  if (length >= 8) {
    for (; end - text > 8; text += 8) {
      char16_t* const plain = PlainBlock<Full>(load(text), to);
      to = plain ? plain : EscapeUnits<Full>(text, text + 8, to);
    }
    // The last eight units overlap the block before them. When none of them
    // needs an escape, the ones already written were copied as they are and
    // sit just before `to`, so the block can go over them.
    const ptrdiff_t repeated = 8 - (end - text);
    if (char16_t* const plain = PlainBlock<Full>(load(end - 8), to - repeated)) return plain;
  } else if (length >= 4) {
    // Two overlapping halves, checked together in one register.
    const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(end - 4));
    if (EscapeMask<Full>(_mm_unpacklo_epi64(head, tail)) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), head);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + length - 4), tail);
      return to + length;
    }
  }
#endif
  return EscapeUnits<Full>(text, end, to);
}

// Texts up to this length go into the text buffer in one piece.
constexpr size_t kPiece = 4096;

// A member or element is left out when it is a method or is being written
// further up the tree (a back-reference of a cycle).
bool LeftOut(const TJsonObject* value) noexcept {
  return value && (value->DataType() == stMethod || value->Processing());
}

}  // namespace

// One run of WriteTo over a value and everything below it. Appends go to the
// sink's Append; a TJsonWriterString (exactly that class, not a subclass that
// may override Append) gets its characters stored in place instead, which
// gives the same text without a call per piece. The outcome is the result of
// the last append, unless an append failed: the first failure (a negative
// result) is kept, so that a later append that happens to succeed cannot hide
// lost output.
class TJsonValueWriter {
 public:
  TJsonValueWriter(TJsonWriter& writer, bool indent, bool escape) noexcept
      : writer_(writer),
        buffer_(typeid(writer) == typeid(TJsonWriterString)
                    ? static_cast<TJsonWriterString*>(&writer)
                    : nullptr),
        indent_(indent),
        escape_(escape) {
    if (buffer_) Track();
  }
  // The buffer gets its position and its terminating NUL back on every way
  // out, exceptions included.
  ~TJsonValueWriter() {
    if (buffer_) Settle();
  }
  TJsonValueWriter(const TJsonValueWriter&) = delete;
  TJsonValueWriter& operator=(const TJsonValueWriter&) = delete;

  // WriteTo's result for a value that is not being written yet: a string or
  // method value reports 0 unless an append failed.
  int32_t Write(const TJsonObject& value, int32_t level, bool notShanyin) {
    Value(value, level, notShanyin);
    if (failure_ < 0 || value.FDataType == stString || value.FDataType == stMethod) return failure_;
    return last_;
  }

 private:
  void Value(const TJsonObject& value, int32_t level, bool notShanyin) {
    switch (value.FDataType) {
      case stNull:
      case stBoolean:
      case stInt:
      case stDouble:
      case stCurrency:
        Scalar(&value);
        break;
      case stString:
        if (notShanyin)
          Text(value.FOString.data(), value.FOString.size());
        else
          Quoted(value.FOString.data(), value.FOString.size(), u"\"");
        break;
      case stObject:
      case stArray:
        // A tree nested deeper than kMaxNesting would need as deep a call
        // stack: its write fails instead, and the deep part is not written.
        if (nesting_ == kMaxNesting) {
          if (failure_ == 0) failure_ = -1;
          break;
        }
        Container(value, level);
        break;
      case stMethod:
        break;
    }
  }

  // Only a container can be met again further down, so only containers are
  // marked while they are written.
  void Container(const TJsonObject& value, int32_t level) {
    ProcessingScope processing(value);
    ++nesting_;
    if (value.FDataType == stObject) {
      PrefetchMembers(value);
      Members(*value.FO.c_object, level);
    } else {
      Elements(*value.FO.c_array, level);
    }
    --nesting_;
  }

  // A member value or element: "null" for an empty slot. Children are always
  // written with their quotes.
  void Child(const TJsonObject* child, int32_t level) {
    if (child)
      Value(*child, level, false);
    else
      Scalar(nullptr);
  }

  // Null (also for an empty slot), a boolean or a number: a text of at most
  // kNumberTextMax characters.
  static bool IsScalar(const TJsonObject* value) noexcept {
    if (!value) return true;
    switch (value->FDataType) {
      case stNull:
      case stBoolean:
      case stInt:
      case stDouble:
      case stCurrency:
        return true;
      default:
        return false;
    }
  }

  // Writes the text of a scalar (see IsScalar) to `out`; returns its length.
  static int ScalarText(const TJsonObject* value, char16_t* out) noexcept {
    const auto literal = [out](std::u16string_view text) {
      for (size_t i = 0; i < text.size(); ++i) out[i] = text[i];
      return static_cast<int>(text.size());
    };
    switch (value ? value->FDataType : stNull) {
      case stBoolean:
        return value->FO.c_boolean ? literal(u"true") : literal(u"false");
      case stInt:
        return json_internal::FormatInt64(value->FO.c_int, out);
      case stDouble:
        return json_internal::FormatDouble(value->FO.c_double, out);
      case stCurrency:
        return json_internal::FormatCurrency(value->FO.c_currency, out);
      default:
        return literal(u"null");
    }
  }

  void Scalar(const TJsonObject* value) {
    if (buffer_) {
      Commit(ScalarText(value, Room(json_internal::kNumberTextMax)));
    } else {
      char16_t text[json_internal::kNumberTextMax];
      Append(text, ScalarText(value, text));
    }
  }

  void Members(const TJsonTableString& table, int32_t level) {
    if (table.count() <= 0 || !table.Root()) {
      Append(u"{}", 2);
      return;
    }
    Append(u"{", 1);
    if (indent_) AdjustIndent(level, +1, false);
    bool first = true;
    MemberTree(table.Root(), 0, level, first);
    if (indent_) AdjustIndent(level, -1, true);
    Append(u"}", 1);
  }

  // The members in the table's order (in order: FLt side, entry, FGt side),
  // with a call for each FLt side and a loop down the FGt side. Like
  // TJsonAvlIterator it goes no deeper than kMaxDepth, so even a chain linked
  // by hand cannot exhaust the stack.
  void MemberTree(const TJsonAvlEntry* entry, int depth, int32_t level, bool& first) {
    for (;; ++depth) {
      // Large trees are far apart in memory: ask early for what comes after
      // the FLt side.
      Prefetch(entry->FPtr);
      Prefetch(entry->FGt);
      const bool deeper = depth < TJsonAvlTree::kMaxDepth;
      if (entry->FLt && deeper) MemberTree(entry->FLt, depth + 1, level, first);
      if (!LeftOut(entry->FPtr)) {
        // Compact, the comma goes into one piece with the name.
        const bool comma = !first;
        first = false;
        if (indent_) {
          if (comma) Append(u",", 1);
          AdjustIndent(level, 0, true);
          Quoted(entry->FName.data(), entry->FName.size(), u"\": ");
        } else {
          Quoted(entry->FName.data(), entry->FName.size(), u"\":", comma);
        }
        Child(entry->FPtr, level);
      }
      if (!entry->FGt || !deeper) return;
      entry = entry->FGt;
    }
  }

  // The reader makes an object's member values and entries as 64-byte blocks
  // right after the object's own value, in the order of the text, so the
  // first members lie in the lines that follow it: ask for those at once,
  // since the walk in member order would wait for them one by one. For a
  // tree laid out otherwise these are merely useless hints.
  static void PrefetchMembers(const TJsonObject& object) noexcept {
    const int32_t lines = std::min(2 * object.FO.c_object->count(), 16);
    for (int32_t i = 1; i <= lines; ++i) Prefetch(reinterpret_cast<const char*>(&object) + 64 * i);
  }

  void Elements(const TJsonArray& array, int32_t level) {
    if (array.Length() <= 0) {
      Append(u"[]", 2);
      return;
    }
    Append(u"[", 1);
    if (indent_) AdjustIndent(level, +1, true);
    bool first = true;
    // The length is read again for every element.
    for (int32_t i = 0; i < array.Length(); ++i) {
      PrefetchElements(array, i);
      const TJsonObject* element = array.Item(i);
      if (LeftOut(element)) continue;
      const bool comma = !first;
      first = false;
      if (buffer_ && IsScalar(element)) {  // the comma and the text in one piece
        char16_t* const start = Room(json_internal::kNumberTextMax + 1);
        *start = u',';
        char16_t* const text = start + (comma ? 1 : 0);
        Commit(static_cast<int32_t>(text + ScalarText(element, text) - start));
        continue;
      }
      if (comma) Append(u",", 1);
      Child(element, level);
    }
    if (indent_) AdjustIndent(level, -1, false);
    Append(u"]", 1);
  }

  // Elements are far apart in memory, and a container element reaches its
  // own members or elements through two more blocks: ask early for the
  // element values, later for the containers of those, and nearer still for
  // what those containers hold first (the root member, or the first elements
  // of coordinate pairs and the like).
  static void PrefetchElements(const TJsonArray& array, int32_t i) noexcept {
    Prefetch(array.Item(i + 8));
    if (const TJsonObject* ahead = array.Item(i + 4)) {
      if (ahead->FDataType == stArray) Prefetch(ahead->FO.c_array);
      if (ahead->FDataType == stObject) Prefetch(ahead->FO.c_object);
    }
    if (const TJsonObject* near = array.Item(i + 2)) {
      if (near->FDataType == stArray) {
        Prefetch(near->FO.c_array->Item(0));
        Prefetch(near->FO.c_array->Item(1));
      }
      if (near->FDataType == stObject) Prefetch(near->FO.c_object->Root());
    }
  }

  // Moves the indentation level by `step` and, when asked, starts a new line
  // indented by one space per level.
  void AdjustIndent(int32_t& level, int32_t step, bool lineBreak) {
    level += step;
    if (!lineBreak) return;
    Append(u"\r\n", 2);
    for (int32_t i = 0; i < level; ++i) Append(u" ", 1);
  }

  // A comma when asked, a quotation mark, the text with its escapes, then
  // `closing`: the closing quotation mark and what follows it (`"`, `":` or
  // `": `). Into the buffer a text that is not too long goes in one piece.
  template <size_t N>
  void Quoted(const char16_t* text, size_t length, const char16_t (&closing)[N],
              bool comma = false) {
    constexpr int32_t kClosing = N - 1;  // without the literal's NUL
    if (buffer_ && length <= kPiece) {
      char16_t* const start = Room(static_cast<int32_t>(6 * length + 2 + kClosing));
      char16_t* to = start;
      *to = u',';
      to += comma ? 1 : 0;
      *to++ = u'"';
      to = escape_ ? EscapeInto<true>(text, text + length, to)
                   : EscapeInto<false>(text, text + length, to);
      for (int32_t i = 0; i < kClosing; ++i) *to++ = closing[i];
      Commit(static_cast<int32_t>(to - start));
      return;
    }
    if (comma) Append(u",", 1);
    Append(u"\"", 1);
    Text(text, length);
    Append(closing, kClosing);
  }

  void Text(const char16_t* text, size_t length) {
    if (escape_)
      Escaped<true>(text, length);
    else
      Escaped<false>(text, length);
  }

  // The text with its escapes. Into the buffer it is written in place, in
  // pieces that are sure to fit; into other sinks the units that need no
  // escape go out in runs, one append per run, each escape in one append.
  template <bool Full>
  void Escaped(const char16_t* text, size_t length) {
    const char16_t* const end = text + length;
    if (buffer_) {
      while (text != end) {
        const char16_t* const pieceEnd = text + std::min(kPiece, static_cast<size_t>(end - text));
        char16_t* const start = Room(6 * static_cast<int32_t>(pieceEnd - text));
        Commit(static_cast<int32_t>(EscapeInto<Full>(text, pieceEnd, start) - start));
        text = pieceEnd;
      }
      return;
    }
    const char16_t* run = text;
    for (const char16_t* p = text; p != end; ++p) {
      const char16_t code = EscapeCode<Full>(*p);
      if (code == 0) continue;
      if (p != run) Append(run, static_cast<int32_t>(p - run));
      run = p + 1;
      char16_t escape[6];
      Append(escape, WriteEscape(*p, code, escape));
    }
    if (end != run) Append(run, static_cast<int32_t>(end - run));
  }

  void Append(const char16_t* buf, int32_t size) {
    if (buffer_) {
      std::memcpy(Room(size), buf, static_cast<size_t>(size) * sizeof(char16_t));
      Commit(size);
      return;
    }
    last_ = writer_.Append(buf, size);
    if (last_ < 0 && failure_ == 0) failure_ = last_;
  }

  // Buffer only. The write position lives here while the text is written
  // and goes back to the buffer when it grows and at the end, so that a piece
  // costs neither a reload of the buffer's fields nor a NUL of its own.
  // Room gives room for `count` more characters (and the NUL) at the
  // position; Commit takes `count` characters written there into the text.
  char16_t* Room(int32_t count) {
    if (count < limit_ - at_) return at_;
    Settle();
    buffer_->Reserve(count);
    Track();
    return at_;
  }
  void Commit(int32_t count) noexcept {
    at_ += count;
    last_ = count;
  }
  void Track() noexcept {
    at_ = buffer_->FBuf + buffer_->FBPos;
    limit_ = buffer_->FBuf + buffer_->FSize;
  }
  void Settle() noexcept {
    buffer_->FBPos = static_cast<int32_t>(at_ - buffer_->FBuf);
    *at_ = u'\0';
  }

  TJsonWriter& writer_;
  TJsonWriterString* const buffer_;
  char16_t* at_ = nullptr;
  char16_t* limit_ = nullptr;
  const bool indent_;
  const bool escape_;
  int32_t last_ = 0;
  int32_t failure_ = 0;
  static constexpr int kMaxNesting = 4096;
  int nesting_ = 0;
};

namespace {

int32_t ClampToInt32(int64_t size) noexcept {
  return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t TJsonObject::WriteTo(TJsonWriter& writer, bool indent, bool escape, int32_t level,
                             bool notShanyin) const {
  if (FProcessing) return writer.Append(u"null", 4);
  return TJsonValueWriter(writer, indent, escape).Write(*this, level, notShanyin);
}

TJsonString TJsonObject::AsJSon(bool indent, bool escape, bool notShanyin) const {
  TJsonWriterString writer;
  if (WriteTo(writer, indent, escape, 0, notShanyin) < 0 || writer.FBPos <= 0) return {};
  return writer.GetString();
}

TJsonString TJsonObject::AsString() const {
  switch (FDataType) {
    case stNull:
      return {};
    case stString:
      return FOString;
    default:
      return AsJSon(false, false, false);
  }
}

int32_t TJsonObject::SaveTo(TJsonStream& stream, bool indent, bool escape) const {
  TJsonAnsiWriterStream ansi(stream);
  TJsonUnicodeWriterStream unicode(stream);
  TJsonWriterStream& writer = escape ? static_cast<TJsonWriterStream&>(ansi) : unicode;
  if (WriteTo(writer, indent, escape, 0, false) < 0) {
    writer.Reset();
    return 0;
  }
  return ClampToInt32(stream.Size());
}

int32_t TJsonObject::SaveTo(const TJsonString& FileName, bool indent, bool escape) const {
  TJsonFileStream file(FileName);
  if (!file.IsOpen()) return 0;
  return SaveTo(file, indent, escape);
}

int32_t TJsonObject::SaveTo(TJsonSocket socket, bool indent, bool escape) const {
  TJsonWriterSock writer(socket);
  if (WriteTo(writer, indent, escape, 0, false) < 0) return 0;
  return writer.FSize;
}

int32_t TJsonObject::CalcSize(bool indent, bool escape) const {
  TJsonWriterFake writer;
  if (WriteTo(writer, indent, escape, 0, false) < 0) return 0;
  return writer.FSize;
}
