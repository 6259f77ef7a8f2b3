// Arrays: capacity growth, holes, negative indexes, typed access, Delete,
// Insert, Clear and Pack, and the counts the slots hold.
#include <gtest/gtest.h>

#include <string>

#include <quorlin/jsonobject.h>

namespace {

// Wraps a new integer value in the counted handle, which starts with a count of one.
IJsonObject Int(int64_t i) { return IJsonObject(new TJsonObject(i)); }

// The integer elements joined by commas, "_" for a hole.
std::string Contents(const TJsonArray& a) {
  std::string text;
  for (int32_t i = 0; i < a.Length(); ++i) {
    if (i) text += ',';
    text += a.Item(i) ? std::to_string(a.GetI(i)) : "_";
  }
  return text;
}

// An array of the integers 1..n inside an array value.
IJsonObject ArrayOf(int n) {
  IJsonObject value(new TJsonObject(stArray));
  for (int i = 1; i <= n; ++i) value->AsArray()->Add(int64_t{i});
  return value;
}

// Capacity starts at 32 and doubles only when an Add would pass it: 33 elements need 64, 65 need
// 128 and 129 need 256. Each Add returns the index it filled.
TEST(JsonArrayTest, CapacityDoublesFrom32) {
  const IJsonObject value = ArrayOf(0);
  TJsonArray& a = *value->AsArray();
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(a.Capacity(), 32);
  const struct {
    int32_t length;
    int32_t capacity;
  } steps[] = {{32, 32}, {33, 64}, {64, 64}, {65, 128}, {129, 256}};
  for (const auto& step : steps) {
    while (a.Length() < step.length) {
      const int32_t next = a.Length();
      EXPECT_EQ(a.Add(int64_t{next}), next);
    }
    EXPECT_EQ(a.Capacity(), step.capacity) << step.length;
  }
}

// A store past the capacity doubles it if the double suffices, and otherwise grows it to index +
// 1. So index 32 gives 64, index 64 gives 65 and index 100 gives 101, and every skipped slot is a
// hole.
TEST(JsonArrayTest, PutBeyondTheEndLeavesHoles) {
  const struct {
    int32_t index;
    int32_t capacity;
  } cases[] = {{0, 32}, {31, 32}, {32, 64}, {63, 64}, {64, 65}, {100, 101}};
  for (const auto& c : cases) {
    const IJsonObject value = ArrayOf(0);
    TJsonArray& a = *value->AsArray();
    const IJsonObject v = Int(7);
    a.PutO(c.index, v);
    EXPECT_EQ(a.Length(), c.index + 1);
    EXPECT_EQ(a.Capacity(), c.capacity) << c.index;
    EXPECT_EQ(a.GetO(c.index), v);
    for (int32_t i = 0; i < c.index; ++i) EXPECT_FALSE(a.GetO(i));
  }

  const IJsonObject value = ArrayOf(2);
  TJsonArray& a = *value->AsArray();
  // Reading past the end gives an empty handle from GetO but a null value from GetN, and neither
  // read lengthens the array.
  EXPECT_FALSE(a.GetO(a.Length()));
  EXPECT_EQ(KindOfValue(a.GetN(a.Length())), stNull);
  EXPECT_EQ(KindOfValue(a.GetN(5)), stNull);
  EXPECT_EQ(a.Length(), 2) << "GetN stores nothing";
  // PutN stores a value of kind stNull, which is not a hole: slot 3 holds that value while the
  // skipped slot 2 stays empty.
  a.PutN(3, nullptr);
  EXPECT_EQ(KindOfValue(a.GetO(3)), stNull);
  EXPECT_FALSE(a.GetO(2));
}

TEST(JsonArrayTest, NegativeIndexesReadAndStoreNothing) {
  const IJsonObject value = ArrayOf(2);
  TJsonArray& a = *value->AsArray();
  // Every store at a negative index is dropped, Insert included, and every getter gives its empty
  // default there.
  a.PutO(-1, Int(9));
  a.PutI(-5, 9);
  a.Insert(-1, Int(9));
  EXPECT_EQ(Contents(a), "1,2");
  EXPECT_FALSE(a.GetO(-1));
  EXPECT_EQ(a.Item(-1), nullptr);
  EXPECT_EQ(a.GetI(-1), 0);
  EXPECT_FALSE(a.GetB(-1));
  EXPECT_EQ(a.GetS(-1), u"");
  EXPECT_FALSE(a.Delete(-1));
  EXPECT_EQ(Contents(a), "1,2");
}

// A no-op with the signature PutM takes, so GetM can be checked against its address.
void Method(const IJsonObject&, const IJsonObject&, IJsonObject&) {}

TEST(JsonArrayTest, TypedGettersAndPutters) {
  const IJsonObject value = ArrayOf(0);
  TJsonArray& a = *value->AsArray();
  a.PutB(0, true);
  a.PutI(1, 42);
  a.PutD(2, 3.5);
  a.PutC(3, Currency{25000});
  a.PutS(4, u"5");
  a.PutM(5, &Method);
  // Add returns the index it used, here 6, right after slots 0 to 5 were filled by the puts. It
  // picks the stored kind from the argument's type.
  EXPECT_EQ(a.Add(u"six"), 6);
  EXPECT_EQ(a.Add(false), 7);
  EXPECT_EQ(a.Add(0.25), 8);
  EXPECT_EQ(a.AddC(Currency{1}), 9);
  EXPECT_EQ(a.Add(int32_t{-3}), 10);

  const TJsonType kinds[] = {stBoolean, stInt,    stDouble,  stCurrency, stString, stMethod,
                             stString,  stBoolean, stDouble, stCurrency, stInt};
  for (int32_t i = 0; i < a.Length(); ++i) EXPECT_EQ(KindOfValue(a.GetO(i)), kinds[i]) << i;
  EXPECT_TRUE(a.GetB(0));
  EXPECT_EQ(a.GetI(1), 42);
  EXPECT_EQ(a.GetD(2), 3.5);
  // GetI converts other kinds instead of failing: the double 3.5 reads 4, the currency value reads
  // 2 and the string "5" reads 5. GetM on a string slot gives nullptr.
  EXPECT_EQ(a.GetI(2), 4);
  EXPECT_EQ(a.GetC(3), Currency{25000});
  EXPECT_EQ(a.GetI(3), 2);
  EXPECT_EQ(a.GetI(4), 5);
  EXPECT_EQ(a.GetS(4), u"5");
  EXPECT_EQ(a.GetM(5), &Method);
  EXPECT_EQ(a.GetM(4), nullptr);
  EXPECT_EQ(a.GetS(6), u"six");
  EXPECT_EQ(a.GetC(9), Currency{1});
  EXPECT_EQ(a.GetI(10), -3);
}

TEST(JsonArrayTest, DeleteRemovesAndShifts) {
  const struct {
    int n;
    int32_t index;
    bool removed;
    std::string after;
  } cases[] = {
      {3, 0, true, "2,3"},  {3, 1, true, "1,3"},   {3, 2, true, "1,2"},
      {3, -1, false, "1,2,3"}, {3, 3, false, "1,2,3"}, {0, 0, false, ""},
  };
  for (const auto& c : cases) {
    const IJsonObject value = ArrayOf(c.n);
    TJsonArray& a = *value->AsArray();
    // Delete hands back the removed element and shifts the later ones down. An index outside 0 to
    // Length - 1 returns an empty handle and changes nothing.
    const IJsonObject removed = a.Delete(c.index);
    EXPECT_EQ(bool(removed), c.removed) << c.index;
    if (removed) {
      EXPECT_EQ(removed->AsInteger(), c.index + 1);
    }
    EXPECT_EQ(Contents(a), c.after);
    const int32_t length = a.Length();
    EXPECT_EQ(a.Item(length), nullptr);
    EXPECT_EQ(a.Add(int64_t{9}), length) << "Add goes on at the new length";
  }

  // The removed element is handed over with the array's count.
  const IJsonObject value = ArrayOf(0);
  const IJsonObject v = Int(1);
  value->AsArray()->Add(v);
  EXPECT_EQ(v->RefCount(), 2);
  // The returned handle carries the array's count, so once that temporary is gone only v holds the
  // value.
  EXPECT_EQ(value->AsArray()->Delete(0), v);
  EXPECT_EQ(v->RefCount(), 1);
}

TEST(JsonArrayTest, InsertBeforeAppendsOrLeavesHoles) {
  const struct {
    int n;
    int32_t index;
    std::string after;
  } cases[] = {
      {2, 0, "9,1,2"}, {2, 1, "1,9,2"}, {2, 2, "1,2,9"}, {2, 5, "1,2,_,_,_,9"}, {0, 0, "9"},
  };
  for (const auto& c : cases) {
    const IJsonObject value = ArrayOf(c.n);
    // An index past the end places the value there and leaves holes between, as PutO does; an
    // index inside shifts the later elements up.
    value->AsArray()->Insert(c.index, Int(9));
    EXPECT_EQ(Contents(*value->AsArray()), c.after) << c.index;
  }

  // Inserting into a full block doubles it.
  const IJsonObject full = ArrayOf(32);
  const IJsonObject v = Int(0);
  // The 32 elements fill the first block, so one more at the front grows it to 64 and moves the
  // old last element to index 32. The array also takes its own count on v.
  full->AsArray()->Insert(0, v);
  EXPECT_EQ(full->AsArray()->Capacity(), 64);
  EXPECT_EQ(full->AsArray()->Length(), 33);
  EXPECT_EQ(full->AsArray()->GetI(32), 32);
  EXPECT_EQ(v->RefCount(), 2);
}

TEST(JsonArrayTest, PackAndClearKeepTheCapacity) {
  IJsonObject value = ArrayOf(0);
  TJsonArray& a = *value->AsArray();
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 0) a.PutI(i, i);
  }
  // Storing nullptr at 45 lengthens the array to 46 without adding a value, so Pack drops it along
  // with the other holes.
  a.PutO(45, nullptr);
  EXPECT_EQ(a.Length(), 46);
  // Pack closes every hole while keeping the order and leaves the capacity at 64, the size reached
  // when index 39 was stored.
  a.Pack();
  EXPECT_EQ(Contents(a), "0,3,6,9,12,15,18,21,24,27,30,33,36,39");
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_EQ(a.Item(14), nullptr);

  const IJsonObject shared = Int(5);
  a.Add(shared);
  a.Add(shared);  // one value, two slots, two counts
  EXPECT_EQ(shared->RefCount(), 3);
  // Clear releases the count held by each slot but keeps the block it grew.
  a.Clear();
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_EQ(shared->RefCount(), 1);

  a.Add(shared);
  a.Add(shared);
  // Freeing the array releases the counts of both slots, leaving shared's own count of 1.
  value.reset();  // freeing the array releases both
  EXPECT_EQ(shared->RefCount(), 1);

  const IJsonObject empty = ArrayOf(0);
  empty->AsArray()->Pack();
  EXPECT_EQ(empty->AsArray()->Length(), 0);
}

TEST(JsonArrayTest, PutOfTheElementAlreadyThereIsSafe) {
  const IJsonObject value = ArrayOf(0);
  TJsonArray& a = *value->AsArray();
  TJsonObject* raw = new TJsonObject(int64_t{3});
  // Once the temporary handle is gone, the array holds the only count on raw.
  a.PutO(0, IJsonObject(raw));
  EXPECT_EQ(raw->RefCount(), 1);
  // Storing the element already in the slot leaves its count at 1 and its value readable.
  a.PutO(0, a.GetO(0));
  EXPECT_EQ(raw->RefCount(), 1);
  EXPECT_EQ(a.GetI(0), 3);
}

TEST(JsonArrayTest, ClearAllOfAnArrayHoldingItself) {
  IJsonObject value = ArrayOf(2);
  // The array now holds two counts on itself, so with value's own handle the count is 3.
  // Clear(true) empties the array and drops those two counts.
  value->AsArray()->Add(value);
  value->AsArray()->Add(value);
  EXPECT_EQ(value->RefCount(), 3);
  value->Clear(true);
  EXPECT_EQ(value->AsArray()->Length(), 0);
  EXPECT_EQ(value->RefCount(), 1);
}

}  // namespace
