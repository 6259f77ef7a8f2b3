// Tests of the element reader: which elements it yields from which documents,
// its final status, and that a long document is yielded while it is still
// being read, each element exactly once, across the pieces it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

#include "json_written.h"

namespace {

struct Read {
  std::vector<std::string> elements;
  TJsonElementsStatus status;
};

Read ReadAll(std::u16string_view text, std::u16string_view member) {
  TJsonElementReader reader(text, member);
  Read read;
  for (IJsonObject element; reader.Next(element);) read.elements.push_back(Written(element));
  read.status = reader.Status();
  return read;
}

TEST(JsonElementReader, YieldsTheArraysElementsOrTheWholeValue) {
  struct Case {
    std::u16string text;
    std::u16string member;
    std::vector<std::string> elements;
    TJsonElementsStatus status;
  };
  const Case cases[] = {
      {u"[1,{\"a\":2},\"x\",[]]", u"", {"1", "{\"a\":2}", "\"x\"", "[]"}, esDone},
      {u" [ ] ", u"", {}, esDone},
      {u"[1,null,2]", u"", {"1", "null", "2"}, esDone},
      {u"{\"cookies\":[1,2],\"origins\":[]}", u"cookies", {"1", "2"}, esDone},
      {u"{\"origins\":[3],\"cookies\":[1]}", u"cookies", {"1"}, esDone},
      // Without the member asked for, or with it not an array, the object is
      // the one element.
      {u"{\"cookies\":[1]}", u"", {"{\"cookies\":[1]}"}, esWhole},
      {u"{\"cookies\":1}", u"cookies", {"{\"cookies\":1}"}, esWhole},
      {u"{\"a\":{\"cookies\":[1]}}", u"cookies", {"{\"a\":{\"cookies\":[1]}}"}, esWhole},
      {u"12", u"", {"12"}, esWhole},
      {u"plain text", u"", {"\"plain text\""}, esWhole},
      {u"", u"", {"\"\""}, esWhole},  // the lenient reader reads no text as ""
      {u"{\"a\":", u"cookies", {}, esFailed},
      {u"[1,[2", u"", {"1"}, esFailed},  // what was complete came before the failure
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(c.text, c.member);
    EXPECT_EQ(read.elements, c.elements) << Ascii(c.text);
    EXPECT_EQ(read.status, c.status) << Ascii(c.text);
  }
}

// A document of `count` elements, {"n":i}, as the array or as its "cookies"
// member, much longer than a piece.
std::u16string LongDocument(int count, bool member) {
  std::u16string text = member ? u"{\"origins\":[],\"cookies\":[" : u"[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += u',';
    for (char c : "{\"n\":" + std::to_string(i) + "}") text += static_cast<char16_t>(c);
  }
  text += member ? u"]}" : u"]";
  return text;
}

TEST(JsonElementReader, YieldsALongDocumentWhileReadingIt) {
  constexpr int kCount = 100000;
  for (const bool member : {false, true}) {
    const std::u16string text = LongDocument(kCount, member);
    TJsonElementReader reader(text, u"cookies");
    IJsonObject element;
    ASSERT_TRUE(reader.Next(element));
    EXPECT_EQ(reader.Status(), esReading) << "member " << member;
    int count = 1;
    for (; reader.Next(element); ++count) ASSERT_EQ(element->GetI(u"n"), count);
    EXPECT_EQ(count, kCount) << "member " << member;
    EXPECT_EQ(reader.Status(), esDone) << "member " << member;
  }
}

}  // namespace
