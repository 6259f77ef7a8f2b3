// Tests of the stream writer: the punctuation it puts between the pieces a
// caller gives, names in the caller's order, escapes as WriteTo makes them,
// the same text into the buffer and into a byte sink, and a failing sink.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

#include "json_written.h"

namespace {

// The TJsonObject constructor overload picks the kind from the datum; passing stArray gives an
// empty array, which is written as "[]".
template <class T>
IJsonObject Value(T datum) {
  return IJsonObject(new TJsonObject(datum));
}

using Script = std::function<void(TJsonStreamWriter&)>;

// script drives the writer, escape goes to the writer's constructor, and expected is the exact
// UTF-16 text.
struct Case {
  const char* what;
  Script script;
  bool escape;
  std::u16string expected;
};

// An object whose name and value need escapes.
const Script kQuotedNameAndValue = [](TJsonStreamWriter& w) {
  w.BeginObject();
  w.Name(u"q\"\u00e9");
  w.Value(*Value(u"\t\u20ac"));
  w.EndObject();
};

// Built once and returned by reference, so both tests run the same scripts.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"empty array", [](TJsonStreamWriter& w) { w.BeginArray(); w.EndArray(); }, true, u"[]"},
      {"elements of every kind",
       [](TJsonStreamWriter& w) {
         w.BeginArray();
         w.Value(*Value(int64_t{1}));
         w.Value(*Value(u"two"));
         w.Value(*JsonFromText(u"{\"a\":[true,null]}"));
         w.Value(*Value(stArray));
         w.EndArray();
       },
       true, u"[1,\"two\",{\"a\":[true,null]},[]]"},
      {"names in the caller's order, not hash order",
       [](TJsonStreamWriter& w) {
         w.BeginObject();
         for (const char16_t* name : {u"z", u"a", u"m"}) {
           w.Name(name);
           w.Value(*Value(int64_t{0}));
         }
         w.EndObject();
       },
       true, u"{\"z\":0,\"a\":0,\"m\":0}"},
      {"an array member between members, nested containers",
       [](TJsonStreamWriter& w) {
         w.BeginObject();
         w.Name(u"cookies");
         w.BeginArray();
         w.Value(*Value(int64_t{1}));
         w.BeginArray();
         w.EndArray();
         w.BeginObject();
         w.EndObject();
         w.EndArray();
         w.Name(u"origins");
         w.BeginArray();
         w.EndArray();
         w.EndObject();
       },
       true, u"{\"cookies\":[1,[],{}],\"origins\":[]}"},
      {"names and values escaped", kQuotedNameAndValue, true, u"{\"q\\\"\\u00e9\":\"\\t\\u20ac\"}"},
      {"without escapes, characters and controls kept", kQuotedNameAndValue, false, u"{\"q\\\"\u00e9\":\"\t\u20ac\"}"},
      {"a lone value", [](TJsonStreamWriter& w) { w.Value(*Value(2.5)); }, true, u"2.5"},
  };
  return cases;
}

TEST(JsonStreamWriter, WritesThePunctuationBetweenThePieces) {
  for (const Case& c : Cases()) {
    TJsonWriterString buffer;
    TJsonStreamWriter writer(buffer, c.escape);
    c.script(writer);
    // The ASCII form gives a readable message; the next check compares exact units, because the
    // case without escapes writes é and € raw.
    EXPECT_EQ(Ascii(buffer.GetString()), Ascii(c.expected)) << c.what;
    EXPECT_TRUE(buffer.GetString() == c.expected) << c.what;
  }
}

TEST(JsonStreamWriter, ASinkGetsTheTextTheBufferGets) {
  for (const Case& c : Cases()) {
    TJsonMemoryStream stream;
    TJsonUnicodeWriterStream sink(stream);
    TJsonStreamWriter writer(sink, c.escape);
    c.script(writer);
    const std::string& bytes = stream.Bytes();
    // The byte count halved gives the number of units; reading the bytes as char16_t expects the
    // sink to store each unit in native byte order.
    const std::u16string text(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_TRUE(text == c.expected) << c.what;
  }
}

// A sink that refuses everything.
class FailingSink : public TJsonWriter {
 public:
  using TJsonWriter::Append;
  // Every write fails, so each writer call must hand back a negative result even after earlier
  // calls have failed.
  int32_t Append(const char16_t*, int32_t) override { return -1; }
  void Reset() override {}
};

TEST(JsonStreamWriter, EveryPieceReportsAFailingSink) {
  FailingSink sink;
  TJsonStreamWriter writer(sink);
  EXPECT_LT(writer.BeginObject(), 0);
  EXPECT_LT(writer.Name(u"a"), 0);
  EXPECT_LT(writer.BeginArray(), 0);
  EXPECT_LT(writer.Value(*Value(int64_t{1})), 0);
  EXPECT_LT(writer.Value(*Value(u"text")), 0);  // after a comma that failed
  EXPECT_LT(writer.EndArray(), 0);
  EXPECT_LT(writer.EndObject(), 0);
}

}  // namespace
