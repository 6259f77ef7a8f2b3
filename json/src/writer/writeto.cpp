// Writing values as JSON text: TJsonObject::WriteTo and the entry points built
// on it (AsJSon, AsString, SaveTo, CalcSize). The value's tree is walked once
// (treewalk.h) and its text made in pieces into an output (writeoutput.h):
// the text buffer itself, or any other sink through its Append.
#include <algorithm>
#include <limits>
#include <string_view>
#include <typeinfo>

#include <quorlin/jsonobject.h>
#include "writer/escape.h"
#include "number/numbers.h"
#include "model/treewalk.h"
#include "writer/writeoutput.h"

namespace json_internal {

// One run of WriteTo over a value and everything below it, and the visitor of
// its walk. Members and elements that are methods, or on the path of the walk
// (a back-reference of a cycle), are left out.
template <class Output>
class ValueWriter {
 public:
  ValueWriter(Output& out, bool indent, bool escape, int32_t level) noexcept
      : out_(out), indent_(indent), escape_(escape), level_(level) {}

  // WriteTo's result for a value that is not being written yet: a string or
  // method value reports 0 unless a piece failed.
  int32_t Write(const TJsonObject& value, bool notShanyin) {
    switch (value.FDataType) {
      case stString:
        if (notShanyin)
          Text(value.FOString.data(), value.FOString.size());
        else
          Quoted(value.FOString.data(), value.FOString.size(), u"\"");
        return out_.Failure();
      case stMethod:
        return out_.Failure();
      case stObject:
      case stArray: {
        TreeWalk walk;
        walk.Run(value, *this);
        return out_.Outcome();
      }
      default:
        Scalar(&value);
        return out_.Outcome();
    }
  }

  // A member's name, as the walk writes it.
  int32_t Name(std::u16string_view name, bool comma) {
    Quoted(name.data(), name.size(), u"\":", comma);
    return out_.Outcome();
  }

  // The walk's visitor, its calls made inside the walk's loop.
  [[gnu::always_inline]] bool Enter(const WalkFrame& frame) {
    first_ = true;
    if (WriteEmpty(*frame.container)) return false;
    if (frame.IsObject()) {
      Piece(u"{");
      if (indent_) ++level_;
      return true;
    }
    Piece(u"[");
    if (indent_) {
      ++level_;
      LineBreak();
    }
    return true;
  }

  [[gnu::always_inline]] WalkStep Child(const WalkFrame& frame) {
    const TJsonObject* const child = frame.child;
    if (Skipped(child) || frame.ChildLeadsBack()) return WalkStep::kNext;
    const bool comma = !first_;
    first_ = false;
    if (frame.IsObject()) {
      const std::u16string_view name = frame.entry->Name();
      if (indent_) {
        if (comma) Piece(u",");
        LineBreak();
        Quoted(name.data(), name.size(), u"\": ");
      } else if (IsScalar(child) && name.size() <= kPiece) {  // the comma, name and text in one piece
        char16_t* const start =
            out_.Room(static_cast<int32_t>(QuotedRoom(name.size(), u"\":") + kNumberTextMax));
        char16_t* const text = QuotedInto(start, name.data(), name.size(), u"\":", comma);
        out_.Commit(static_cast<int32_t>(text + ScalarText(child, text) - start));
        return WalkStep::kNext;
      } else {  // the comma goes into one piece with the name
        Quoted(name.data(), name.size(), u"\":", comma);
      }
    } else if (IsScalar(child)) {  // the comma and the text in one piece
      char16_t* const start = out_.Room(kNumberTextMax + 1);
      *start = u',';
      char16_t* const text = start + (comma ? 1 : 0);
      out_.Commit(static_cast<int32_t>(text + ScalarText(child, text) - start));
      return WalkStep::kNext;
    } else if (comma) {
      Piece(u",");
    }
    // A member value or element: "null" for an empty slot; texts always
    // with their quotes; a container is entered.
    if (IsScalar(child)) {
      Scalar(child);
    } else if (child->FDataType == stString) {
      Quoted(child->FOString.data(), child->FOString.size(), u"\"");
    } else if (!WriteEmpty(*child) && !WriteFlat(*child)) {
      return WalkStep::kEnter;
    }
    return WalkStep::kNext;
  }

  [[gnu::always_inline]] void Leave(const WalkFrame& frame) {
    first_ = false;
    if (frame.skipChildren) return;  // written whole by Enter
    if (indent_) --level_;
    if (frame.IsObject()) {
      if (indent_) LineBreak();
      Piece(u"}");
    } else {
      Piece(u"]");
    }
  }

 private:
  // Texts up to this length are made in one piece.
  static constexpr size_t kPiece = 4096;

  // The most members an object written by WriteFlat may have.
  static constexpr int32_t kFlatMembers = 8;

  // A container that holds nothing but leaves (see IsLeaf) and, in an
  // object, arrays of leaves (coordinates, indices, small records and the
  // like, the most common containers of all) is written here, in the frame
  // of its parent, with the visitor's own calls: nothing below it can lead
  // back up the path, so it needs no frame of its own. An object qualifies
  // only up to kFlatMembers members, which are listed here in member order.
  // False, with nothing written, for any other value.
  bool WriteFlat(const TJsonObject& value) {
    WalkFrame frame{&value};
    if (const TJsonArray* const array = value.AsArray()) {
      if (!HoldsLeavesOnly(*array)) return false;
      const int32_t length = array->Length();
      frame.skipChildren = !Enter(frame);
      for (frame.index = 0; !frame.skipChildren && frame.index < length; ++frame.index) {
        frame.child = array->Item(frame.index);
        Child(frame);
      }
    } else if (const TJsonTableString* const table = value.AsObject()) {
      const TJsonAvlEntry* members[kFlatMembers] = {};
      const int32_t count = ListMembers(*table, members);
      if (count < 0) return false;
      if (!indent_ && WriteRecord(members, count)) return true;
      if (!HoldFlatValues(members, count)) return false;
      frame.skipChildren = !Enter(frame);
      for (int32_t i = 0; !frame.skipChildren && i < count; ++i) {
        frame.entry = members[i];
        frame.child = members[i]->FPtr;
        Child(frame);
      }
    } else {
      return false;
    }
    Leave(frame);
    return true;
  }

  // A flat object in compact form whose members hold nothing but leaves
  // and are short enough, made as one piece, with Child's calls for each
  // member folded into one loop; false, with nothing written, when a member
  // holds a non-empty array or the piece would be too long. The first loop
  // measures the piece, the second makes it.
  bool WriteRecord(const TJsonAvlEntry* const* members, int32_t count) {
    size_t room = 2;
    for (int32_t i = 0; i < count; ++i) {
      const TJsonObject* const value = members[i]->FPtr;
      if (Skipped(value)) continue;
      const size_t leafRoom = LeafRoom(value);
      if (leafRoom == 0) return false;
      room += QuotedRoom(members[i]->Name().size(), u"\":") + leafRoom;
      if (room > kPiece) return false;
    }
    char16_t* const start = out_.Room(static_cast<int32_t>(room));
    char16_t* to = start;
    *to++ = u'{';
    bool comma = false;
    for (int32_t i = 0; i < count; ++i) {
      const TJsonObject* const value = members[i]->FPtr;
      if (Skipped(value)) continue;
      const std::u16string_view name = members[i]->Name();
      to = QuotedInto(to, name.data(), name.size(), u"\":", comma);
      comma = true;
      if (IsScalar(value)) {
        to += ScalarText(value, to);
      } else if (value->FDataType == stString) {
        to = QuotedInto(to, value->FOString.data(), value->FOString.size(), u"\"", false);
      } else {
        *to++ = value->FDataType == stObject ? u'{' : u'[';
        *to++ = value->FDataType == stObject ? u'}' : u']';
      }
    }
    *to++ = u'}';
    out_.Commit(static_cast<int32_t>(to - start));
    return true;
  }

  // The room a leaf's text needs (see IsLeaf): a scalar's, a quoted text's,
  // or the two brackets of an empty container; 0 for a value that is no leaf.
  [[gnu::always_inline]] static size_t LeafRoom(const TJsonObject* value) noexcept {
    if (IsScalar(value)) return kNumberTextMax;
    if (value->FDataType == stString) return QuotedRoom(value->FOString.size(), u"\"");
    return IsEmptyContainer(*value) ? 2 : 0;
  }

  // A member or element the writer leaves out: a method, or a value a
  // caller marked as being processed. (A container on the walk's path is
  // left out too: the walk tells it.)
  static bool Skipped(const TJsonObject* value) noexcept {
    return value && (value->FDataType == stMethod || value->Processing());
  }

  // An object without members or an array without elements.
  static bool IsEmptyContainer(const TJsonObject& value) noexcept {
    switch (value.FDataType) {
      case stObject:
        return value.FO.c_object->count() <= 0 || !value.FO.c_object->Root();
      case stArray:
        return value.FO.c_array->Length() <= 0;
      default:
        return false;
    }
  }

  // Writes an empty container whole; false, with nothing written, for any
  // other value.
  [[gnu::always_inline]] bool WriteEmpty(const TJsonObject& value) {
    if (!IsEmptyContainer(value)) return false;
    if (value.FDataType == stObject)
      Piece(u"{}");
    else
      Piece(u"[]");
    return true;
  }

  // A value with nothing below it: no container, or an empty one.
  static bool IsLeaf(const TJsonObject* value) noexcept {
    return !IsContainer(value) || IsEmptyContainer(*value);
  }

  static bool HoldsLeavesOnly(const TJsonArray& array) noexcept {
    const int32_t length = array.Length();
    for (int32_t i = 0; i < length; ++i)
      if (!IsLeaf(array.Item(i))) return false;
    return true;
  }

  // Lists the entries of `table` in member order into `members` when there
  // are at most kFlatMembers; returns their number, or -1 otherwise. The
  // bounds also end the listing of a table linked into a loop.
  static int32_t ListMembers(const TJsonTableString& table,
                             const TJsonAvlEntry* (&members)[kFlatMembers]) noexcept {
    if (table.count() > kFlatMembers) return -1;
    const TJsonAvlEntry* above[kFlatMembers];
    int32_t depth = 0, count = 0;
    for (const TJsonAvlEntry* entry = table.Root(); entry || depth > 0;) {
      if (entry) {
        if (depth == kFlatMembers) return -1;
        above[depth++] = entry;
        entry = entry->FLt;
        continue;
      }
      if (count == kFlatMembers) return -1;
      entry = above[--depth];
      members[count++] = entry;
      entry = entry->FGt;
    }
    return count;
  }

  // True when each of the members holds a leaf or an array of leaves.
  static bool HoldFlatValues(const TJsonAvlEntry* const* members, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i) {
      const TJsonObject* const value = members[i]->FPtr;
      const TJsonArray* const array = value ? value->AsArray() : nullptr;
      if (!(IsLeaf(value) || (array && HoldsLeavesOnly(*array)))) return false;
    }
    return true;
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
  [[gnu::always_inline]] static int ScalarText(const TJsonObject* value, char16_t* out) noexcept {
    const auto literal = [out](std::u16string_view text) {
      for (size_t i = 0; i < text.size(); ++i) out[i] = text[i];
      return static_cast<int>(text.size());
    };
    switch (value ? value->FDataType : stNull) {
      case stBoolean:
        return value->FO.c_boolean ? literal(u"true") : literal(u"false");
      case stInt:
        return FormatInt64(value->FO.c_int, out);
      case stDouble:
        return FormatDouble(value->FO.c_double, out);
      case stCurrency:
        return FormatCurrency(value->FO.c_currency, out);
      default:
        return literal(u"null");
    }
  }

  [[gnu::always_inline]] void Scalar(const TJsonObject* value) {
    out_.Commit(ScalarText(value, out_.Room(kNumberTextMax)));
  }

  template <size_t N>
  [[gnu::always_inline]] void Piece(const char16_t (&text)[N]) {
    constexpr int32_t kLength = N - 1;  // without the literal's NUL
    std::copy_n(text, kLength, out_.Room(kLength));
    out_.Commit(kLength);
  }

  // A new line indented by one space per level.
  void LineBreak() {
    if constexpr (Output::kCountsOnly) {
      out_.Count(2 + std::max<int64_t>(level_, 0));
      return;
    }
    const int32_t spaces = static_cast<int32_t>(
        std::clamp<int64_t>(level_, 0, std::numeric_limits<int32_t>::max() - 2));
    char16_t* const start = out_.Room(2 + spaces);
    start[0] = u'\r';
    start[1] = u'\n';
    std::fill_n(start + 2, spaces, u' ');
    out_.Commit(2 + spaces);
  }

  // A comma when asked, a quotation mark, the text with its escapes, then
  // `closing`: the closing quotation mark and what follows it (`"`, `":` or
  // `": `). A text that is not too long goes in one piece.
  template <size_t N>
  [[gnu::always_inline]] void Quoted(const char16_t* text, size_t length, const char16_t (&closing)[N],
              bool comma = false) {
    if (length <= kPiece) {
      char16_t* const start = out_.Room(static_cast<int32_t>(QuotedRoom(length, closing)));
      out_.Commit(static_cast<int32_t>(QuotedInto(start, text, length, closing, comma) - start));
      return;
    }
    if (comma) Piece(u",");
    Piece(u"\"");
    Text(text, length);
    Piece(closing);
  }

  // The room QuotedInto needs for a text of `length`, with the comma it may
  // put first.
  template <size_t N>
  static size_t QuotedRoom(size_t length, const char16_t (&)[N]) noexcept {
    return 6 * length + 2 + (N - 1);
  }

  // Quoted's piece, made at `to`; returns the end of what it wrote.
  template <size_t N>
  [[gnu::always_inline]] char16_t* QuotedInto(char16_t* to, const char16_t* text, size_t length,
                                              const char16_t (&closing)[N], bool comma) const {
    *to = u',';
    to += comma ? 1 : 0;
    *to++ = u'"';
    to = escape_ ? EscapeInto<true>(text, text + length, to)
                 : EscapeInto<false>(text, text + length, to);
    return std::copy_n(closing, N - 1, to);
  }

  // The text with its escapes, in pieces that are sure to fit.
  void Text(const char16_t* text, size_t length) {
    const char16_t* const end = text + length;
    while (text != end) {
      const char16_t* const pieceEnd = text + std::min(kPiece, static_cast<size_t>(end - text));
      char16_t* const start = out_.Room(6 * static_cast<int32_t>(pieceEnd - text));
      char16_t* const to = escape_ ? EscapeInto<true>(text, pieceEnd, start)
                                   : EscapeInto<false>(text, pieceEnd, start);
      out_.Commit(static_cast<int32_t>(to - start));
      text = pieceEnd;
    }
  }

  Output& out_;
  const bool indent_;
  const bool escape_;
  int64_t level_;  // wide enough for any depth below any level a caller gives
  bool first_ = true;  // no member or element written yet in the innermost container
};

}  // namespace json_internal

namespace {

int32_t ClampToInt32(int64_t size) noexcept {
  return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

// Runs `write` with a ValueWriter over the output that suits `writer`: the
// text buffer itself, or any other sink through its Append.
template <class Write>
int32_t WithValueWriter(TJsonWriter& writer, bool indent, bool escape, int32_t level,
                        Write write) {
  using namespace json_internal;
  if (typeid(writer) == typeid(TJsonWriterString)) {
    BufferOutput out(static_cast<TJsonWriterString&>(writer));
    ValueWriter<BufferOutput> valueWriter(out, indent, escape, level);
    return write(valueWriter);
  }
  if (typeid(writer) == typeid(TJsonWriterFake)) {
    CountOutput out(static_cast<TJsonWriterFake&>(writer));
    ValueWriter<CountOutput> valueWriter(out, indent, escape, level);
    return write(valueWriter);
  }
  SinkOutput out(writer);
  ValueWriter<SinkOutput> valueWriter(out, indent, escape, level);
  return write(valueWriter);
}

}  // namespace

int32_t json_internal::WriteMemberName(TJsonWriter& writer, std::u16string_view name, bool escape,
                                       bool comma) {
  return WithValueWriter(writer, false, escape, 0,
                         [&](auto& valueWriter) { return valueWriter.Name(name, comma); });
}

int32_t TJsonObject::WriteTo(TJsonWriter& writer, bool indent, bool escape, int32_t level,
                             bool notShanyin) const {
  if (FProcessing) return writer.Append(u"null", 4);
  return WithValueWriter(writer, indent, escape, level, [&](auto& valueWriter) {
    return valueWriter.Write(*this, notShanyin);
  });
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
      return TJsonString(FOString.view());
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
  TJsonFileStream file(FileName, fmCreate);
  if (!file.IsOpen()) return 0;
  return SaveTo(file, indent, escape);
}

int32_t TJsonObject::SaveTo(TJsonSocket socket, bool indent, bool escape) const {
  TJsonWriterSock writer(socket);
  if (WriteTo(writer, indent, escape, 0, false) < 0) return 0;
  return writer.FSize;
}

int64_t TJsonObject::CalcSize(bool indent, bool escape) const {
  TJsonWriterFake writer;
  if (WriteTo(writer, indent, escape, 0, false) < 0) return 0;
  return writer.FSize;
}
