// Tests of the value operations: Clone, Merge (value and text), Compare (value
// and text), Format templates and calls of method values through a path,
// including trees that contain themselves and chains too deep for recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

// T picks the TJsonObject constructor. A kind constant such as stObject, stArray or stNull gives
// an empty value of that kind, as the tests below use it. An int64_t, double, bool, Currency or
// text gives a scalar.
template <class T>
IJsonObject Value(T datum) {
  return IJsonObject(new TJsonObject(datum));
}
IJsonObject Object() { return Value(stObject); }

// The handle is returned even when reading fails, so the test goes on after the non-fatal failure
// is recorded.
IJsonObject Read(const char16_t* text) {
  IJsonObject value = JsonFromText(text);
  EXPECT_TRUE(value) << "unreadable test text";
  return value;
}

// The compact JSON text of a value (ASCII in these tests), or "nil".
std::string Text(const IJsonObject& value) {
  // A nil handle has no text, so it prints as "nil"; tests can then compare a missing result by
  // text like any other.
  if (!value) return "nil";
  const TJsonString text = value->AsJSon();
  // Copying element by element keeps only the low byte of each UTF-16 unit, which is why this and
  // Narrow are used only on ASCII texts.
  return std::string(text.begin(), text.end());
}

std::string Narrow(const TJsonString& text) { return std::string(text.begin(), text.end()); }

// Every value of an acyclic tree, the root included.
void CollectValues(const TJsonObject* value, std::unordered_set<const TJsonObject*>& into) {
  // Empty array slots and members stored without a value come back as null pointers. They are
  // skipped, so they are not counted as values.
  if (!value) return;
  into.insert(value);
  // The set holds distinct pointers, so two trees with equal text can be told apart by identity: a
  // copy must add the same count and share none.
  if (const TJsonArray* elements = value->AsArray())
    for (int32_t i = 0; i < elements->Length(); ++i) CollectValues(elements->Item(i), into);
  if (const TJsonTableString* members = value->AsObject()) {
    // The walker has no current entry until the first MoveNext. Current()->Ptr() is the member's
    // value, which may be null.
    TJsonAvlIterator walk(*members);
    while (walk.MoveNext()) CollectValues(walk.Current()->Ptr(), into);
  }
}

// A chain of `depth` objects, each holding the next under "n"; the innermost
// holds the integer 7 under "leaf".
IJsonObject DeepChain(int depth) {
  IJsonObject root = Object();
  // The raw pointer stays valid after `next` goes out of scope, because the parent's "n" member
  // holds a count on it.
  TJsonObject* at = root.get();
  // Built in a loop, not by recursion, so any depth can be made. For depth 3: root.n.n holds leaf
  // 7; for depth 1, the root itself holds it.
  for (int i = 1; i < depth; ++i) {
    IJsonObject next = Object();
    at->AsObject()->PutO(u"n", next);
    at = next.get();
  }
  at->AsObject()->PutI(u"leaf", 7);
  return root;
}

// The depth of a chain made by DeepChain, and the value at its end.
int ChainDepth(const IJsonObject& root, int64_t& leaf) {
  int depth = 0;
  // The loop stops when GetO finds no "n". Each level overwrites `leaf`, so the innermost level's
  // value is the one left.
  for (IJsonObject at = root; at; at = at->AsObject()->GetO(u"n")) {
    ++depth;
    leaf = at->AsObject()->GetI(u"leaf");
  }
  return depth;
}

// ---------------------------------------------------------------------------
// Clone

TEST(CloneTest, CopyPrintsTheSameAndSharesNothing) {
  const char16_t* cases[] = {
      u"null", u"true", u"1.5", u"-42", u"\"text\"", u"{}", u"[]",
      u"{\"a\":1,\"b\":[true,\"x\"]}",
      u"[1,[2,[3,{\"d\":{\"e\":null}}]],{},\"s\"]",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(Narrow(text));
    const IJsonObject source = Read(text);
    // Each copy must print the same, be of the same kind, and have as many distinct values as the
    // source, none of them the source's own.
    const IJsonObject copy = source->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(Text(copy), Text(source));
    EXPECT_EQ(copy->DataType(), source->DataType());
    std::unordered_set<const TJsonObject*> sourceValues, copyValues;
    CollectValues(source.get(), sourceValues);
    CollectValues(copy.get(), copyValues);
    EXPECT_EQ(copyValues.size(), sourceValues.size());
    for (const TJsonObject* value : copyValues) EXPECT_FALSE(sourceValues.count(value));
  }
}

TEST(CloneTest, ChangingTheCopyLeavesTheSourceAlone) {
  const IJsonObject source = Read(u"{\"a\":1,\"b\":[true,\"x\"]}");
  int marker = 0;
  // The marker shows that the data pointer set on the source is not carried over to the copy.
  source->SetDataPtr(&marker);
  const IJsonObject copy = source->Clone();
  copy->AsObject()->GetO(u"b")->AsArray()->Add(int64_t{3});
  copy->AsObject()->PutI(u"a", 2);
  // The source is compared with a fresh read of its text rather than a literal, so member order in
  // the printed form does not matter.
  EXPECT_EQ(Text(source), Text(Read(u"{\"a\":1,\"b\":[true,\"x\"]}")));
  EXPECT_EQ(copy->DataPtr(), nullptr);
}

TEST(CloneTest, KeepsKindsEmptySlotsAndMembersWithoutValue) {
  // The lambda captures nothing, so unary + turns it into a plain function pointer that PutM can
  // store and GetM can return for comparison.
  static auto nop = [](const IJsonObject&, const IJsonObject&, IJsonObject&) {};
  const IJsonObject source = Object();
  source->AsObject()->PutO(u"none", nullptr);
  // The compare test below labels Currency{15000} as 1.5.
  source->AsObject()->PutC(u"money", Currency{15000});
  source->AsObject()->PutM(u"method", +nop);
  const IJsonObject array = Value(stArray);
  // Putting at index 3 of an empty array makes its length 4, with slots 0 to 2 left null.
  array->AsArray()->PutO(3, Value(int64_t{9}));  // slots 0 to 2 empty
  source->AsObject()->PutO(u"holes", array);

  const IJsonObject copy = source->Clone();
  const TJsonTableString& members = *copy->AsObject();
  EXPECT_TRUE(members.Exists(u"none"));
  EXPECT_FALSE(members.GetO(u"none"));
  EXPECT_EQ(members.GetO(u"money")->DataType(), stCurrency);
  EXPECT_EQ(members.GetC(u"money"), Currency{15000});
  EXPECT_EQ(members.GetM(u"method"), +nop);
  const TJsonArray& holes = *members.GetO(u"holes")->AsArray();
  ASSERT_EQ(holes.Length(), 4);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(holes.Item(i), nullptr);
  EXPECT_EQ(holes.GetI(3), 9);
  // Even the integer in slot 3 is a new value, not the source's.
  EXPECT_NE(holes.Item(3), array->AsArray()->Item(3));
}

// ---------------------------------------------------------------------------
// Merge

struct MergeCase {
  const char16_t* target;
  const char16_t* source;
  const char16_t* expected;
};

TEST(MergeTest, OverlaysValuesOfTheSameKindAndReplacesTheRest) {
  const MergeCase cases[] = {
      // Inner objects merge; a member of another kind is replaced by a copy.
      {u"{\"a\":{\"y\":2},\"b\":\"s\"}", u"{\"a\":{\"x\":1},\"b\":2}", u"{\"a\":{\"x\":1,\"y\":2},\"b\":2}"},
      // Elements overlay by index; those beyond the source's length stay.
      {u"[10,20,30]", u"[1,2]", u"[1,2,30]"},
      {u"[1]", u"[1,2,[3]]", u"[1,2,[3]]"},
      {u"[1,\"x\",{\"k\":1}]", u"[\"y\",2,{\"m\":2}]", u"[\"y\",2,{\"k\":1,\"m\":2}]"},
      {u"{\"a\":[1,{\"b\":1}]}", u"{\"a\":[2,{\"c\":3}],\"d\":[]}", u"{\"a\":[2,{\"b\":1,\"c\":3}],\"d\":[]}"},
      // Scalars of one kind take the source's datum; other kinds change nothing.
      {u"3", u"5", u"5"},
      {u"\"s\"", u"5", u"\"s\""},
      {u"\"a\"", u"\"b\"", u"\"b\""},
      {u"true", u"false", u"false"},
      {u"1.5", u"2.25", u"2.25"},
      {u"null", u"null", u"null"},
      {u"[1]", u"{\"a\":1}", u"[1]"},
      {u"{\"a\":1}", u"[1]", u"{\"a\":1}"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(Narrow(c.target) + " <- " + Narrow(c.source));
    for (bool reference : {false, true}) {
      // Merge changes its target, so each mode starts from a fresh read of the target text.
      const IJsonObject target = Read(c.target);
      target->Merge(Read(c.source), reference);
      EXPECT_EQ(Text(target), Text(Read(c.expected))) << "reference " << reference;
    }
  }
}

TEST(MergeTest, ReferenceSharesTopLevelValuesAndCopiesBelow) {
  const IJsonObject source = Read(u"{\"a\":{\"x\":{\"y\":1}},\"b\":[1],\"c\":{\"x\":{\"y\":1}}}");
  const IJsonObject target = Read(u"{\"c\":{\"z\":0}}");
  // In the reference mode, members missing from the target take the source's own handles. A member
  // merged into a value the target already has gets copies below it, as the checks show.
  target->Merge(source, true);
  const TJsonTableString& merged = *target->AsObject();
  // New top-level members are the source's own values.
  EXPECT_EQ(merged.GetO(u"a"), source->AsObject()->GetO(u"a"));
  EXPECT_EQ(merged.GetO(u"b"), source->AsObject()->GetO(u"b"));
  // A member merged into an existing value gets copies below it.
  const IJsonObject c = merged.GetO(u"c");
  EXPECT_NE(c, source->AsObject()->GetO(u"c"));
  EXPECT_NE(c->AsObject()->GetO(u"x"), source->AsObject()->GetO(u"c")->AsObject()->GetO(u"x"));
  EXPECT_EQ(Text(c), Text(Read(u"{\"x\":{\"y\":1},\"z\":0}")));

  const IJsonObject copied = Object();
  // The copying mode shares nothing: no value of the merged tree is one of the source's.
  copied->Merge(source, false);
  std::unordered_set<const TJsonObject*> sourceValues, copiedValues;
  CollectValues(source.get(), sourceValues);
  CollectValues(copied.get(), copiedValues);
  for (const TJsonObject* value : copiedValues) EXPECT_FALSE(sourceValues.count(value));
  EXPECT_EQ(Text(copied), Text(source));
}

TEST(MergeTest, SourceHolesAndMembersWithoutValueReplace) {
  const IJsonObject target = Read(u"{\"a\":1,\"b\":2}");
  const IJsonObject source = Object();
  // A member with no value in the source still replaces the target's value. The key stays and its
  // value becomes empty, while "b" is untouched.
  source->AsObject()->PutO(u"a", nullptr);
  target->Merge(source);
  EXPECT_TRUE(target->AsObject()->Exists(u"a"));
  EXPECT_FALSE(target->AsObject()->GetO(u"a"));
  EXPECT_EQ(target->AsObject()->GetI(u"b"), 2);

  const IJsonObject elements = Read(u"[1,2,3]");
  const IJsonObject holes = Value(stArray);
  holes->AsArray()->PutO(1, Value(int64_t{5}));  // slot 0 empty
  // Slot 0 of the source is empty, so the target's slot 0 is emptied; slot 2 lies beyond the
  // source's length and keeps 3.
  elements->Merge(holes);
  EXPECT_EQ(elements->AsArray()->Item(0), nullptr);
  EXPECT_EQ(elements->AsArray()->GetI(1), 5);
  EXPECT_EQ(elements->AsArray()->GetI(2), 3);
}

TEST(MergeTest, MergesText) {
  const IJsonObject object = Read(u"{\"b\":2}");
  // Text operands are read first. Unreadable text becomes a nil operand and leaves the target as
  // it was.
  object->Merge(u"{\"a\":1}");
  EXPECT_EQ(Text(object), Text(Read(u"{\"a\":1,\"b\":2}")));
  object->Merge(u"{\"a\":");  // unreadable: a nil operand
  EXPECT_EQ(Text(object), Text(Read(u"{\"a\":1,\"b\":2}")));

  const IJsonObject array = Read(u"[1]");
  // An object operand does not change an array target, as with value operands.
  array->Merge(u"{\"a\":1}");
  EXPECT_EQ(Text(array), "[1]");

  const IJsonObject null = Value(stNull);
  // A null target is not changed by unreadable text or by a nil handle.
  null->Merge(u"[1,");
  null->Merge(IJsonObject());
  EXPECT_EQ(null->DataType(), stNull);
}

// ---------------------------------------------------------------------------
// Cycles and deep trees

TEST(CycleTest, TreeThatContainsItselfIsNeitherClonedNorMerged) {
  const IJsonObject loop = Read(u"{\"k\":1,\"x\":{\"y\":[1,2]}}");
  // Here the cycle runs through two levels: loop.x.y[2] is loop. In `self` below, the array is its
  // own second element.
  loop->AsObject()->GetO(u"x")->AsObject()->GetO(u"y")->AsArray()->Add(loop);  // loop.x.y[2] = loop
  const IJsonObject self = Read(u"[0]");
  self->AsArray()->Add(self);

  for (const IJsonObject& cyclic : {loop, self}) {
    // On a cycle, Clone gives back nil. Processing() is checked so that the marks used to find the
    // cycle are known to be cleared on this failing path too.
    EXPECT_FALSE(cyclic->Clone());
    EXPECT_FALSE(cyclic->Processing());  // marks cleared on the way out

    // The target is of the same kind as the cycle, so an accepted merge would change it; both
    // modes must leave its text as it was.
    const IJsonObject target = cyclic->IsType(stObject) ? Read(u"{\"k\":2,\"z\":3}") : Read(u"[5,6,7]");
    const std::string before = Text(target);
    target->Merge(cyclic);
    target->Merge(cyclic, true);
    EXPECT_EQ(Text(target), before);
    EXPECT_FALSE(cyclic->Processing());

    cyclic->Merge(cyclic);  // a self-merge changes nothing, cycle or not
    // Both trees still hold two entries: loop has "k" and "x", and self has 0 and itself.
    EXPECT_EQ(cyclic->IsType(stObject) ? cyclic->AsObject()->count() : cyclic->AsArray()->Length(), 2);
    // Without this the values would hold counts on each other and never be freed.
    cyclic->Clear(true);  // breaks the cycle so that the values are freed
  }
}

TEST(CycleTest, SelfMergeAndSharedValuesAreNoCycle) {
  const IJsonObject value = Read(u"{\"a\":{\"b\":[1,\"x\",null]},\"c\":2.5}");
  const std::string before = Text(value);
  // Merging a value into itself, in either mode, leaves its text unchanged.
  value->Merge(value);
  value->Merge(value, true);
  EXPECT_EQ(Text(value), before);

  // The same value twice in one tree is copied twice, not taken for a cycle.
  const IJsonObject shared = Read(u"{\"v\":1}");
  const IJsonObject twice = Value(stArray);
  twice->AsArray()->Add(shared);
  twice->AsArray()->Add(shared);
  // A value met twice with no path back to itself is copied at each place, so the copy has two
  // distinct elements.
  const IJsonObject copy = twice->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(Text(copy), "[{\"v\":1},{\"v\":1}]");
  EXPECT_NE(copy->AsArray()->Item(0), copy->AsArray()->Item(1));

  // Merging a value into the tree that contains it.
  const IJsonObject outer = Read(u"{\"p\":{\"q\":1}}");
  // p's members are overlaid onto outer's top level: "q":1 is added beside "p", and p is left
  // intact.
  outer->Merge(outer->AsObject()->GetO(u"p"));
  EXPECT_EQ(Text(outer), Text(Read(u"{\"p\":{\"q\":1},\"q\":1}")));
}

TEST(DeepTreeTest, TenThousandLevelsCloneAndMergeWithoutRecursion) {
  constexpr int kDepth = 10000;
  // Ten thousand levels of nesting; ChainDepth walks it in a loop, so the check itself needs no
  // deep call stack.
  const IJsonObject chain = DeepChain(kDepth);
  IJsonObject copy = chain->Clone();
  ASSERT_TRUE(copy);
  int64_t leaf = 0;
  EXPECT_EQ(ChainDepth(copy, leaf), kDepth);
  EXPECT_EQ(leaf, 7);

  // Same kinds all the way down: merged in place to the bottom.
  copy->Merge(u"{}");
  chain->AsObject()->PutI(u"top", 1);
  // Every level is an object on both sides, so the merge goes down in place. "top" is added and
  // the chain keeps its depth rather than being replaced.
  copy->Merge(chain);
  EXPECT_EQ(copy->AsObject()->GetI(u"top"), 1);
  EXPECT_EQ(ChainDepth(copy, leaf), kDepth);

  const IJsonObject empty = Object();
  // An empty target takes a copy of the whole chain, down to the leaf.
  empty->Merge(chain);
  EXPECT_EQ(ChainDepth(empty, leaf), kDepth);
  EXPECT_EQ(leaf, 7);
}

// ---------------------------------------------------------------------------
// Compare

struct CompareCase {
  const char* name;
  IJsonObject left, right;
  TJsonCompareResult expected;
};

TEST(CompareTest, NumbersExactlyTextsByCodeUnitOthersNot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const int64_t min = std::numeric_limits<int64_t>::min();
  const int64_t max = std::numeric_limits<int64_t>::max();
  // Numbers compare exactly. 2^53+1 is greater than the double 2^53, which it would equal if
  // turned into a double. Currency 0.1 is less than the double 0.1, since that double lies
  // slightly above one tenth. Currency min is -922337203685477.5808, which lies between the two
  // nearby doubles. NaN gives cpLess in either order. A scalar against a string compares as text:
  // "10" sorts before "9", and true equals "true". Texts compare by code unit and end at U+0000.
  // Containers, null and nil give cpError.
  const CompareCase cases[] = {
      {"int 2 vs double 2.0", Value(int64_t{2}), Value(2.0), cpEqu},
      {"currency 1.5 vs int 1", Value(Currency{15000}), Value(int64_t{1}), cpGreat},
      {"int 1 vs currency 1.5", Value(int64_t{1}), Value(Currency{15000}), cpLess},
      {"int 3 vs currency 3", Value(int64_t{3}), Value(Currency{30000}), cpEqu},
      {"false vs int 0", Value(false), Value(int64_t{0}), cpEqu},
      {"true vs double 0.5", Value(true), Value(0.5), cpGreat},
      {"int64 min vs 1", Value(min), Value(int64_t{1}), cpLess},
      {"int64 max vs int64 min", Value(max), Value(min), cpGreat},
      {"2^53+1 vs double 2^53", Value(int64_t{9007199254740993}), Value(9007199254740992.0), cpGreat},
      {"double 2^53 vs 2^53+1", Value(9007199254740992.0), Value(int64_t{9007199254740993}), cpLess},
      {"int64 max vs double 2^63", Value(max), Value(9223372036854775808.0), cpLess},
      {"int64 min vs double -2^63", Value(min), Value(-9223372036854775808.0), cpEqu},
      {"int 1 vs double 1e300", Value(int64_t{1}), Value(1e300), cpLess},
      {"int 0 vs double 1e-300", Value(int64_t{0}), Value(1e-300), cpLess},
      {"int -1 vs double -0.5", Value(int64_t{-1}), Value(-0.5), cpLess},
      {"int64 min vs -inf", Value(min), Value(-inf), cpGreat},
      {"inf vs inf", Value(inf), Value(inf), cpEqu},
      {"currency 0.1 vs double 0.1", Value(Currency{1000}), Value(0.1), cpLess},
      {"currency 0.5 vs double 0.5", Value(Currency{5000}), Value(0.5), cpEqu},
      {"double 0.1 vs currency 0.1", Value(0.1), Value(Currency{1000}), cpGreat},
      {"currency max vs int 2^60", Value(Currency{max}), Value(int64_t{1} << 60), cpLess},
      {"currency min vs int -2^60", Value(Currency{min}), Value(-(int64_t{1} << 60)), cpGreat},
      {"currency min vs nearest double above", Value(Currency{min}), Value(-922337203685477.5), cpLess},
      {"currency min vs nearest double below", Value(Currency{min}), Value(-922337203685477.625), cpGreat},
      {"currency 1 vs currency 2", Value(Currency{10000}), Value(Currency{20000}), cpLess},
      {"NaN vs 1", Value(nan), Value(int64_t{1}), cpLess},
      {"1 vs NaN", Value(int64_t{1}), Value(nan), cpLess},
      {"NaN vs NaN", Value(nan), Value(nan), cpLess},
      {"string 10 vs string 9", Value(u"10"), Value(u"9"), cpLess},
      {"int 10 vs string 9", Value(int64_t{10}), Value(u"9"), cpLess},
      {"true vs string true", Value(true), Value(u"true"), cpEqu},
      {"string ab vs string a", Value(u"ab"), Value(u"a"), cpGreat},
      {"string U+E000 vs U+D800", Value(u"\uE000"), Value(TJsonString(1, char16_t(0xD800))), cpGreat},
      {"texts end at U+0000", Value(TJsonString(u"a\0b", 3)), Value(TJsonString(u"a\0c", 3)), cpEqu},
      {"object vs int", Object(), Value(int64_t{1}), cpError},
      {"int vs object", Value(int64_t{1}), Object(), cpError},
      {"string vs object", Value(u"a"), Object(), cpError},
      {"array vs array", Value(stArray), Value(stArray), cpError},
      {"null vs null", Value(stNull), Value(stNull), cpError},
      {"int vs nil", Value(int64_t{1}), IJsonObject(), cpError},
  };
  for (const CompareCase& c : cases) EXPECT_EQ(c.left->Compare(c.right), c.expected) << c.name;
}

TEST(CompareTest, ComparesWithText) {
  // The text operand is read first, so "2.0" compares as the number 2. Unreadable text gives
  // cpError.
  EXPECT_EQ(Value(int64_t{2})->Compare(u"2.0"), cpEqu);
  EXPECT_EQ(Value(int64_t{2})->Compare(u"3"), cpLess);
  EXPECT_EQ(Value(u"b")->Compare(u"\"a\""), cpGreat);
  EXPECT_EQ(Value(int64_t{2})->Compare(u"{\"a\":"), cpError);
  EXPECT_EQ(Value(int64_t{2})->Compare(u"[1,"), cpError);
}

// ---------------------------------------------------------------------------
// Format and call

TEST(FormatTest, FillsPlaceholdersWithMemberTexts) {
  struct Case {
    const char16_t* value;
    const char16_t* tmpl;
    char16_t begin, end;
    const char* expected;
  };
  // A placeholder that is not closed is dropped, as in "a {b" and "100%". A missing member or an
  // empty placeholder gives nothing. A path may go through members and indexes, and an object
  // member prints as its JSON. An end mark with no begin mark before it stays as it is.
  const Case cases[] = {
      {u"{\"name\":\"Ann\"}", u"Hello %name%!", u'%', u'%', "Hello Ann!"},
      {u"{}", u"Hello %name%!", u'%', u'%', "Hello !"},
      {u"{\"b\":1}", u"a {b", u'{', u'}', "a "},
      {u"{\"b\":1}", u"a {b} c {b}", u'{', u'}', "a 1 c 1"},
      {u"{\"a\":{\"b\":[5,6]},\"n\":2.5}", u"%a.b[1]%/%n%/%a%", u'%', u'%', "6/2.5/{\"b\":[5,6]}"},
      {u"{\"x\":1}", u"100%", u'%', u'%', "100"},
      {u"{\"x\":1}", u"no placeholder", u'%', u'%', "no placeholder"},
      {u"{\"x\":1}", u"[%%]", u'%', u'%', "[]"},
      {u"{\"x\":1}", u"a}x{b", u'{', u'}', "a}x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.tmpl));
    EXPECT_EQ(Narrow(Read(c.value)->Format(c.tmpl, c.begin, c.end)), c.expected);
  }
  // The template ends at its first U+0000.
  const TJsonString withNul(u"%x%\0%x%", 7);
  // With the marks left out, '%' works as both marks here.
  EXPECT_EQ(Narrow(Read(u"{\"x\":1}")->Format(withNul)), "1");
}

// Answers with an object holding what it was called with.
void Echo(const IJsonObject& This, const IJsonObject& Params, IJsonObject& Result) {
  Result = IJsonObject(new TJsonObject(stObject));
  Result->AsObject()->PutO(u"params", Params);
  // Both the top-level value and "inner" hold "f", so this is true only if This is the holder of
  // the method called.
  Result->AsObject()->PutB(u"thisHoldsMethod", This && This->AsObject() && This->AsObject()->Exists(u"f"));
}

TEST(CallTest, CallsMethodValuesThroughAPath) {
  const IJsonObject value = Read(u"{\"inner\":{},\"n\":5}");
  value->PutM(u"f", &Echo);
  value->AsObject()->GetO(u"inner")->PutM(u"f", &Echo);

  const IJsonObject param = Read(u"[1,2]");
  // The path "f" leads to the method, which is called with the very handle passed in; the answer
  // holds the same pointer, not a copy.
  IJsonObject result = value->call(u"f", param);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->AsObject()->GetO(u"params"), param);
  EXPECT_TRUE(result->AsObject()->GetB(u"thisHoldsMethod"));

  // Text parameters are read before the call. The method found at "inner.f" gets "inner" as This.
  result = value->call(u"inner.f", u"{\"k\":\"v\"}");
  ASSERT_TRUE(result);
  EXPECT_EQ(Text(result->AsObject()->GetO(u"params")), "{\"k\":\"v\"}");
  EXPECT_TRUE(result->AsObject()->GetB(u"thisHoldsMethod"));

  // Unreadable parameter text still calls the method, with nil as Params.
  result = value->call(u"f", u"{unreadable");
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->AsObject()->GetO(u"params"));

  // A path that ends on another value yields that value; a missing one nil.
  EXPECT_EQ(value->call(u"n")->AsInteger(), 5);
  EXPECT_FALSE(value->call(u"missing"));
}

}  // namespace
