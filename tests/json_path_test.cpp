// Member operations by path: plain names on every kind of value, compound
// steps ('.', '[' ']', '(' ')'), creation, replacement and deletion, the
// nesting limit of index steps, and paths that must fail without harm.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <quorlin/jsonobject.h>
#include "json_written.h"

namespace {

// The methods of the test documents: the sum of the arguments, This itself,
// and nothing at all.
void Sum(const IJsonObject&, const IJsonObject& Params, IJsonObject& Result) {
  int64_t total = 0;
  if (Params && Params->AsArray()) {
    for (int32_t i = 0; i < Params->AsArray()->Length(); ++i) total += Params->AsArray()->GetI(i);
  } else if (Params) {
    total = Params->AsInteger();
  }
  Result = IJsonObject(new TJsonObject(total));
}

void Me(const IJsonObject& This, const IJsonObject&, IJsonObject& Result) { Result = This; }

void None(const IJsonObject&, const IJsonObject&, IJsonObject&) {}

// A test document from JSON text: the members named "sum", "me" and "none"
// become those methods, and the text "<sum>" is the method value itself.
IJsonObject Document(const std::u16string& text) {
  if (text == u"<sum>") return IJsonObject(new TJsonObject(Sum));
  const IJsonObject doc = JsonFromText(text);
  const std::pair<const char16_t*, TJsonMethod> methods[] = {
      {u"sum", Sum}, {u"me", Me}, {u"none", None}};
  for (const auto& [name, method] : methods)
    if (doc && doc->IsType(stObject) && doc->AsObject()->Exists(name)) doc->PutM(name, method);
  return doc;
}

enum Op {
  kGet,         // GetO(path)
  kGetN,        // GetN(path)
  kPutS,        // PutS(path, arg)
  kPutO,        // PutO(path, value read from arg)
  kPutNoCreate, // a put of the text arg without foCreatePath, result visible
  kPutAndTell,  // PutS's own reading, result visible
  kDelete,      // Delete(path)
  kForceArray,  // ForcePath(path, stArray)
  kCall,        // call(path, value read from arg)
  kGetA,        // GetA(path), as the array's length or nil
};

// Nested index steps on {"a":[0]}: a[a[...a[0]...]].
std::u16string NestedIndexes(int levels) {
  std::u16string path;
  for (int i = 0; i < levels; ++i) path += u"a[";
  return path + u"0" + std::u16string(levels, u']');
}

struct PathCase {
  std::u16string doc;   // this value, as JSON text
  Op op;
  std::u16string path;
  std::u16string arg;
  const char* result;   // written result, "nil", or nullptr for operations without one
  const char16_t* after;  // the document afterwards, as JSON text; nullptr: unchanged
};

std::optional<IJsonObject> Apply(TJsonObject& self, const PathCase& c) {
  const TJsonText path(c.path);
  switch (c.op) {
    case kGet: return self.GetO(path);
    case kGetN: return self.GetN(path);
    case kPutS: self.PutS(path, c.arg); return std::nullopt;
    case kPutO: self.PutO(path, JsonFromText(c.arg)); return std::nullopt;
    case kPutNoCreate:
      return TJsonObject::ParseString(path, true, false, IJsonObject(&self), {foPutValue},
                                      IJsonObject(new TJsonObject(c.arg)));
    case kPutAndTell:
      return TJsonObject::ParseString(path, true, false, IJsonObject(&self),
                                      {foCreatePath, foPutValue},
                                      IJsonObject(new TJsonObject(c.arg)));
    case kDelete: return self.Delete(path);
    case kForceArray: return self.ForcePath(path, stArray);
    case kCall: return self.call(path, JsonFromText(c.arg));
    case kGetA: {
      const TJsonArray* array = self.GetA(path);
      return array ? IJsonObject(new TJsonObject(int64_t{array->Length()})) : nullptr;
    }
  }
  return std::nullopt;
}

TEST(JsonPath, OperationsOnDocuments) {
  const std::u16string longName(1 << 20, u'n');
  const PathCase cases[] = {
      // Plain names on every kind of value.
      {u"{\"Domain\":\"d\"}", kGet, u"Domain", u"", R"("d")", nullptr},
      {u"{}", kGet, u"Domain", u"", "nil", nullptr},
      {u"[1,2]", kGet, u"Domain", u"", "nil", nullptr},
      {u"\"s\"", kGet, u"Domain", u"", "nil", nullptr},
      {u"12", kGet, u"Domain", u"", "nil", nullptr},
      {u"true", kGet, u"Domain", u"", "nil", nullptr},
      {u"null", kGet, u"Domain", u"", "nil", nullptr},
      {u"{\"\":1}", kGet, u"", u"", "1", nullptr},
      {u"{}", kGetN, u"name", u"", "null", nullptr},
      {u"{}", kPutS, u"domain", u"a", nullptr, u"{\"domain\":\"a\"}"},
      {u"{\"name\":\"x\",\"b\":1}", kPutS, u"name", u"y", nullptr, u"{\"name\":\"y\",\"b\":1}"},
      {u"[1]", kPutS, u"name", u"y", nullptr, u"[1,\"y\"]"},  // a name on an array appends
      {u"\"s\"", kPutS, u"name", u"y", nullptr, nullptr},
      {u"{\"a\":1,\"b\":2}", kDelete, u"a", u"", "1", u"{\"b\":2}"},
      {u"{\"b\":2}", kDelete, u"a", u"", "nil", nullptr},
      {u"{}", kPutO, u"x", u"[1,{}]", nullptr, u"{\"x\":[1,{}]}"},
      // Dotted steps, with and without creation.
      {u"{}", kPutS, u"a.b", u"x", nullptr, u"{\"a\":{\"b\":\"x\"}}"},
      {u"{}", kGet, u"a.b", u"", "nil", nullptr},
      {u"{}", kPutNoCreate, u"a.b", u"x", "nil", nullptr},
      {u"{\"a\":{}}", kPutNoCreate, u"a.b", u"x", R"("x")", u"{\"a\":{\"b\":\"x\"}}"},
      {u"{\"a\":1}", kPutS, u"a.b", u"x", nullptr, nullptr},
      {u"{\"a\":{\"b\":{\"c\":3}}}", kGet, u"a.b.c", u"", "3", nullptr},
      {u"{}", kPutS, u"a[0].b", u"x", nullptr, u"{\"a\":[{\"b\":\"x\"}]}"},
      // Index steps.
      {u"{\"a\":[5,6]}", kGet, u"a[1]", u"", "6", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[]", u"", "6", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[2]", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[-1]", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[1.5]", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[99999999999]", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kPutO, u"a[]", u"7", nullptr, u"{\"a\":[5,6,7]}"},
      {u"{\"a\":[5,6]}", kPutS, u"a[0]", u"x", nullptr, u"{\"a\":[\"x\",6]}"},
      {u"{\"a\":[5,6]}", kPutS, u"a[3]", u"x", nullptr, u"{\"a\":[5,6,null,\"x\"]}"},
      {u"{\"a\":[5,6]}", kDelete, u"a[0]", u"", "5", u"{\"a\":[6]}"},
      {u"{\"a\":\"s\"}", kGet, u"a[0]", u"", "nil", nullptr},
      // An index may itself be a path; it never receives the put.
      {u"{\"a\":[5,6],\"b\":1}", kGet, u"a[b]", u"", "6", nullptr},
      {u"{\"a\":[5,6],\"b\":1}", kPutS, u"a[b]", u"x", nullptr, u"{\"a\":[5,\"x\"],\"b\":1}"},
      {u"{\"a\":[5,6]}", kGet, u"a[c]", u"", "nil", nullptr},  // names nothing: no element
      // A leading digit: a member name on an object, an index on an array,
      // a number elsewhere; literals name nothing.
      {u"{\"1\":\"one\"}", kGet, u"1", u"", R"("one")", nullptr},
      {u"[5,6]", kGet, u"1", u"", "6", nullptr},
      {u"[5,6]", kPutS, u"0", u"x", nullptr, u"[\"x\",6]"},
      {u"[5,6]", kDelete, u"0", u"", "5", u"[6]"},
      {u"\"s\"", kGet, u"1", u"", "1", nullptr},
      {u"{}", kGet, u"1", u"", "nil", nullptr},
      {u"{}", kGet, u"true", u"", "true", nullptr},
      {u"[]", kGet, u"true", u"", "true", nullptr},
      {u"{\"nullable\":1}", kGet, u"nullable", u"", "1", nullptr},
      {u"{}", kPutS, u"null", u"x", nullptr, nullptr},
      // Text after the first step: the put stores, but reports nothing.
      {u"{}", kPutAndTell, u"a b", u"x", "nil", u"{\"a\":\"x\"}"},
      {u"{}", kPutAndTell, u"a", u"x", R"("x")", u"{\"a\":\"x\"}"},
      {u"{\"a\":1}", kGet, u"a b", u"", "1", nullptr},
      {u"{}", kForceArray, u"x", u"", "[]", u"{\"x\":[]}"},
      {u"{\"a\":[5,6]}", kGetA, u"a", u"", "2", nullptr},
      {u"{\"a\":[5,6]}", kGetA, u"[1,2,3]", u"", "nil", nullptr},  // would not outlive the call
      // On an array a name before '.' runs on into the next name.
      {u"[{\"ab\":1}]", kGet, u"a.b", u"", "1", nullptr},
      {u"[]", kPutS, u"a.b", u"x", nullptr, u"[{\"ab\":\"x\"}]"},
      {u"{\"x\":1}", kForceArray, u"x", u"", "1", nullptr},
      // Calls of method values (members "sum" and "me"; methods are not written).
      {u"{\"sum\":0}", kGet, u"sum(1)", u"", "1", nullptr},
      {u"{\"sum\":0}", kGet, u"sum(1, 2, 3)", u"", "6", nullptr},
      {u"{\"sum\":0}", kGet, u"sum()", u"", "0", nullptr},
      {u"{\"sum\":0,\"k\":4}", kGet, u"sum(k, sum(2,3))", u"", "9", nullptr},
      {u"{\"me\":0,\"k\":3}", kGet, u"me().k", u"", "3", nullptr},
      {u"{\"sum\":0}", kCall, u"sum", u"[4,5]", "9", nullptr},
      {u"{\"sum\":0}", kGet, u"sum(1", u"", "nil", nullptr},
      {u"{\"sum\":0}", kGet, u"nope(1)", u"", "nil", nullptr},
      {u"{\"sum\":0}", kPutAndTell, u"sum(1,2)", u"x", "nil", nullptr},
      // '(' on a method value itself is skipped as in JSON text: "(1)" reads 1.
      {u"<sum>", kGet, u"(1)", u"", "1", nullptr},
      // A call that yields nothing has no place for an array made by '['.
      {u"{\"none\":0}", kPutS, u"none()[0]", u"x", nullptr, nullptr},
      {u"{\"none\":0}", kGet, u"none()", u"", "nil", nullptr},
      // Several arguments leave the put acting again after the call.
      {u"{\"a\":[5,6],\"sum\":0}", kPutS, u"a[sum(1,0)]", u"x", nullptr, u"{\"a\":[5,\"x\"]}"},
      // A path that ends several steps puts the value at the first only (the
      // later ones only create); "[q, q[]]" would otherwise append the array
      // to itself.
      {u"{}", kPutO, u"[q, q[]]", u"[4,5]", nullptr, u"{\"q\":[4,5]}"},
      {u"{}", kPutS, u"[a, b]", u"x", nullptr, u"{\"a\":\"x\",\"b\":null}"},
      // Index steps nest up to the reader's 32 levels.
      {u"{\"a\":[0]}", kGet, NestedIndexes(31), u"", "0", nullptr},
      {u"{\"a\":[0]}", kGet, NestedIndexes(32), u"", "nil", nullptr},
      // A failing put keeps what it created on the way.
      {u"{}", kPutS, u"a.b(1)", u"x", nullptr, u"{\"a\":{}}"},
      // Unbalanced and runaway paths end with nil and harm nothing.
      {u"{\"a\":[5,6]}", kGet, u"a[", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[0", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a[[[", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a(", u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kGet, u"a)", u"", "[5,6]", nullptr},
      {u"{\"a\":[5,6]}", kPutS, u"a[0", u"x", nullptr, nullptr},
      {u"{\"a\":[5,6]}", kPutS, u"]]]", u"x", nullptr, u"{\"a\":[5,6],\"\":\"x\"}"},
      {u"{\"a\":[5,6]}", kGet, std::u16string(10000, u'['), u"", "nil", nullptr},
      {u"{\"a\":[5,6]}", kPutS, std::u16string(10000, u'['), u"x", nullptr, nullptr},
      {u"{}", kPutS, longName, u"x", nullptr, nullptr /* checked below */},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(Ascii(c.doc) + " " + std::to_string(c.op) + " " + Ascii(c.path.substr(0, 80)));
    const IJsonObject self = Document(c.doc);
    ASSERT_TRUE(self);

    const std::optional<IJsonObject> result = Apply(*self, c);
    if (c.result) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(Written(*result), c.result);
    }
    if (c.path == longName) {
      EXPECT_EQ(self->AsObject()->count(), 1);
      EXPECT_EQ(self->GetS(c.path), u"x");
      continue;
    }
    const std::u16string after = c.after ? std::u16string(c.after) : c.doc;
    EXPECT_EQ(Written(self), Written(Document(after)));
  }
}

}  // namespace
