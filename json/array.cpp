// The element store of an array value: a block of counted slots that starts
// with 32 and doubles (or grows to exactly the index put), with holes, typed
// getters and putters, and Delete, Insert, Clear and Pack.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "jsonobject.h"

namespace {

constexpr int32_t kInitialSize = 32;

}  // namespace

TJsonArray::TJsonArray()
    : FArray(static_cast<TJsonObject**>(std::calloc(kInitialSize, sizeof(TJsonObject*)))),
      FSize(kInitialSize) {
  if (!FArray) throw std::bad_alloc();
}

TJsonArray::~TJsonArray() {
  Clear(false);
  std::free(FArray);
}

void TJsonArray::GrowTo(int32_t index) {
  if (index < FSize) return;
  int64_t size = int64_t{FSize} * 2;
  if (index >= size) size = int64_t{index} + 1;
  if (size > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  auto* block = static_cast<TJsonObject**>(std::realloc(FArray, size * sizeof(TJsonObject*)));
  if (!block) throw std::bad_alloc();
  std::memset(block + FSize, 0, (size - FSize) * sizeof(TJsonObject*));
  FArray = block;
  FSize = static_cast<int32_t>(size);
}

// ---------------------------------------------------------------------------
// Appending, getting and putting

int32_t TJsonArray::Add(const IJsonObject& Data) {
  const int32_t index = FLength;
  PutO(index, Data);
  return index;
}

int32_t TJsonArray::Add(int64_t Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::Add(const TJsonString& Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::Add(bool Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::Add(double Data) { return Add(IJsonObject(new TJsonObject(Data))); }
int32_t TJsonArray::AddC(Currency Data) { return Add(IJsonObject(new TJsonObject(Data))); }

IJsonObject TJsonArray::GetO(int32_t index) const { return IJsonObject(Item(index)); }

void TJsonArray::PutO(int32_t index, const IJsonObject& Value) {
  if (index < 0) return;
  GrowTo(index);
  // The new count is taken before the old one is dropped, so putting the
  // element that is already there is safe; the slot and the length are
  // settled before the old value's release can run any destruction.
  TJsonObject* value = Value.get();
  if (value) value->_AddRef();
  TJsonObject* old = std::exchange(FArray[index], value);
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
  if (FLength == FSize) GrowTo(FLength);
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
  std::memset(FArray + kept, 0, (FLength - kept) * sizeof(TJsonObject*));
  FLength = kept;
  if (all)
    for (int32_t i = 0; i < FLength; ++i) FArray[i]->Pack(true);
}
