// Member table: the name hash, member order, replacement, balance after many
// puts and deletes, search by position, iteration (also on trees deeper than
// 32 levels), Pack, and the member walk functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

using Names = std::vector<std::u16string>;

IJsonObject NewObject() { return IJsonObject(new TJsonObject(stObject)); }

Names WalkForward(const TJsonAvlTree& tree) {
  Names names;
  for (TJsonAvlIterator it(tree); it.MoveNext();) names.emplace_back(it.Current()->Name());
  return names;
}

Names WalkBackward(const TJsonAvlTree& tree) {
  Names names;
  TJsonAvlIterator it(tree);
  for (it.Last(); it.Current(); it.Prior()) names.emplace_back(it.Current()->Name());
  return names;
}

// Member order of two entries, independent of the tree's own comparison.
bool ComesBefore(const TJsonAvlEntry* a, const TJsonAvlEntry* b) {
  if (a->FHash != b->FHash) return a->FHash > b->FHash;
  return a->Name() < b->Name();  // test names hold no U+0000
}

// Walks the subtree, checking every balance factor against the real heights
// and the order of entries in each subtree; returns the height.
int CheckSubtree(const TJsonAvlEntry* e, int& entries) {
  if (!e) return 0;
  ++entries;
  if (e->FLt) {
    EXPECT_TRUE(ComesBefore(e->FLt, e));
  }
  if (e->FGt) {
    EXPECT_TRUE(ComesBefore(e, e->FGt));
  }
  const int lt = CheckSubtree(e->FLt, entries);
  const int gt = CheckSubtree(e->FGt, entries);
  EXPECT_EQ(e->FBf, gt - lt);
  EXPECT_GE(e->FBf, -1);
  EXPECT_LE(e->FBf, 1);
  return 1 + std::max(lt, gt);
}

Names InMemberOrder(Names names) {
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    const TJsonAvlEntry ea(a, nullptr), eb(b, nullptr);
    return ComesBefore(&ea, &eb);
  });
  return names;
}

// The whole tree is a valid AVL tree holding `expected` (in member order).
void ExpectValidTree(const TJsonAvlTree& tree, const Names& expected) {
  int entries = 0;
  CheckSubtree(tree.Root(), entries);
  EXPECT_EQ(entries, tree.count());
  EXPECT_EQ(WalkForward(tree), expected);
}

// A second name of the same length and hash: the last unit lowered by 129
// and the one before raised by 1 cancel out in h * 129 + c.
std::u16string HashTwin(std::u16string name) {
  const size_t n = name.size();
  name[n - 2] = static_cast<char16_t>(name[n - 2] + 1);
  name[n - 1] = static_cast<char16_t>(name[n - 1] - 129);
  return name;
}

const Names kCookieOrder = {u"hostOnly", u"secure",        u"httpOnly",       u"domain",
                            u"session",  u"source_scheme", u"expirationDate", u"value",
                            u"path",     u"name",          u"sameSite"};

TEST(JsonTableTest, HashOfNames) {
  const struct {
    std::u16string name;
    uint32_t hash;
  } cases[] = {
      {u"", 0},
      {u"a", 0x9E370062},
      {u"b", 0x9E370063},
      {u"s", 0x9E370074},
      {u"ab", 0x57EE31C5},
      {u"a\u00C8", 0x57EE322B},
      {u"bG", 0x57EE322B},
      {u"zz", 0x57EE3E76},
      {u"hostOnly", 0xF2926C68},
      {u"sameSite", 0x1113C0C3},
      {u"expirationDate", 0x6DB8914F},
      {std::u16string(u"a\0b", 3), (0x9E370062u * 129 + 0x9E370001u) * 129 + u'b' + 0x9E370001u},
  };
  for (const auto& c : cases) EXPECT_EQ(TJsonAvlEntry::Hash(c.name), c.hash) << c.hash;
}

TEST(JsonTableTest, MembersWalkInHashOrderWhateverThePutOrder) {
  const struct {
    Names put;
    Names walked;
  } cases[] = {
      {{u"a", u"b", u"s"}, {u"s", u"b", u"a"}},
      {{u"s", u"a", u"b"}, {u"s", u"b", u"a"}},
      {{u"hostOnly", u"httpOnly", u"secure", u"session", u"value", u"name", u"path", u"sameSite",
        u"source_scheme", u"expirationDate", u"domain"},
       kCookieOrder},
      {{u"domain", u"path", u"name", u"value", u"hostOnly", u"httpOnly", u"secure", u"session",
        u"sameSite", u"source_scheme", u"expirationDate"},
       kCookieOrder},
      // Equal hashes fall back to the text; both come after "zz".
      {{u"bG", u"zz", u"a\u00C8"}, {u"zz", u"a\u00C8", u"bG"}},
      // The empty name hashes to 0 and so comes last.
      {{u"", u"a", u"zz"}, {u"a", u"zz", u""}},
  };
  for (const auto& c : cases) {
    const IJsonObject object = NewObject();
    for (const auto& name : c.put) object->AsObject()->PutB(name, true);
    EXPECT_EQ(WalkForward(*object->AsObject()), c.walked);
    Names reversed(c.walked.rbegin(), c.walked.rend());
    EXPECT_EQ(WalkBackward(*object->AsObject()), reversed);
  }
}

TEST(JsonTableTest, NameWithNulIsHashedWhollyButComparedUpToTheNul) {
  const std::u16string first(u"k\0a\u00C8", 4);
  const std::u16string twin(u"k\0bG", 4);  // same hash, same text up to the U+0000
  ASSERT_EQ(TJsonAvlEntry::Hash(first), TJsonAvlEntry::Hash(twin));
  ASSERT_NE(TJsonAvlEntry::Hash(first), TJsonAvlEntry::Hash(u"k"));

  TJsonTableString table;
  table.PutI(first, 1);
  table.PutI(twin, 2);
  table.PutI(u"k", 3);
  EXPECT_EQ(table.count(), 2);
  EXPECT_EQ(table.GetI(first), 2);
  EXPECT_EQ(table.GetI(u"k"), 3);
  EXPECT_EQ(WalkForward(table)[1], first) << "the first name put stays";
}

TEST(JsonTableTest, PutOfPresentNameReplacesValueInPlace) {
  TJsonTableString table;
  for (const auto& name : kCookieOrder) table.PutI(name, 1);
  const IJsonObject old(new TJsonObject(int64_t{7}));
  table.PutO(u"path", old);
  EXPECT_EQ(old->RefCount(), 2);

  const IJsonObject replacement(new TJsonObject(u"new"));
  table.PutO(u"path", replacement);
  EXPECT_EQ(table.count(), 11);
  EXPECT_EQ(old->RefCount(), 1) << "the table released the old value";
  EXPECT_EQ(table.GetO(u"path"), replacement);
  EXPECT_EQ(WalkForward(table), kCookieOrder);

  table.PutO(u"path", replacement);  // the value already there
  EXPECT_EQ(replacement->RefCount(), 2);
  ExpectValidTree(table, kCookieOrder);
}

TEST(JsonTableTest, GettersAndPuttersByName) {
  TJsonTableString table;
  table.PutS(u"s", u"12");
  table.PutI(u"i", -4);
  table.PutD(u"d", 2.5);
  table.PutB(u"b", true);
  table.PutC(u"c", Currency{15000});
  table.PutN(u"n", nullptr);
  table.PutO(u"none", nullptr);

  EXPECT_EQ(table.GetS(u"s"), u"12");
  EXPECT_EQ(table.GetI(u"s"), 12);
  EXPECT_EQ(table.GetI(u"i"), -4);
  EXPECT_EQ(table.GetD(u"d"), 2.5);
  EXPECT_EQ(table.GetI(u"d"), 2);
  EXPECT_TRUE(table.GetB(u"b"));
  EXPECT_EQ(table.GetC(u"c"), Currency{15000});
  EXPECT_EQ(KindOfValue(table.GetO(u"n")), stNull);
  EXPECT_TRUE(table.GetO(u"n"));

  // A member without value exists but reads as nothing.
  EXPECT_TRUE(table.Exists(u"none"));
  EXPECT_FALSE(table.GetO(u"none"));
  IJsonObject found(new TJsonObject(stNull));
  EXPECT_TRUE(table.Find(u"none", found));
  EXPECT_FALSE(found);

  // A missing name: nil, false, 0, empty, and Find leaves the handle alone.
  EXPECT_FALSE(table.Exists(u"missing"));
  EXPECT_FALSE(table.GetO(u"missing"));
  EXPECT_EQ(table.GetS(u"missing"), u"");
  EXPECT_EQ(table.GetI(u"missing"), 0);
  EXPECT_EQ(table.GetD(u"missing"), 0.0);
  EXPECT_FALSE(table.GetB(u"missing"));
  EXPECT_EQ(table.GetC(u"missing"), Currency{});
  EXPECT_EQ(table.GetM(u"missing"), nullptr);
  EXPECT_EQ(KindOfValue(table.GetN(u"missing")), stNull);
  const IJsonObject kept(new TJsonObject(true));
  found = kept;
  EXPECT_FALSE(table.Find(u"missing", found));
  EXPECT_EQ(found, kept);
  EXPECT_EQ(table.count(), 7);
}

// 1000 distinct names (a tenth of them in pairs of equal hash), put in random
// order, then deleted in random order with the tree checked after each step.
class JsonTableRandomTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(JsonTableRandomTest, StaysBalancedThroughPutsAndDeletes) {
  std::mt19937 random(GetParam());
  std::uniform_int_distribution<int> unit(0x20, 0x2FF), length(2, 8);
  Names names;
  while (names.size() < 1000) {
    std::u16string name;
    for (int n = length(random); n > 0; --n) name += static_cast<char16_t>(unit(random));
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
    if (names.size() % 10 == 0 && name.back() >= 0x81) {
      const std::u16string twin = HashTwin(name);
      if (std::find(names.begin(), names.end(), twin) == names.end()) names.push_back(twin);
    }
  }
  std::shuffle(names.begin(), names.end(), random);

  TJsonTableString table;
  for (size_t i = 0; i < names.size(); ++i) table.PutI(names[i], static_cast<int64_t>(i));
  const Names putOrder = names;
  Names remaining = InMemberOrder(names);
  ExpectValidTree(table, remaining);

  std::shuffle(names.begin(), names.end(), random);
  for (const auto& name : names) {
    const IJsonObject removed = table.Delete(name);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->AsInteger(), std::find(putOrder.begin(), putOrder.end(), name) - putOrder.begin());
    remaining.erase(std::find(remaining.begin(), remaining.end(), name));
    EXPECT_FALSE(table.Delete(name)) << "a second delete finds nothing";
    ExpectValidTree(table, remaining);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(table.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, JsonTableRandomTest, ::testing::Values(1u, 7u, 42u, 2024u, 99991u));

TEST(JsonTableTest, DeleteReturnsTheValueAndLeavesOthers) {
  TJsonTableString table;
  table.PutS(u"a", u"A");
  table.PutO(u"b", nullptr);
  table.PutS(u"s", u"S");
  EXPECT_FALSE(table.Delete(u"missing"));
  EXPECT_EQ(table.count(), 3);
  EXPECT_FALSE(table.Delete(u"b")) << "a member without value gives nil";
  EXPECT_EQ(table.count(), 2);
  EXPECT_EQ(table.Delete(u"s")->AsString(), u"S");
  ExpectValidTree(table, {u"a"});
}

TEST(JsonTableTest, FindEntryAndSearchByPosition) {
  TJsonTableString table;
  for (const char16_t* name : {u"a", u"b", u"s"}) table.PutB(name, true);  // walked s, b, a
  // "c" hashes between "s" and "b".
  const struct {
    std::u16string key;
    TJsonAvlSearchTypes st;
    const char16_t* found;  // nullptr: none
    const char16_t* next;   // the member after it in a walk from there
  } cases[] = {
      {u"b", {stEQual}, u"b", u"a"},
      {u"c", {stEQual}, nullptr, nullptr},
      {u"b", {stLess}, u"s", u"b"},
      {u"b", {stGreater}, u"a", nullptr},
      {u"b", {stLess, stEQual}, u"b", u"a"},
      {u"c", {stLess}, u"s", u"b"},
      {u"c", {stGreater}, u"b", u"a"},
      {u"s", {stLess}, nullptr, nullptr},
      {u"a", {stGreater}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
    const TJsonAvlEntry* e = table.FindEntry(c.key, c.st);
    TJsonAvlIterator it(table);
    it.Search(c.key, c.st);
    if (!c.found) {
      EXPECT_EQ(e, nullptr);
      EXPECT_EQ(it.Current(), nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Name(), c.found);
    EXPECT_EQ(it.Current(), e);
    it.Next();
    EXPECT_EQ(it.Current() ? it.Current()->Name() : u"<end>", c.next ? c.next : u"<end>");
  }
}

TEST(JsonTableTest, MoveNextEndsAndStartsAgain) {
  TJsonTableString table;
  TJsonAvlIterator empty(table);
  EXPECT_FALSE(empty.MoveNext());

  table.PutI(u"only", 1);
  TJsonAvlIterator it(table);
  EXPECT_TRUE(it.MoveNext());
  EXPECT_FALSE(it.MoveNext());
  EXPECT_TRUE(it.MoveNext()) << "after the end a walk starts again";
}

// A table linked by hand into one chain of 40 entries: deeper than 32 levels,
// which no balanced table of realistic size reaches.
class ChainTable : public TJsonTableString {
 public:
  // Single-unit names: the hash grows with the unit, so member order is
  // descending. Chained through FLt the root is the last member; through FGt
  // the first. Balance factors tell the real heights.
  ChainTable(int length, bool throughGt) {
    TJsonAvlEntry** link = &FRoot;
    for (int depth = 0; depth < length; ++depth) {
      const char16_t unit = throughGt ? static_cast<char16_t>(u'A' + length - 1 - depth)
                                      : static_cast<char16_t>(u'A' + depth);
      auto* e = new TJsonAvlEntry(std::u16string(1, unit), new TJsonObject(int64_t{unit}));
      e->Ptr()->_AddRef();
      const int below = length - 1 - depth;
      e->FBf = throughGt ? below : -below;
      *link = e;
      link = throughGt ? &e->FGt : &e->FLt;
      ++FCount;
    }
  }
};

Names ChainNames(int length) {
  Names names;
  for (int i = length - 1; i >= 0; --i) names.push_back(std::u16string(1, char16_t(u'A' + i)));
  return names;
}

// Order, count and lookup of every name, without asking for balance.
void ExpectSearchTree(const TJsonTableString& table, const Names& expected) {
  EXPECT_EQ(WalkForward(table), expected);
  EXPECT_EQ(WalkBackward(table), Names(expected.rbegin(), expected.rend()));
  EXPECT_EQ(static_cast<size_t>(table.count()), expected.size());
  for (const auto& name : expected) EXPECT_TRUE(table.Exists(name));
}

TEST(JsonTableTest, ChainDeeperThan32LevelsWalksAndDeletes) {
  constexpr int kLength = 40;
  for (bool throughGt : {false, true}) {
    SCOPED_TRACE(throughGt ? "chain through FGt" : "chain through FLt");
    ChainTable table(kLength, throughGt);
    Names names = ChainNames(kLength);
    ExpectSearchTree(table, names);

    // From the deepest entry, a positioned walk goes on in order.
    const std::u16string deepest = throughGt ? names.back() : names.front();
    TJsonAvlIterator it(table);
    it.Search(deepest, {stEQual});
    ASSERT_NE(it.Current(), nullptr);
    EXPECT_EQ(it.Current()->Name(), deepest);
    throughGt ? it.Prior() : it.Next();
    ASSERT_NE(it.Current(), nullptr);
    EXPECT_EQ(it.Current()->Name(), throughGt ? names[kLength - 2] : names[1]);

    // Delete the deepest, then every third, then put a name past the end.
    EXPECT_EQ(table.Delete(deepest)->AsInteger(), deepest[0]);
    names.erase(std::find(names.begin(), names.end(), deepest));
    ExpectSearchTree(table, names);
    for (size_t i = names.size(); i-- > 0;) {
      if (i % 3 != 0) continue;
      ASSERT_TRUE(table.Delete(names[i]));
      names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
      ExpectSearchTree(table, names);
    }
    table.PutB(u"~", true);
    names.insert(names.begin(), u"~");
    ExpectSearchTree(table, names);
  }
}

TEST(JsonTableTest, PackRemovesMembersWithoutValue) {
  const IJsonObject object = NewObject();
  TJsonTableString& table = *object->AsObject();
  table.PutO(u"a", nullptr);
  table.PutS(u"b", u"B");
  table.PutO(u"c", nullptr);
  const IJsonObject inner = NewObject();
  inner->AsObject()->PutO(u"x", nullptr);
  table.PutO(u"d", inner);

  table.Pack(false);
  ExpectValidTree(table, {u"d", u"b"});
  EXPECT_EQ(inner->AsObject()->count(), 1) << "Pack(false) leaves member values alone";
  object->Pack(true);
  EXPECT_EQ(inner->AsObject()->count(), 0);
}

TEST(JsonTableTest, ValuesAndNamesInMemberOrder) {
  TJsonTableString table;
  table.PutI(u"a", 1);
  table.PutO(u"b", nullptr);
  table.PutI(u"s", 3);
  const IJsonObject values = table.GetValues();
  const IJsonObject names = table.GetNames();
  ASSERT_EQ(values->AsArray()->Length(), 3);
  EXPECT_EQ(values->AsArray()->GetI(0), 3);
  EXPECT_FALSE(values->AsArray()->GetO(1));
  EXPECT_EQ(values->AsArray()->GetO(2), table.GetO(u"a")) << "shared, not copied";
  ASSERT_EQ(names->AsArray()->Length(), 3);
  EXPECT_EQ(names->AsArray()->GetS(0), u"s");
  EXPECT_EQ(names->AsArray()->GetS(1), u"b");
  EXPECT_EQ(names->AsArray()->GetS(2), u"a");
}

TEST(JsonTableTest, MemberWalkFunctions) {
  TJsonObjectIter iter;
  EXPECT_FALSE(FirstMember(IJsonObject(new TJsonObject(stArray)), iter));
  EXPECT_FALSE(FirstMember(NewObject(), iter));
  EXPECT_FALSE(iter.Ite);

  const IJsonObject object = NewObject();
  const IJsonObject b(new TJsonObject(int64_t{2}));
  object->AsObject()->PutI(u"a", 1);
  object->AsObject()->PutO(u"b", b);
  object->AsObject()->PutO(u"s", nullptr);
  Names walked;
  for (bool more = FirstMember(object, iter); more; more = NextMember(iter)) {
    walked.push_back(iter.key);
    if (iter.key == u"s") {
      EXPECT_FALSE(iter.val);
    }
  }
  EXPECT_EQ(walked, (Names{u"s", u"b", u"a"}));
  EXPECT_FALSE(NextMember(iter));
  EXPECT_TRUE(iter.Ite) << "the iterator stays until CloseMembers";

  FirstMember(object, iter);
  NextMember(iter);
  EXPECT_EQ(b->RefCount(), 3);
  CloseMembers(iter);
  EXPECT_FALSE(iter.Ite);
  EXPECT_FALSE(iter.val);
  EXPECT_EQ(b->RefCount(), 2);
  EXPECT_FALSE(NextMember(iter));
}

}  // namespace
