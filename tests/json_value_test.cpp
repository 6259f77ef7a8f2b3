// Values: reference counts and destruction, the conversions to Boolean and
// numbers, container access, Clear and Pack, the enumerator, JsonArrayOf and
// JsonFromVariant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

// Wraps a new value of whatever kind the argument's type selects in a handle; the handle brings
// the value's count from 0 to 1, as the next tests show.
IJsonObject Value(auto datum) { return IJsonObject(new TJsonObject(datum)); }
IJsonObject NewObject() { return IJsonObject(new TJsonObject(stObject)); }
IJsonObject NewArray() { return IJsonObject(new TJsonObject(stArray)); }

// Does nothing but set Result to nil; only its address matters, as the datum of method values that
// AsMethod must hand back unchanged.
void Method(const IJsonObject&, const IJsonObject&, IJsonObject& Result) { Result = nullptr; }

// A text held inside its owner keeps its units through every change of where
// they live: inside, in a pool block, on the heap; also when the new text is
// a piece of the old one.
TEST(JsonValueTest, InlineTextKeepsItsUnitsAcrossEveryStorage) {
  using Text = json_internal::InlineText<18>;
  // Builds a text of `size` units cycling a to z, so every position has a known unit; for example,
  // size 28 ends in "zab".
  const auto units = [](size_t size) {
    std::u16string text;
    for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(u'a' + i % 26);
    return text;
  };
  // Every pair of sizes is tried, so each move between storages is covered in both directions,
  // from and to empty included. Assigning `to` units plus "!" gives to+1 units, so 18 becomes 19
  // and passes the inline capacity of 18.
  const size_t sizes[] = {0, 5, 18, 19, 128, 129, 300};
  for (size_t from : sizes) {
    for (size_t to : sizes) {
      SCOPED_TRACE(testing::Message() << from << " units, then " << to);
      Text text(units(from));
      text.assign(units(to) + u"!");
      EXPECT_EQ(text.view(), units(to) + u"!");
      // The source is a view into the very storage being replaced, so assign must take the units
      // before it frees or overwrites them. For to = 5 the text "abcde!" must become "bcde!".
      text.assign(text.view().substr(1, to));  // from its own units
      EXPECT_EQ(text.view(), (units(to) + u"!").substr(1, to));
    }
  }
}

// ---------------------------------------------------------------------------
// Counting and destruction. A value's destruction is observed through a probe
// it holds as a member: the probe's count drops when its holder dies.

TEST(JsonValueTest, NewValueHasCountZeroAndDiesWithItsLastHandle) {
  // A value made with new holds no count of its own; the first handle that adopts it gives it
  // count 1.
  TJsonObject* raw = new TJsonObject(int64_t{5});
  EXPECT_EQ(raw->RefCount(), 0);
  const IJsonObject object = NewObject();
  // The temporary handle dies at the end of this statement, so the member table is left holding
  // the value's only count.
  object->AsObject()->PutO(u"x", IJsonObject(raw));
  EXPECT_EQ(raw->RefCount(), 1) << "the member table holds the only count";

  // The probe is held by this handle and by holder's member, so its count is 2 while holder lives
  // and 1 once holder has been freed.
  const IJsonObject probe = NewObject();
  IJsonObject holder = NewObject();
  holder->AsObject()->PutO(u"probe", probe);
  // Replacing member x drops raw's only count, so raw is freed here and must not be touched again.
  object->AsObject()->PutO(u"x", holder);  // replaces (and frees) raw
  // After this reset, object's member x is holder's only owner.
  holder.reset();
  EXPECT_EQ(probe->RefCount(), 2);
  object->AsObject()->PutI(u"x", 1);  // replacing the member destroys the holder
  EXPECT_EQ(probe->RefCount(), 1);
}

// Shared ends up held three times by containers: two members of table and one element of array.
TEST(JsonValueTest, ValueSharedByTwoContainersDiesWithTheLast) {
  const IJsonObject probe = NewObject();
  IJsonObject shared = NewObject();
  shared->AsObject()->PutO(u"probe", probe);

  IJsonObject table = NewObject();
  IJsonObject array = NewArray();
  table->AsObject()->PutO(u"one", shared);
  table->AsObject()->PutO(u"two", shared);
  array->AsArray()->Add(shared);
  shared.reset();
  // The probe's count stays 2 because shared lives on through the containers' counts after its
  // local handle goes.
  EXPECT_EQ(probe->RefCount(), 2);

  // Freeing table drops two of shared's counts, but the array's one count keeps it and its probe
  // alive.
  table.reset();
  EXPECT_EQ(probe->RefCount(), 2) << "still held by the array";
  array.reset();
  EXPECT_EQ(probe->RefCount(), 1);
}

// Builds a million nested values in alternating kinds, each held only by its parent's member or
// element.
TEST(JsonValueTest, ReleasingADeepTreeNeedsNoDeepStack) {
  // Far deeper than the call stack could follow member by member.
  IJsonObject root(new TJsonObject(stObject));
  TJsonObject* parent = root.get();
  for (int i = 0; i < 1'000'000; ++i) {
    IJsonObject child(new TJsonObject(i % 2 ? stObject : stArray));
    if (parent->IsType(stObject))
      parent->AsObject()->PutO(u"a", child);
    else
      parent->AsArray()->Add(child);
    // The child's handle goes out of scope at the end of the loop body, so a raw pointer carries
    // the descent; the parent's container keeps the child alive.
    parent = child.get();
  }
  // The test passes only if freeing goes level by level without a call per level; a million nested
  // frames would overflow the stack.
  root.reset();  // frees the million values without recursing
}

// Destroy refuses a value that any handle still holds: it raises EJsonError and leaves both the
// text and the count as they were.
TEST(JsonValueTest, DestroyWithHandlesRaisesInvalidPointer) {
  const IJsonObject value = Value(u"kept");
  try {
    value->Destroy();
    FAIL() << "Destroy did not raise";
  } catch (const EJsonError& e) {
    EXPECT_STREQ(e.what(), "Invalid pointer");
  }
  EXPECT_EQ(value->AsString(), u"kept");
  EXPECT_EQ(value->RefCount(), 1);

  // Without handles it frees the value (and what it holds).
  const IJsonObject probe = NewObject();
  // This array is never adopted by a handle, so its count is 0 and Destroy frees it; freeing its
  // element drops the probe back to 1.
  TJsonObject* holder = new TJsonObject(stArray);
  holder->AsArray()->Add(probe);
  holder->Destroy();
  EXPECT_EQ(probe->RefCount(), 1);
}

// Clear(true) must release the counts that members hold on their own container, or cycles keep
// each other alive.
TEST(JsonValueTest, ClearAllBreaksCycles) {
  // An object holding itself, and two objects holding each other.
  IJsonObject self = NewObject();
  self->AsObject()->PutO(u"self", self);
  self->AsObject()->PutI(u"n", 1);
  // Self has count 2 here, one from the local handle and one from its own member; emptying it
  // leaves only the handle's count.
  self->Clear(true);
  EXPECT_EQ(self->AsObject()->count(), 0);
  EXPECT_EQ(self->RefCount(), 1);

  IJsonObject a = NewObject();
  IJsonObject b = NewArray();
  a->AsObject()->PutO(u"b", b);
  b->AsArray()->Add(a);
  b.reset();
  // Here a has count 2 (the handle and b's element). Getting back to 1 shows that Clear(true) went
  // into b and released b's element as well.
  a->Clear(true);
  EXPECT_EQ(a->AsObject()->count(), 0);
  EXPECT_EQ(a->RefCount(), 1);

  // A cycle whose only handles are its own: clearing it through a raw
  // pointer frees it once, at the end (the sanitizer build checks the rest).
  TJsonObject* lonely = new TJsonObject(stObject);
  lonely->AsObject()->PutO(u"me", IJsonObject(lonely));
  lonely->Clear(true);
}

// ---------------------------------------------------------------------------
// Conversions

TEST(JsonValueTest, ConversionTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row gives one value and what all four conversions must return from it. Kind-only values,
  // null and empty text convert to false or zero.
  const struct {
    const char* label;
    IJsonObject value;
    // Empty text is the only false text; "false" itself is true, and so is every container and
    // method, even though they convert to 0.
    bool asBoolean;
    // Numbers round half to even: doubles 2.5 → 2, 3.5 → 4, -2.5 → -2; currency 1.5 → 2, -3.5 →
    // -4. Text must be a whole number, decimal or hex after $, 0x or X, with an optional sign and
    // leading spaces only, so "42 " and "4.2" give 0. NaN, infinity and 1e300 give 0.
    int64_t asInteger;
    // Text is read as a decimal with an optional fraction and exponent. Hex forms, "inf", "1,5",
    // "1e", "." and exponents out of range give 0. "9223372036854775808" still reads as a double
    // although it overflows an integer.
    double asDouble;
    // Ten-thousandths, rounded half to even: 1.00005 → 10000, 1.00015 → 10002, but 1.000050001 →
    // 10001. Int64 max gives 0 because times 10000 it leaves int64, while the text
    // 922337203685477.5807 reaches int64 max exactly.
    int64_t asCurrency;  // ten-thousandths
  } cases[] = {
      {"null", IJsonObject(new TJsonObject(stNull)), false, 0, 0, 0},
      // Values made by kind alone (as a path creates them) start from zero.
      {"new boolean", IJsonObject(new TJsonObject(stBoolean)), false, 0, 0, 0},
      {"new int", IJsonObject(new TJsonObject(stInt)), false, 0, 0, 0},
      {"new double", IJsonObject(new TJsonObject(stDouble)), false, 0, 0, 0},
      {"new currency", IJsonObject(new TJsonObject(stCurrency)), false, 0, 0, 0},
      {"true", Value(true), true, 1, 1.0, 10000},
      {"false", Value(false), false, 0, 0.0, 0},
      {"double 0", Value(0.0), false, 0, 0.0, 0},
      {"double 2.5", Value(2.5), true, 2, 2.5, 25000},
      {"double 3.5", Value(3.5), true, 4, 3.5, 35000},
      {"double -2.5", Value(-2.5), true, -2, -2.5, -25000},
      {"double 1.23456789", Value(1.23456789), true, 1, 1.23456789, 12346},
      {"double NaN", Value(nan), true, 0, nan, 0},
      {"double infinity", Value(-inf), true, 0, -inf, 0},
      {"double 1e300", Value(1e300), true, 0, 1e300, 0},
      {"currency 1.5", Value(Currency{15000}), true, 2, 1.5, 15000},
      {"currency 2.5", Value(Currency{25000}), true, 2, 2.5, 25000},
      {"currency -3.5", Value(Currency{-35000}), true, -4, -3.5, -35000},
      {"currency 1.2345", Value(Currency{12345}), true, 1, 1.2345, 12345},
      {"currency 0", Value(Currency{0}), false, 0, 0.0, 0},
      {"int 3", Value(int64_t{3}), true, 3, 3.0, 30000},
      {"int 0", Value(int64_t{0}), false, 0, 0.0, 0},
      {"int max", Value(std::numeric_limits<int64_t>::max()), true,
       std::numeric_limits<int64_t>::max(), 9223372036854775807.0, 0},
      {"empty text", Value(u""), false, 0, 0, 0},
      {"text false", Value(u"false"), true, 0, 0, 0},
      {"text 42", Value(u"42"), true, 42, 42, 420000},
      {"text ' 42'", Value(u" 42"), true, 42, 42, 420000},
      {"text '42 '", Value(u"42 "), true, 0, 0, 0},
      {"text +7", Value(u"+7"), true, 7, 7, 70000},
      {"text -$1F", Value(u"-$1F"), true, -31, 0, 0},
      {"text $1F", Value(u"$1F"), true, 31, 0, 0},
      {"text 0x1F", Value(u"0x1F"), true, 31, 0, 0},
      {"text X1f", Value(u"X1f"), true, 31, 0, 0},
      {"text 0x", Value(u"0x"), true, 0, 0, 0},
      {"text 4.2", Value(u"4.2"), true, 0, 4.2, 42000},
      {"text .5", Value(u".5"), true, 0, 0.5, 5000},
      {"text 5.", Value(u"5."), true, 0, 5.0, 50000},
      {"text -.5", Value(u"-.5"), true, 0, -0.5, -5000},
      {"text .", Value(u"."), true, 0, 0, 0},
      {"text 1.2.3", Value(u"1.2.3"), true, 0, 0, 0},
      {"text 0.000000000000000000000000000000000000000000000000000000000000000000000015",
       Value(u"0.000000000000000000000000000000000000000000000000000000000000000000000015"), true,
       0, 1.5e-71, 0},
      {"text 1e3", Value(u"1e3"), true, 0, 1000, 10000000},
      {"text -2.5E-1", Value(u"-2.5E-1"), true, 0, -0.25, -2500},
      {"text 1e", Value(u"1e"), true, 0, 0, 0},
      {"text 1e400", Value(u"1e400"), true, 0, 0, 0},
      {"text 1e-400", Value(u"1e-400"), true, 0, 0, 0},
      {"text 1.00005 (half, even below)", Value(u"1.00005"), true, 0, 1.00005, 10000},
      {"text 1.00015 (half, even above)", Value(u"1.00015"), true, 0, 1.00015, 10002},
      {"text 1.000050001", Value(u"1.000050001"), true, 0, 1.000050001, 10001},
      {"text int64 max", Value(u"9223372036854775807"), true,
       std::numeric_limits<int64_t>::max(), 9223372036854775807.0, 0},
      {"text int64 min", Value(u"-9223372036854775808"), true,
       std::numeric_limits<int64_t>::min(), -9223372036854775808.0, 0},
      {"text beyond int64", Value(u"9223372036854775808"), true, 0, 9223372036854775808.0, 0},
      {"text currency max", Value(u"922337203685477.5807"), true, 0, 922337203685477.5807,
       std::numeric_limits<int64_t>::max()},
      {"text inf", Value(u"inf"), true, 0, 0, 0},
      {"text 1,5", Value(u"1,5"), true, 0, 0, 0},
      {"text with U+0000", Value(std::u16string(u"4\0", 2)), true, 0, 0, 0},
      {"object", NewObject(), true, 0, 0, 0},
      {"array", NewArray(), true, 0, 0, 0},
      {"method", Value(&Method), true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value->AsBoolean(), c.asBoolean);
    EXPECT_EQ(c.value->AsInteger(), c.asInteger);
    // NaN never compares equal to itself, so a NaN row is checked with isnan instead of EXPECT_EQ.
    if (std::isnan(c.asDouble))
      EXPECT_TRUE(std::isnan(c.value->AsDouble()));
    else
      EXPECT_EQ(c.value->AsDouble(), c.asDouble);
    EXPECT_EQ(c.value->AsCurrency(), Currency{c.asCurrency});
  }
}

TEST(JsonValueTest, ContainerAccessAndKinds) {
  const IJsonObject object = NewObject(), array = NewArray(), method = Value(&Method);
  const IJsonObject text = Value(u"t");
  // Each accessor returns null for any other kind, so callers can test the kind and get the
  // container in one step.
  EXPECT_NE(object->AsObject(), nullptr);
  EXPECT_EQ(object->AsArray(), nullptr);
  EXPECT_NE(array->AsArray(), nullptr);
  EXPECT_EQ(array->AsObject(), nullptr);
  EXPECT_EQ(method->AsMethod(), &Method);
  EXPECT_EQ(text->AsMethod(), nullptr);
  EXPECT_EQ(text->AsObject(), nullptr);

  // A nil handle counts as kind stNull, so callers need no separate nil check before asking for
  // the kind.
  EXPECT_EQ(KindOfValue(nullptr), stNull);
  EXPECT_EQ(KindOfValue(text), stString);
  EXPECT_TRUE(ValueHasKind(nullptr, stNull));
  EXPECT_FALSE(ValueHasKind(nullptr, stObject));
  EXPECT_TRUE(ValueHasKind(object, stObject));
  EXPECT_TRUE(object->IsType(stObject));
  EXPECT_FALSE(object->IsType(stArray));

  int tag = 0;
  // The data pointer starts null and is kept as given, even on a text value.
  EXPECT_EQ(text->DataPtr(), nullptr);
  text->SetDataPtr(&tag);
  EXPECT_EQ(text->DataPtr(), &tag);
}

TEST(JsonValueTest, ClearEmptiesButKeepsTheKind) {
  const IJsonObject values[] = {Value(true),         Value(2.5),        Value(Currency{5}),
                                Value(int64_t{9}),   Value(u"text"),    Value(&Method),
                                IJsonObject(new TJsonObject(stNull))};
  for (const auto& v : values) {
    const TJsonType kind = v->DataType();
    // Clear keeps the kind and resets the datum: scalars then read false, and a method value's
    // pointer becomes null.
    v->Clear();
    EXPECT_EQ(v->DataType(), kind);
    if (kind == stMethod) {
      EXPECT_EQ(v->AsMethod(), nullptr);
    } else {
      EXPECT_FALSE(v->AsBoolean()) << int{kind};
    }
  }
  const IJsonObject object = NewObject();
  object->AsObject()->PutI(u"a", 1);
  const IJsonObject array = NewArray();
  array->AsArray()->Add(object);
  // Clear(false) drops the array's elements but leaves the values they pointed to as they were.
  array->Clear();
  EXPECT_EQ(array->AsArray()->Length(), 0);
  EXPECT_EQ(object->AsObject()->count(), 1) << "Clear(false) leaves the elements' contents";
  const IJsonObject text = Value(u"nested");
  object->AsObject()->PutO(u"text", text);
  array->AsArray()->Add(object);
  // Clear(true) descends: the object held by the array is emptied, and so is the text held by that
  // object.
  array->Clear(true);
  EXPECT_EQ(object->AsObject()->count(), 0);
  EXPECT_EQ(text->AsString(), u"") << "Clear(true) empties nested values of every kind";
}

TEST(JsonValueTest, PackRemovesHolesAndValuelessMembers) {
  const IJsonObject array = NewArray();
  const IJsonObject inner = NewObject();
  inner->AsObject()->PutO(u"gone", nullptr);
  // Putting at index 3 leaves holes at 0 to 2, so the length is 4; Pack removes them and leaves 1.
  array->AsArray()->PutO(3, inner);
  array->Pack();
  EXPECT_EQ(array->AsArray()->Length(), 1);
  // Pack without true leaves nested values alone, so inner keeps its valueless member until
  // Pack(true) descends.
  EXPECT_EQ(inner->AsObject()->count(), 1);
  array->Pack(true);
  EXPECT_EQ(inner->AsObject()->count(), 0);

  // A value holding itself is packed once.
  inner->AsObject()->PutO(u"self", inner);
  inner->AsObject()->PutO(u"gone", nullptr);
  // Pack(true) must stop when it comes round to inner again: the valueless member goes, and the
  // self member stays.
  inner->Pack(true);
  EXPECT_EQ(inner->AsObject()->count(), 1);
  // Breaks the self-reference so that inner can be freed when its handle goes.
  inner->Clear(true);
}

// Trees built in code may nest far deeper than the reader allows; Clear(true)
// and Pack(true) must reach every level without a call per level.
constexpr int kDeepChain = 200'000;

// Adds `member` to a container of either kind after an empty place for Pack
// to remove: a hole in an array, a member without value in an object.
void AddAfterGap(const IJsonObject& container, const IJsonObject& member) {
  if (TJsonArray* array = container->AsArray()) {
    // Putting at Length()+1 leaves a hole at Length(); on an empty array that is a hole at 0 and
    // the member at 1.
    array->PutO(array->Length() + 1, member);
    return;
  }
  TJsonTableString* table = container->AsObject();
  // The tag comes from the current member count, so names never clash: the first call gives "gapa"
  // and "membera", and a second call (count 2) gives "gapc" and "memberc".
  const TJsonString tag(1, char16_t(u'a' + table->count()));
  table->PutO(u"gap" + tag, nullptr);
  table->PutO(u"member" + tag, member);
}

int32_t MemberCount(const IJsonObject& container) {
  // Holes and valueless members are counted too, which lets the checks tell whether Pack removed
  // them.
  return container->AsArray() ? container->AsArray()->Length() : container->AsObject()->count();
}

const TJsonObject* FirstMemberOf(const IJsonObject& container) {
  if (const TJsonArray* array = container->AsArray()) return array->Item(0);
  // Read from the root of the member tree; the callers use this only where one member is left, and
  // that member is then the root.
  const TJsonAvlEntry* root = container->AsObject()->Root();
  return root ? root->Ptr() : nullptr;
}

// Containers of one kind, each holding the next after a gap; the top first.
std::vector<IJsonObject> BuildChain(TJsonType kind, int depth) {
  // The vector holds a handle to every level, so every level stays alive and can be checked
  // whatever the operation does to the containment.
  std::vector<IJsonObject> chain{IJsonObject(new TJsonObject(kind))};
  for (int i = 1; i < depth; ++i) {
    chain.emplace_back(new TJsonObject(kind));
    AddAfterGap(chain[i - 1], chain[i]);
  }
  return chain;
}

TEST(JsonValueTest, ClearAndPackAllReachEveryLevelOfADeepTree) {
  const struct {
    const char* label;
    // Clear and Pack both take one bool, so one loop can apply either through a member pointer.
    void (TJsonObject::*operation)(bool);
    bool clears;
  } operations[] = {{"Clear(true)", &TJsonObject::Clear, true},
                    {"Pack(true)", &TJsonObject::Pack, false}};
  for (const auto& op : operations) {
    for (const TJsonType kind : {stArray, stObject}) {
      SCOPED_TRACE(std::string(op.label) + (kind == stArray ? " of arrays" : " of objects"));
      const std::vector<IJsonObject> chain = BuildChain(kind, kDeepChain);
      (chain.front().get()->*op.operation)(true);
      for (size_t i = 0; i < chain.size(); ++i) {
        // After Clear(true) every level is empty. After Pack(true) each level but the last keeps
        // exactly its successor with its gap removed, and the last holds nothing.
        const bool holdsNext = !op.clears && i + 1 < chain.size();
        ASSERT_EQ(MemberCount(chain[i]), holdsNext ? 1 : 0) << "level " << i;
        if (holdsNext) {
          ASSERT_EQ(FirstMemberOf(chain[i]), chain[i + 1].get()) << "level " << i;
        }
      }
    }
  }
}

TEST(JsonValueTest, DeepCyclesArePackedOnceAndClearedWithoutLeaks) {
  for (const TJsonType kind : {stArray, stObject}) {
    SCOPED_TRACE(kind == stArray ? "arrays" : "objects");
    // The deepest level holds the top again, which a handle also holds.
    std::vector<IJsonObject> chain = BuildChain(kind, kDeepChain);
    // The deepest level now holds the top, so the top carries two counts: the vector's handle and
    // the cycle's member.
    AddAfterGap(chain.back(), chain.front());
    // Pack(true) must notice that it has come back to the top, or it would go round the cycle
    // forever.
    chain.front()->Pack(true);
    EXPECT_EQ(MemberCount(chain.back()), 1);
    EXPECT_EQ(FirstMemberOf(chain.back()), chain.front().get());
    const IJsonObject top = chain.front();
    chain.clear();
    // Only top's own handle remains outside the cycle, so clearing must release the member's count
    // and leave exactly 1.
    top->Clear(true);
    EXPECT_EQ(MemberCount(top), 0);
    EXPECT_EQ(top->RefCount(), 1) << "the cycle's count on the top was dropped";

    // A cycle held only by itself, cleared through a raw pointer, is freed
    // whole at the end; the probe it holds sees the deepest level go.
    chain = BuildChain(kind, kDeepChain);
    const IJsonObject probe = NewObject();
    AddAfterGap(chain.back(), probe);
    // This cycle has no outside handle once the vector clears; the probe's count is 2 until the
    // deepest level is freed.
    AddAfterGap(chain.back(), chain.front());
    TJsonObject* lonely = chain.front().get();
    chain.clear();
    lonely->Clear(true);
    EXPECT_EQ(probe->RefCount(), 1);
  }
}

// Members come out in the order s, b, a (values 3, -1, 1); a valueless member gives a nil Current,
// recorded as -1.
TEST(JsonValueTest, EnumeratorWalksMembersElementsOrNothing) {
  const IJsonObject object = NewObject();
  object->AsObject()->PutI(u"a", 1);
  object->AsObject()->PutI(u"s", 3);
  object->AsObject()->PutO(u"b", nullptr);
  std::vector<int64_t> seen;
  for (TJsonEnumerator e(object); e.MoveNext();) seen.push_back(e.Current() ? e.Current()->AsInteger() : -1);
  EXPECT_EQ(seen, (std::vector<int64_t>{3, -1, 1}));

  const IJsonObject array = NewArray();
  array->AsArray()->Add(int64_t{10});
  // Putting at index 2 after one element leaves a hole at 1, which the enumerator also visits, as
  // nil.
  array->AsArray()->PutI(2, 12);
  seen.clear();
  TJsonEnumerator elements = array->GetEnumerator();
  while (elements.MoveNext()) seen.push_back(elements.Current() ? elements.Current()->AsInteger() : -1);
  EXPECT_EQ(seen, (std::vector<int64_t>{10, -1, 12}));
  // Once past the end, MoveNext keeps returning false.
  EXPECT_FALSE(elements.MoveNext());

  const IJsonObject scalar = Value(int64_t{5});
  // A scalar has nothing to walk: MoveNext fails at once, yet Current returns the scalar itself.
  TJsonEnumerator once(scalar);
  EXPECT_FALSE(once.MoveNext());
  EXPECT_EQ(once.Current(), scalar);
  EXPECT_FALSE(TJsonEnumerator(NewObject()).MoveNext());
}

// ---------------------------------------------------------------------------
// JsonArrayOf and JsonFromVariant

TEST(JsonValueTest, JsonArrayOfEmpty) {
  const IJsonObject array = JsonArrayOf();
  ASSERT_TRUE(ValueHasKind(array, stArray));
  EXPECT_EQ(array->AsArray()->Length(), 0);
}

TEST(JsonValueTest, JsonArrayOfMixedArguments) {
  // Each argument becomes one element: chars and wide chars become one-unit strings; float and
  // long double become doubles; byte strings are read as UTF-8 and wstrings may hold surrogate
  // pairs; a null void* and an empty handle become holes; another pointer becomes its address as
  // an int; a variant currency of 5 reads as 0.0005.
  int local = 0;
  const IJsonObject shared = Value(u"shared");
  TJsonVariant variant;
  variant.VType = varCurrency;
  variant.VCurrency = Currency{5};
  // '\xE9' has no character in the "C" locale the tests run in on Linux;
  // Windows' C runtime widens it by the ANSI code page (é in 1252, nothing in
  // 936, where it starts a two-byte character).
  const char16_t* const widenedE9 = std::btowc(0xE9) == WEOF ? u"?" : u"\u00E9";
  const IJsonObject array =
      JsonArrayOf(7, int64_t{-1} << 40, true, 'A', '\xE9', u'\u0416', 2.5L, 1.5f, Currency{15000},
                  std::u16string_view(u"view"), std::u16string(u"text"),
                  std::string("\xC3\xA9t\xC3\xA9"), "plain", std::wstring(L"\u00E9\U0001F600"),
                  static_cast<void*>(nullptr), &local, shared, IJsonObject(), variant);
  const TJsonArray& a = *array->AsArray();
  const struct {
    TJsonType kind;  // stNull here: a nil element
    double number;
    const char16_t* text;  // for strings
  } expected[] = {
      {stInt, 7, nullptr},
      {stInt, -1099511627776.0, nullptr},
      {stBoolean, 1, nullptr},
      {stString, 0, u"A"},
      {stString, 0, widenedE9},
      {stString, 0, u"\u0416"},
      {stDouble, 2.5, nullptr},
      {stDouble, 1.5, nullptr},
      {stCurrency, 1.5, nullptr},
      {stString, 0, u"view"},
      {stString, 0, u"text"},
      {stString, 0, u"\u00E9t\u00E9"},
      {stString, 0, u"plain"},
      {stString, 0, u"\u00E9\U0001F600"},
      {stNull, 0, nullptr},
      {stInt, static_cast<double>(reinterpret_cast<std::intptr_t>(&local)), nullptr},
      {stString, 0, u"shared"},
      {stNull, 0, nullptr},
      {stCurrency, 0.0005, nullptr},
  };
  // Nils included, there must be exactly one element per argument, 19 in all.
  ASSERT_EQ(a.Length(), static_cast<int32_t>(std::size(expected)));
  for (int i = 0; i < a.Length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(KindOfValue(a.GetO(i)), expected[i].kind);
    // Nil arguments are stored as holes, so GetO returns an empty handle, not a value of kind
    // stNull.
    EXPECT_EQ(bool(a.GetO(i)), expected[i].kind != stNull);
    if (expected[i].text) {
      EXPECT_EQ(a.GetO(i)->AsString(), expected[i].text);
    } else {
      // Numbers go through GetD, which may round the address; element 15 is checked exactly
      // through GetI below.
      EXPECT_EQ(a.GetD(i), expected[i].number);
    }
  }
  EXPECT_EQ(a.GetI(15), reinterpret_cast<std::intptr_t>(&local));
  EXPECT_EQ(a.GetO(16), shared) << "a handle is shared, not copied";
}

TEST(JsonValueTest, JsonFromVariantByType) {
  // Builds a variant of the given type, then lets `set` fill the field that type uses.
  const auto variant = [](uint16_t type, auto set) {
    TJsonVariant v;
    v.VType = type;
    set(v);
    return v;
  };
  const auto none = [](TJsonVariant&) {};
  // Unsigned 64-bit values that fit int64 stay ints, while all bits set becomes the double 2^64.
  // Byte strings are read as UTF-8, each bad byte becoming U+FFFD, so "a", 0xFF, 0xC3 gives "a"
  // and two replacements.
  const struct {
    TJsonVariant v;
    TJsonType kind;  // stNull here: a nil handle
    double number;
    const char16_t* text;  // for strings
  } cases[] = {
      {variant(varEmpty, none), stNull, 0, nullptr},
      {variant(varNull, none), stNull, 0, nullptr},
      {variant(varSmallint, [](auto& v) { v.VInteger = -12; }), stInt, -12, nullptr},
      {variant(varInteger, [](auto& v) { v.VInteger = 70000; }), stInt, 70000, nullptr},
      {variant(varShortInt, [](auto& v) { v.VInteger = -3; }), stInt, -3, nullptr},
      {variant(varByte, [](auto& v) { v.VInteger = 255; }), stInt, 255, nullptr},
      {variant(varWord, [](auto& v) { v.VInteger = 65535; }), stInt, 65535, nullptr},
      {variant(varLongWord, [](auto& v) { v.VInteger = 4294967295; }), stInt, 4294967295.0, nullptr},
      {variant(varInt64, [](auto& v) { v.VInteger = int64_t{1} << 62; }), stInt, 0x1p62, nullptr},
      {variant(varUInt64, [](auto& v) { v.VInteger = 5; }), stInt, 5, nullptr},
      {variant(varUInt64, [](auto& v) { v.VInteger = -1; }), stDouble, 0x1p64, nullptr},
      {variant(varSingle, [](auto& v) { v.VDouble = 0.5; }), stDouble, 0.5, nullptr},
      {variant(varDouble, [](auto& v) { v.VDouble = -1.25; }), stDouble, -1.25, nullptr},
      {variant(varCurrency, [](auto& v) { v.VCurrency = Currency{12345}; }), stCurrency, 1.2345, nullptr},
      {variant(varOleStr, [](auto& v) { v.VText = u"ole"; }), stString, 0, u"ole"},
      {variant(varUString, [](auto& v) { v.VText = u"\u4E2D"; }), stString, 0, u"\u4E2D"},
      {variant(varString, [](auto& v) { v.VAnsi = "\xE4\xB8\xAD"; }), stString, 0, u"\u4E2D"},
      {variant(varString, [](auto& v) { v.VAnsi = "a\xFF\xC3"; }), stString, 0, u"a\uFFFD\uFFFD"},
      {variant(varBoolean, [](auto& v) { v.VInteger = 1; }), stBoolean, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.VType);
    const IJsonObject value = JsonFromVariant(c.v);
    EXPECT_EQ(bool(value), c.kind != stNull);
    EXPECT_EQ(KindOfValue(value), c.kind);
    if (!value) continue;
    if (c.text) {
      EXPECT_EQ(value->AsString(), c.text);
    } else {
      EXPECT_EQ(value->AsDouble(), c.number);
    }
  }

  // These codes must raise EJsonError, with a message ending in the code in decimal.
  for (uint16_t type : {0x0009, 0x000A, 0x000C, 0x000D, 0x4000}) {
    try {
      JsonFromVariant(variant(type, none));
      ADD_FAILURE() << "no error for type " << type;
    } catch (const EJsonError& e) {
      EXPECT_EQ(std::string(e.what()), "Unsuported variant data type: " + std::to_string(type));
    }
  }
}

// Dates are local time: each case sets the zone, then restores the old one.
TEST(JsonValueTest, JsonFromVariantDateIsLocalTimeInMilliseconds) {
  // getenv's string may be overwritten by a later setenv, so it is copied before any case changes
  // the zone.
  const char* saved = std::getenv("TZ");
  const std::string restore = saved ? saved : "";
  const struct {
    const char* zone;
    // Days are counted so that 25569 is 1970-01-01 at midnight. For example, 25569.5 is half a
    // day, 43,200,000 ms, and 25569.000011574 days rounds to 1000 ms.
    double days;
    int64_t millis;
  } cases[] = {
      {"UTC0", 25569.0, 0},                              // 1970-01-01 00:00
      {"UTC0", 25569.5, 43200000},                       // 12:00
      {"UTC0", 25569.000011574, 1000},                   // one second, rounded to the ms
      {"JST-9", 25569.0, -9 * 3600000},                  // local midnight in UTC+9
      {"UTC0", -1.25, -25570LL * 86400000 + 21600000},   // 1899-12-29 06:00
      {"UTC0", 45658.25, 1735711200000},                 // 2025-01-01 06:00
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    // The time zone must be set and tzset called before each conversion, since the result depends
    // on local time: in JST-9, local midnight is -32,400,000 ms.
    setenv("TZ", c.zone, 1);
    tzset();
    TJsonVariant v;
    v.VType = varDate;
    v.VDouble = c.days;
    const IJsonObject value = JsonFromVariant(v);
    ASSERT_TRUE(ValueHasKind(value, stInt));
    EXPECT_EQ(value->AsInteger(), c.millis);
  }
  // A NaN date gives a nil handle, not an error.
  TJsonVariant outOfRange;
  outOfRange.VType = varDate;
  outOfRange.VDouble = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(JsonFromVariant(outOfRange));
  // Puts back the old zone, or removes TZ if there was none, so later tests see the zone they
  // started with.
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
