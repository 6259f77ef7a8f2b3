// Member operations by plain name take a direct way to the member table or
// array; every other path goes through the reader. Each case here runs one
// operation both ways on two equal documents: the member operation itself,
// and the reader run through ParseString with that operation's arguments.
// Results, their reference counts and the documents afterwards must agree.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <quorlin/jsonobject.h>
#include "json_written.h"

namespace {

const std::u16string kLongName(5000, u'n');  // far beyond the token buffer's inline room

// Stands for any method value: a name step on one calls it.
void Seven(const IJsonObject&, const IJsonObject&, IJsonObject& Result) {
  Result = IJsonObject(new TJsonObject(int64_t{7}));
}

// Documents of every kind ("<method>" is a method value); the object holds
// names that plain paths may reach, a member without value (a hole) and a
// long name.
IJsonObject Document(const std::u16string& text) {
  if (text == u"<method>") return IJsonObject(new TJsonObject(Seven));
  IJsonObject doc = JsonFromText(text);
  if (doc->IsType(stObject)) {
    doc->AsObject()->PutO(u"hole", nullptr);
    doc->AsObject()->PutI(kLongName, 8);
  }
  return doc;
}

struct Operation {
  const char* label;
  // The member operation; nil for those that return nothing.
  std::function<IJsonObject(TJsonObject&, const std::u16string&)> member;
  // The same operation as a run of the reader.
  std::function<IJsonObject(const IJsonObject&, const std::u16string&)> reader;
};

IJsonObject Text() { return IJsonObject(new TJsonObject(TJsonString(u"v"))); }

const Operation kOperations[] = {
    {"GetO", [](TJsonObject& o, const std::u16string& p) { return o.GetO(p); },
     [](const IJsonObject& o, const std::u16string& p) {
       return TJsonObject::ParseString(p, false, true, o);
     }},
    {"PutS",
     [](TJsonObject& o, const std::u16string& p) {
       o.PutS(p, u"v");
       return IJsonObject();
     },
     [](const IJsonObject& o, const std::u16string& p) {
       TJsonObject::ParseString(p, true, false, o, {foCreatePath, foPutValue}, Text());
       return IJsonObject();
     }},
    {"PutO nil",
     [](TJsonObject& o, const std::u16string& p) {
       o.PutO(p, nullptr);
       return IJsonObject();
     },
     [](const IJsonObject& o, const std::u16string& p) {
       TJsonObject::ParseString(p, true, false, o, {foCreatePath, foPutValue}, nullptr);
       return IJsonObject();
     }},
    {"PutN",
     [](TJsonObject& o, const std::u16string& p) {
       o.PutN(p, nullptr);
       return IJsonObject();
     },
     [](const IJsonObject& o, const std::u16string& p) {
       TJsonObject::ParseString(p, false, true, o, {foCreatePath, foPutValue},
                                IJsonObject(new TJsonObject(stNull)));
       return IJsonObject();
     }},
    {"ForcePath", [](TJsonObject& o, const std::u16string& p) { return o.ForcePath(p, stArray); },
     [](const IJsonObject& o, const std::u16string& p) {
       return TJsonObject::ParseString(p, false, true, o, {foCreatePath}, nullptr, stArray);
     }},
    {"Delete", [](TJsonObject& o, const std::u16string& p) { return o.Delete(p); },
     [](const IJsonObject& o, const std::u16string& p) {
       return TJsonObject::ParseString(p, false, true, o, {foDelete});
     }},
};

// A value as its text and its count, so that a result that the direct way
// copied, leaked or failed to hold shows up.
std::string Shown(const IJsonObject& value) {
  return value ? Written(value) + " #" + std::to_string(value->RefCount()) : "nil";
}

TEST(JsonPlainName, DirectWayMatchesTheReader) {
  const std::u16string documents[] = {
      u"{\"name\":\"x\",\"1\":1,\"\":0,\"nullable\":2,\"true\":3,\"null5\":4,\"\u00e9\":5,"
      u"\"\u540d\u5b57\":6,\"a\\\\b\":7,\"+1\":9}",
      u"{}", u"[5,6]", u"[]", u"\"s\"", u"12", u"1.5", u"true", u"null", u"<method>"};
  const std::u16string names[] = {
      u"name", u"missing", u"hole", kLongName, std::u16string(40, u'x'),
      // Digits: a name on an object, an index on an array, a number elsewhere.
      u"1", u"0", u"12x", u"1e5", u"-1", u"+1",
      // Literals, and words that only begin like one.
      u"true", u"false", u"null", u"null5", u"true-", u"false\\", u"null\u00e9", u"nullable",
      u"null\u4e2d", u"true_x", u"Null", u"TRUE", u"t", u"fals", u"nul",
      // Other first and inner characters.
      u"", u"\u00e9", u"\u540d\u5b57", u"\ufeffa", u"a\\b", u"a/b", u"/x", u"'q", u"x'y",
      u"\u000bv", u"a b", u" name", u"name ", u"a.b", u"a[0]", u"[]"};
  for (const std::u16string& document : documents) {
    for (const std::u16string& name : names) {
      for (const Operation& operation : kOperations) {
        SCOPED_TRACE(Ascii(document) + " " + operation.label + " " + Ascii(name.substr(0, 40)));
        const IJsonObject direct = Document(document);
        const IJsonObject reader = Document(document);
        const IJsonObject directResult = operation.member(*direct, name);
        const IJsonObject readerResult = operation.reader(reader, name);
        EXPECT_EQ(Shown(directResult), Shown(readerResult));
        EXPECT_EQ(Written(direct), Written(reader));
        if (direct->IsType(stObject)) {
          EXPECT_EQ(direct->AsObject()->count(), reader->AsObject()->count());
          EXPECT_EQ(direct->AsObject()->Exists(u"hole"), reader->AsObject()->Exists(u"hole"));
        }
      }
    }
  }
}

// A put by name replaces the member's value where it stands: the member
// table keeps one entry, and the earlier value is released.
TEST(JsonPlainName, PutReplacesAndReleases) {
  const IJsonObject doc = JsonFromText(u"{\"a\":1,\"b\":2}");
  const IJsonObject old = doc->GetO(u"a");
  ASSERT_EQ(old->RefCount(), 2);
  const IJsonObject value = JsonFromText(u"[1]");
  doc->PutO(u"a", value);
  EXPECT_EQ(old->RefCount(), 1);
  EXPECT_EQ(doc->GetO(u"a"), value);
  EXPECT_EQ(doc->AsObject()->count(), 2);
  doc->PutO(u"a", value);  // putting the value a member already holds
  EXPECT_EQ(value->RefCount(), 2);
  EXPECT_EQ(Written(doc), Written(JsonFromText(u"{\"a\":[1],\"b\":2}")));
}

}  // namespace
