// The reader takes whole tokens at once when they lie in reach (quoted texts
// and their escapes, literals, runs of whitespace, digits and word
// characters; a container's strings, literals, numbers and nested containers
// in one run) and goes one character at a time otherwise, as when a text
// comes in pieces. Both ways must give the same value, error, line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <quorlin/jsonobject.h>
#include "json_written.h"

namespace {

struct Reading {
  TJsonTokenizerError err;
  std::string written;
  int32_t line, col;
};

// Feeds `text` in pieces of `piece` characters (the whole text at once when
// `piece` is its length) until the value is complete. A text read whole goes
// on over whitespace after its value, so the texts end with their values.
Reading ReadInPieces(const std::u16string& text, size_t piece, bool strict) {
  TJsonTokenizer tok;
  IJsonObject value;
  for (size_t at = 0; at < text.size(); at += piece) {
    const auto length = static_cast<int32_t>(std::min(piece, text.size() - at));
    value = TJsonObject::ParseEx(tok, text.c_str() + at, length, strict);
    if (tok.err != teContinue) break;
  }
  return {tok.err, Written(value), tok.line, tok.col};
}

TEST(JsonReaderPieces, EveryPieceSizeReadsAsTheWholeText) {
  const char16_t* const texts[] = {
      u"[true,false,null,truex,nul,True,\"true\",t]",
      u"{\"name\": \"plain\", 'single': 'it\"s', \"esc\\taped\": \"a\\u0041\\\"b\"}",
      u"[\"\", \"\\\\\", \"x\\ny\", \"long text without any escape at all\"]",
      u"{\n\t\"a\" :\t[1, -2, 3.25, 4e5, -0.5e-3 ,12345678901234567890],\r\n  b: c d }",
      u"[ /* c */ 1 // d\n , null\t]",
      u"[1-2, --3, 1e, .5, 1.2.3, 00012]",
      u"{\"k\":{\"k\":[[],{},[{}]]}}",
      u"[true",
      u"\"unterminated",
      u"{\"a\" 1}",
      // Runs longer than the eight units the block scans take at a time, with
      // what stops them at different places in a block.
      u"[\"0123456789abcdef\\\"0123456789\", 'it\\'s 0123456789 \"q\" 01234567', \"tab\tin 0123456789\"]",
      u"{\n                \"deep\":                   [1,                       2]\n}",
      u"[\"0123456789abcdefghijklmnopqrstuvwxyz\",          \"0123456\",         \t  7]",
      // Comments and the end right after a container's values.
      u"[1/*c*/,'a'//x\n,null/**/, -2.5e1 ]",
      u"{\"a\":1/*c*/,\"b\":\"x\"//\n}",
      u"{\"a\":[0,\"s\",false",
      u"[0/*never closed",
      // Whitespace runs of every kind across blocks, counted up to an error;
      // the vertical tab is none.
      u"[1 \t\t\t\t\t\t\t\t\n\t \t\r\f\b\t\t\t\t\t\t\t\n  \t\t\t\t\t\t\t\t : 2]",
      u"[1,          \n\v2]",
      // Containers opened and closed inside a run of plain text, and what
      // may follow a closing bracket there.
      u"{\"a\":[1,{\"b\":[]},{}],\"c\":{\"d\":{'e':null}} , \"f\":[[1] ,[2]/*x*/]}",
      u"[[1,2] x]",
      u"{\"a\":{\"b\":1} \"c\":2}",
      u"{\"a\":{\"b\":1,},'c':[1,],}",
      u"[{\"a\":[{}],\"b\":{\"c\":[[\"d\\n\"]]}}]",
      // Escapes read at once: U+0000 ends a name but not a value; "\x", an
      // escaped tab, a bad hex digit.
      u"{\"n\\u0000cut\":\"v\\u0000kept\", 'x\\'':\"\\x41\\/\\q\\\t|\\uD83D\\ude00\"}",
      u"[\"caf\\u00e9 0123456789\", \"bad\\u00g1\"]",
      // Around the nesting limit, where containers are no longer read at once.
      u"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[{\"k\":[\"s\",{\"n\":[1]}]}]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
      u"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[{\"k\":[\"s\",[]]}]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
  };
  for (const char16_t* text : texts)
    for (bool strict : {false, true}) {
      const std::u16string whole = text;
      const Reading expected = ReadInPieces(whole, whole.size(), strict);
      for (size_t piece = 1; piece <= 7; ++piece) {
        const Reading got = ReadInPieces(whole, piece, strict);
        EXPECT_EQ(got.err, expected.err) << Ascii(whole) << " in pieces of " << piece;
        EXPECT_EQ(got.written, expected.written) << Ascii(whole) << " in pieces of " << piece;
        EXPECT_EQ(got.line, expected.line) << Ascii(whole) << " in pieces of " << piece;
        EXPECT_EQ(got.col, expected.col) << Ascii(whole) << " in pieces of " << piece;
      }
    }
}

// All the units of a literal, a U+0000 inside it too.
template <size_t N>
std::u16string Units(const char16_t (&literal)[N]) {
  return std::u16string(literal, N - 1);
}

// A string's text is scanned in blocks up to its known end; a bare pointer's
// one unit at a time. Both stop at the first U+0000, wherever it falls.
TEST(JsonReaderPieces, StringAndBarePointerReadAlike) {
  const std::u16string texts[] = {
      u"[\"0123456789abcdefghijk\",                   true]",
      Units(u"[\"0123456789\0abcdefghijk\"]"),
      Units(u"[1,              \0          2]"),
      u"{'0123456789': \"\t0123456789\r\"}",
  };
  for (const std::u16string& text : texts)
    for (bool strict : {false, true}) {
      const IJsonObject fromString = TJsonObject::ParseString(text, strict, false);
      const IJsonObject fromPointer = TJsonObject::ParseString(text.c_str(), strict, false);
      EXPECT_EQ(Written(fromString), Written(fromPointer)) << Ascii(text);
    }
}

}  // namespace
