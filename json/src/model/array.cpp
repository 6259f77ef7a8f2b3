// The element store of an array value: counted slots whose capacity starts
// at 32 and doubles (or grows to exactly the index put), with holes, typed
// getters and putters, and Delete, Insert, Clear and Pack.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "memory/blockpool.h"
#include <quorlin/jsonobject.h>

namespace {

constexpr int32_t kInitialSize = 32;
// The physical slots grow from the array's own two to a block of the block
// pool, then to blocks of malloc: most arrays never outgrow the first two.
constexpr int32_t kPoolSlots = 4;
constexpr size_t kPoolBlockBytes = kPoolSlots * sizeof(TJsonObject*);

}  // namespace

TJsonArray::TJsonArray() : FSize(kInitialSize) {}

bool TJsonArray::SlotsInPool() const noexcept { return FSlots == kPoolSlots; }
bool TJsonArray::SlotsOnHeap() const noexcept { return FSlots > kPoolSlots; }

TJsonArray::~TJsonArray() {
  Clear(false);
  if (SlotsInPool())
    json_internal::PoolFree(FArray, kPoolBlockBytes);
  else if (SlotsOnHeap())
    std::free(FArray);
}

// Grows the logical capacity by the array's rules (double, or up to exactly
// `index`) and makes the physical slots reach `index`: past the array's own
// two, a pool block, then blocks that double, never beyond the logical
// capacity.
void TJsonArray::GrowTo(int32_t index) {
  static_assert(kOwnSlots < kPoolSlots);
  int64_t size = FSize;
  if (index >= size) {
    size *= 2;
    if (index >= size) size = int64_t{index} + 1;
    if (size > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  }
  if (index >= FSlots) {
    const int64_t wanted = std::max<int64_t>(int64_t{FSlots} * 2, int64_t{index} + 1);
    int64_t slots;
    TJsonObject** block;
    if (wanted <= kPoolSlots) {
      slots = kPoolSlots;
      block = static_cast<TJsonObject**>(json_internal::PoolAllocate(kPoolBlockBytes));
    } else {
      slots = std::min(wanted, size);
      const size_t bytes = slots * sizeof(TJsonObject*);
      block = static_cast<TJsonObject**>(SlotsOnHeap() ? std::realloc(FArray, bytes)
                                                       : std::malloc(bytes));
      if (!block) throw std::bad_alloc();
    }
    if (!SlotsOnHeap()) {  // realloc kept the slots of a heap block
      std::copy_n(FArray, FSlots, block);
      if (SlotsInPool()) json_internal::PoolFree(FArray, kPoolBlockBytes);
    }
    std::fill(block + FSlots, block + slots, nullptr);
    FArray = block;
    FSlots = static_cast<int32_t>(slots);
  }
  FSize = static_cast<int32_t>(size);
}

// ---------------------------------------------------------------------------
// Appending, getting and putting

int32_t TJsonArray::Add(const IJsonObject& Data) { return Add(IJsonObject(Data)); }

int32_t TJsonArray::Add(int64_t Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::Add(const TJsonString& Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::Add(bool Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::Add(double Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::AddC(Currency Data) { return Add(IJsonObject(new TJsonObject(Data))); }

IJsonObject TJsonArray::GetO(int32_t index) const { return IJsonObject(Item(index)); }

// The new count is taken before the old one is dropped, so putting the
// element that is already there is safe; the slot and the length are settled
// before the old value's release can run any destruction.
void TJsonArray::PutO(int32_t index, const IJsonObject& Value) { PutO(index, IJsonObject(Value)); }

void TJsonArray::PutO(int32_t index, IJsonObject&& Value) {
  if (index < 0) return;
  if (index >= FSlots) GrowTo(index);  // below FSlots, GrowTo has nothing to do
  TJsonObject* old = std::exchange(FArray[index], Value.Detach());
  if (index >= FLength) FLength = index + 1;
  if (old) old->_Release();
}

IJsonObject TJsonArray::GetN(int32_t index) const {
  IJsonObject v = GetO(index);
  return v ? v : IJsonObject(new TJsonObject(stNull));
}

void TJsonArray::PutN(int32_t index, const IJsonObject& Value) {
  PutO(index, Value ? Value : IJsonObject(new TJsonObject(stNull)));
}

// The typed getters read through the raw slot: the array holds the element's
// count for the whole conversion.
bool TJsonArray::GetB(int32_t index) const {
  const TJsonObject* v = Item(index);
  return v && v->AsBoolean();
}

int64_t TJsonArray::GetI(int32_t index) const {
  const TJsonObject* v = Item(index);
  return v ? v->AsInteger() : 0;
}

double TJsonArray::GetD(int32_t index) const {
  const TJsonObject* v = Item(index);
  return v ? v->AsDouble() : 0.0;
}

Currency TJsonArray::GetC(int32_t index) const {
  const TJsonObject* v = Item(index);
  return v ? v->AsCurrency() : Currency{};
}

TJsonString TJsonArray::GetS(int32_t index) const {
  const TJsonObject* v = Item(index);
  return v ? v->AsString() : TJsonString();
}

TJsonMethod TJsonArray::GetM(int32_t index) const {
  const TJsonObject* v = Item(index);
  return v ? v->AsMethod() : nullptr;
}

void TJsonArray::PutB(int32_t index, bool Value) { PutO(index, IJsonObject(new TJsonObject(Value))); }
void TJsonArray::PutI(int32_t index, int64_t Value) { PutO(index, IJsonObject(new TJsonObject(Value))); }
void TJsonArray::PutD(int32_t index, double Value) { PutO(index, IJsonObject(new TJsonObject(Value))); }
void TJsonArray::PutC(int32_t index, Currency Value) { PutO(index, IJsonObject(new TJsonObject(Value))); }
void TJsonArray::PutS(int32_t index, const TJsonString& Value) {
  PutO(index, IJsonObject(new TJsonObject(Value)));
}
void TJsonArray::PutM(int32_t index, TJsonMethod Value) {
  PutO(index, IJsonObject(new TJsonObject(Value)));
}

// ---------------------------------------------------------------------------
// Removing and inserting

IJsonObject TJsonArray::Delete(int32_t index) {
  if (index < 0 || index >= FLength) return nullptr;
  IJsonObject result = IJsonObject::Adopt(FArray[index]);  // the slot's count moves out
  --FLength;
  std::memmove(FArray + index, FArray + index + 1, (FLength - index) * sizeof(TJsonObject*));
  FArray[FLength] = nullptr;
  return result;
}

void TJsonArray::Insert(int32_t index, const IJsonObject& value) {
  if (index < 0) return;
  if (index >= FLength) {
    PutO(index, value);
    return;
  }
  GrowTo(FLength);
  std::memmove(FArray + index + 1, FArray + index, (FLength - index) * sizeof(TJsonObject*));
  FArray[index] = value.get();
  if (value) value->_AddRef();
  ++FLength;
}

void TJsonArray::Clear(bool all) {
  // Each slot is emptied before its value is cleared and released, so that
  // a value reaching this array again (a cycle) finds nothing to release twice.
  for (int32_t i = 0; i < FLength; ++i) {
    if (TJsonObject* value = std::exchange(FArray[i], nullptr)) {
      if (all) value->Clear(true);
      value->_Release();
    }
  }
  FLength = 0;
}

void TJsonArray::Pack(bool all) {
  int32_t kept = 0;
  for (int32_t i = 0; i < FLength; ++i)
    if (FArray[i]) FArray[kept++] = FArray[i];
  std::fill(FArray + kept, FArray + FLength, nullptr);
  FLength = kept;
  if (all)
    for (int32_t i = 0; i < FLength; ++i) FArray[i]->Pack(true);
}
