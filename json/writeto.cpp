// Writing values as JSON text: TJsonObject::WriteTo and the entry points built
// on it (AsJSon, AsString, SaveTo, CalcSize). Every value writes itself into a
// TJsonWriter; the sink decides where the characters go.
#include <algorithm>
#include <limits>

#include "jsonobject.h"
#include "numbers.h"

namespace {

// Appends to the sink and remembers the outcome: the result of the last
// append, or the first failure (a negative result), which must not be
// overwritten by later appends that happen to succeed.
class Output {
 public:
  explicit Output(TJsonWriter& writer) noexcept : writer_(writer) {}

  int32_t operator()(const char16_t* buf, int32_t size) { return Note(writer_.Append(buf, size)); }
  int32_t Note(int32_t result) noexcept {
    last_ = result;
    if (result < 0 && failure_ == 0) failure_ = result;
    return result;
  }
  int32_t Result() const noexcept { return failure_ < 0 ? failure_ : last_; }
  int32_t Failure() const noexcept { return failure_; }
  TJsonWriter& writer() const noexcept { return writer_; }

 private:
  TJsonWriter& writer_;
  int32_t last_ = 0;
  int32_t failure_ = 0;
};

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

// Moves the indentation level by `step` and, when asked, starts a new line
// indented by one space per level.
void AdjustIndent(Output& out, int32_t& level, int32_t step, bool lineBreak) {
  level += step;
  if (!lineBreak) return;
  out(u"\r\n", 2);
  for (int32_t i = 0; i < level; ++i) out(u" ", 1);
}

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

// Appends `length` units of `text`, escaping what the table (and, for full
// escaping, every unit above 0x7F) asks for. Units that stay as they are go
// out in runs, one append per run.
template <bool Full>
void AppendWithEscapes(Output& out, const char16_t* text, size_t length) {
  static constexpr const EscapeTable& table = Full ? kFullEscapes : kMinimalEscapes;
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  const char16_t* run = text;
  const char16_t* const end = text + length;
  for (const char16_t* p = text; p != end; ++p) {
    const char16_t c = *p;
    const char16_t code = c < 0x80 ? table.code[c] : (Full ? u'u' : u'\0');
    if (code == 0) continue;
    if (p != run) out(run, static_cast<int32_t>(p - run));
    run = p + 1;
    if (code == u'u') {
      const char16_t escape[6] = {u'\\', u'u', kHex[c >> 12], kHex[(c >> 8) & 15],
                                  kHex[(c >> 4) & 15], kHex[c & 15]};
      out(escape, 6);
    } else {
      const char16_t escape[2] = {u'\\', code};
      out(escape, 2);
    }
  }
  if (end != run) out(run, static_cast<int32_t>(end - run));
}

void AppendEscaped(Output& out, const char16_t* text, size_t length) {
  AppendWithEscapes<true>(out, text, length);
}

void AppendUnescaped(Output& out, const char16_t* text, size_t length) {
  AppendWithEscapes<false>(out, text, length);
}

// A member or element is left out when it is a method or is being written
// further up the tree (a back-reference of a cycle).
bool LeftOut(const TJsonObject* value) noexcept {
  return value && (value->DataType() == stMethod || value->Processing());
}

// A child: "null" for an empty slot, else the child writes itself.
void WriteChild(Output& out, const TJsonObject* child, bool indent, bool escape,
                int32_t level) {
  if (child)
    out.Note(child->WriteTo(out.writer(), indent, escape, level, false));
  else
    out(u"null", 4);
}

void WriteMembers(Output& out, const TJsonTableString& table, bool indent, bool escape,
                  int32_t level) {
  if (table.count() <= 0) {
    out(u"{}", 2);
    return;
  }
  out(u"{", 1);
  if (indent) AdjustIndent(out, level, +1, false);
  bool first = true;
  TJsonAvlIterator it(table);
  for (it.First(); const TJsonAvlEntry* member = it.GetIter(); it.Next()) {
    if (LeftOut(member->FPtr)) continue;
    if (!first) out(u",", 1);
    first = false;
    if (indent) AdjustIndent(out, level, 0, true);
    out(u"\"", 1);
    if (escape)
      AppendEscaped(out, member->FName.data(), member->FName.size());
    else
      AppendUnescaped(out, member->FName.data(), member->FName.size());
    if (indent)
      out(u"\": ", 3);
    else
      out(u"\":", 2);
    WriteChild(out, member->FPtr, indent, escape, level);
  }
  if (indent) AdjustIndent(out, level, -1, true);
  out(u"}", 1);
}

void WriteElements(Output& out, const TJsonArray& array, bool indent, bool escape,
                   int32_t level) {
  if (array.Length() <= 0) {
    out(u"[]", 2);
    return;
  }
  out(u"[", 1);
  if (indent) AdjustIndent(out, level, +1, true);
  bool first = true;
  // The length is read again for every element.
  for (int32_t i = 0; i < array.Length(); ++i) {
    const TJsonObject* element = array.Item(i);
    if (LeftOut(element)) continue;
    if (!first) out(u",", 1);
    first = false;
    WriteChild(out, element, indent, escape, level);
  }
  if (indent) AdjustIndent(out, level, -1, false);
  out(u"]", 1);
}

template <class Format, class Number>
void WriteNumber(Output& out, Format format, Number value) {
  char16_t text[json_internal::kNumberTextMax];
  out(text, format(value, text));
}

int32_t ClampToInt32(int64_t size) noexcept {
  return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t TJsonObject::WriteTo(TJsonWriter& writer, bool indent, bool escape, int32_t level,
                             bool notShanyin) const {
  if (FProcessing) return writer.Append(u"null", 4);
  ProcessingScope processing(*this);
  Output out(writer);
  switch (FDataType) {
    case stNull:
      out(u"null", 4);
      break;
    case stBoolean:
      if (FO.c_boolean)
        out(u"true", 4);
      else
        out(u"false", 5);
      break;
    case stInt:
      WriteNumber(out, json_internal::FormatInt64, FO.c_int);
      break;
    case stDouble:
      WriteNumber(out, json_internal::FormatDouble, FO.c_double);
      break;
    case stCurrency:
      WriteNumber(out, json_internal::FormatCurrency, FO.c_currency);
      break;
    case stString:
      if (!notShanyin) out(u"\"", 1);
      if (escape)
        AppendEscaped(out, FOString.data(), FOString.size());
      else
        AppendUnescaped(out, FOString.data(), FOString.size());
      if (!notShanyin) out(u"\"", 1);
      // A written string reports 0, a failed one its failure.
      return out.Failure();
    case stObject:
      WriteMembers(out, *FO.c_object, indent, escape, level);
      break;
    case stArray:
      WriteElements(out, *FO.c_array, indent, escape, level);
      break;
    case stMethod:
      return 0;
  }
  return out.Result();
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
