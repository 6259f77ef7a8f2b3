// Reading JSON text from bytes: JsonFromUtf8, ParseStream and ParseFile must
// read every text as ParseString reads its UTF-16 decoding, whichever way the
// bytes arrive and wherever the pieces of the read buffer cut them; and every
// text SaveTo writes must read back to the value written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>

#include <quorlin/jsonobject.h>
#include <quorlin/utf8.h>
#include "json_written.h"
#include "reader/bytes.h"
#include "reader/machine.h"

namespace {

// A file in the temporary folder, removed with the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("quorlin_reader_bytes_" + std::to_string(++count_) + ".json")) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TemporaryFile() { std::filesystem::remove(path_); }
  TJsonString Name() const { return path_.u16string(); }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

std::string Utf16LeBytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The bytes fed to a reader with a unit buffer of `units`, `chunk` bytes at
// a time.
std::string ReadInPieces(const std::string& bytes, json_internal::ByteLayout layout, size_t units,
                         size_t chunk) {
  json_internal::BytesReader reader(false, layout, units);
  for (size_t at = 0; at < bytes.size(); at += chunk)
    if (!reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at))) break;
  return Written(reader.Finish());
}

// The whole text (its end marker included) read by the machine's lane for
// `Unit`: the tokenizer as the reading left it.
template <class Unit>
std::string TokenizerAfter(const Unit* units, size_t count, bool strict) {
  static const IJsonObject kNone;
  TJsonTokenizer tok;
  json_internal::reader::Machine<Unit> machine(tok, units, static_cast<int32_t>(count), nullptr,
                                               strict, kNone, {}, kNone, stNull);
  const IJsonObject value = machine.Run(false);
  return "err " + std::to_string(tok.err) + " at " + std::to_string(tok.char_offset) + ", line " +
         std::to_string(tok.line) + " col " + std::to_string(tok.col) + ": " + Written(value);
}

std::string ReadStream(const std::string& bytes) {
  TJsonMemoryStream stream(bytes);
  return Written(TJsonObject::ParseStream(stream));
}

std::string ReadFile(const std::string& bytes) {
  TemporaryFile file(bytes);
  return Written(TJsonObject::ParseFile(file.Name()));
}

TEST(JsonReaderBytes, EveryWayAndEveryPieceReadsAsTheDecodedText) {
  const std::string texts[] = {
      "{\"name\": \"caf\xC3\xA9\", \"sign\": \"\xE2\x82\xAC 5\", \"face\": \"\xF0\x9F\x98\x80\"}",
      "[1, -2.5, 3e2, true, null, 'single', bare words, /* comment */ \"\xE4\xB8\xAD\xE6\x96\x87\"]",
      // Bytes that are not UTF-8: a stray continuation, a cut sequence, an
      // overlong form, an encoded surrogate, a lead byte that never leads.
      "[\"a\x80z\", \"b\xE2\x82z\", \"\xC0\xAF\", \"\xED\xA0\x80\", \"\xFF\"]",
      "{\xC3\xA9t\xC3\xA9: 1, \"\xF0\x9F\x98\": 2}",
      "\"ends in a cut sequence \xF0\x9F\x98",
      "[1, 2",
      "{\"a\": [1, {\"b\": \"unterminated",
      "[1] trailing text is ignored",
      "[1] /x",
      "",
      "   ",
      "caf\xC3\xA9 au lait",
  };
  using json_internal::ByteLayout;
  for (const std::string& text : texts) {
    const std::u16string units = JsonUtf16FromUtf8(text);
    const std::string expected = Written(TJsonObject::ParseString(units, false));
    EXPECT_EQ(Written(JsonFromUtf8(text)), expected) << text;
    EXPECT_EQ(ReadStream(text), expected) << text;
    EXPECT_EQ(ReadFile(text), expected) << text;
    // UTF-16LE, with its byte-order mark and (first unit ASCII) without.
    EXPECT_EQ(ReadFile("\xFF\xFE" + Utf16LeBytes(units)), expected) << text;
    if (!units.empty() && units[0] < 0x80) {
      EXPECT_EQ(ReadStream(Utf16LeBytes(units)), expected) << text;
    }
    EXPECT_EQ(ReadStream("\xEF\xBB\xBF" + text), expected) << text;
    for (size_t bufferUnits = 4; bufferUnits <= 9; ++bufferUnits)
      for (size_t chunk = 1; chunk <= 5; ++chunk) {
        EXPECT_EQ(ReadInPieces(text, ByteLayout::kUtf8, bufferUnits, chunk), expected)
            << text << " buffer " << bufferUnits << " chunk " << chunk;
        EXPECT_EQ(ReadInPieces("\xFF\xFE" + Utf16LeBytes(units), ByteLayout::kDetect, bufferUnits,
                               chunk),
                  expected)
            << text << " as UTF-16LE, buffer " << bufferUnits << " chunk " << chunk;
      }
  }
}

// The byte lane counts its positions in UTF-16 units, as the tokenizer
// always has: characters of two, three and four bytes (the last two units),
// bytes that are no UTF-8 (one U+FFFD each), tabs and line feeds among them,
// before errors and ends of every kind.
TEST(JsonReaderBytes, BytePositionsCountUtf16Units) {
  const std::string texts[] = {
      "[\"caf\xC3\xA9\", \"\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\", oops",
      "{\"\xF0\x9F\x98\x80\":\n\t\"\xE4\xB8\xAD\t\xE6\x96\x87\" ]",
      "[\"a\x80\xE2\x82z\xFF\", 1] \xC3\xA9",
      "// \xF0\x9F\x98\x80 comment\n[bare \xC3\xA9 word, \"\\\xC3\xA9\", \"\\\xF0\x9F\x98\x80\"]",
      "null\xF0\x9F\x98\x80",
      "{\xC3\xA9t\xC3\xA9: \xE4\xB8\xAD}",
      "[1, \"\xF0\x9F\x98\x80\\q\\u00",
  };
  for (const std::string& text : texts) {
    const std::u16string units = JsonUtf16FromUtf8(text);
    for (bool strict : {false, true})
      EXPECT_EQ(TokenizerAfter(reinterpret_cast<const char8_t*>(text.c_str()), text.size() + 1, strict),
                TokenizerAfter(units.c_str(), units.size() + 1, strict))
          << text << (strict ? " strict" : "");
  }
}

// Reading a file never changes it: not through ParseFile, nor through a
// stream opened for reading, whether the text reads or not. The mode of a
// file stream is always given, so that no stream empties its file unasked.
TEST(JsonReaderBytes, ReadingLeavesTheFileAsItWas) {
  static_assert(!std::is_constructible_v<TJsonFileStream, const TJsonString&>);
  for (const std::string bytes : {std::string("{\"kept\": [1, 2, 3]}"), std::string("[1, 2"),
                                  std::string("\xFF\xFE[\x00" "1\x00]\x00", 8)}) {
    TemporaryFile file(bytes);
    TJsonObject::ParseFile(file.Name());
    {
      TJsonFileStream stream(file.Name(), fmOpenRead);
      ASSERT_TRUE(stream.IsOpen());
      TJsonObject::ParseStream(stream);
    }
    std::ifstream read(std::filesystem::path(file.Name()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), bytes);
  }
}

TEST(JsonReaderBytes, WhatSaveToWritesReadsBack) {
  const IJsonObject value = JsonFromText(
      u"{\"text\": \"caf\u00E9 \u20AC \U0001F600 \\\"quoted\\\" tab\\t\", \"list\": [1, -2.5, "
      u"1.25e-7, true, null, {}, []], \"nested\": {\"deep\": [[\"\u4E2D\u6587\"]]}}");
  ASSERT_TRUE(value);
  for (bool indent : {false, true})
    for (bool escape : {true, false}) {
      TemporaryFile file("");
      ASSERT_GT(value->SaveTo(file.Name(), indent, escape), 0);
      const IJsonObject read = TJsonObject::ParseFile(file.Name(), true);
      ASSERT_TRUE(read) << "indent " << indent << " escape " << escape;
      EXPECT_EQ(Written(read), Written(value)) << "indent " << indent << " escape " << escape;

      TJsonMemoryStream stream;
      value->SaveTo(stream, indent, escape);
      EXPECT_EQ(Written(TJsonObject::ParseStream(stream)), Written(value));
    }
}

TEST(JsonReaderBytes, CutOffEmptyAndUnreadableInputs) {
  const IJsonObject value = JsonFromText(u"{\"a\": [1, 2, {\"b\": \"c\"}]}");
  for (bool escape : {true, false}) {
    TJsonMemoryStream whole;
    value->SaveTo(whole, false, escape);
    // Cut anywhere before its closing brace, the text does not read.
    for (size_t length = 1; length + (escape ? 1 : 2) <= whole.Bytes().size(); ++length)
      EXPECT_EQ(ReadFile(whole.Bytes().substr(0, length)), "nil") << length;
  }
  // An empty file holds the empty text, which reads as the empty string.
  EXPECT_EQ(ReadFile(""), Written(JsonFromText(u"")));
  EXPECT_FALSE(TJsonObject::ParseFile(u"/nonexistent folder/none.json"));
  EXPECT_FALSE(TJsonObject::ParseFile(TJsonString(u"none\0.json", 10)));

  // A stream that cannot be read.
  struct WriteOnly : TJsonStream {
    int32_t Write(const void*, int32_t count) override { return count; }
    int64_t Size() override { return 0; }
    void SetSize(int64_t) override {}
  } writeOnly;
  EXPECT_FALSE(TJsonObject::ParseStream(writeOnly));
}

}  // namespace
