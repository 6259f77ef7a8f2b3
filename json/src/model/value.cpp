// The JSON value itself: construction and the reference count, explicit
// destruction, the conversions to Boolean and numbers, container access,
// Clear and Pack, and the enumerator that walks members or elements.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "memory/blockpool.h"
#include <quorlin/jsonobject.h>
#include "number/numbers.h"
#include "model/treewalk.h"
#include "model/wholerelease.h"

namespace {

constexpr int64_t kCurrencyScale = 10000;

// Ten-thousandths to whole units, rounding halves to the even neighbour; done
// in integers, so it is exact over the whole range.
int64_t CurrencyToInteger(Currency c) {
  int64_t whole = c.scaled / kCurrencyScale;
  const int64_t rest = c.scaled % kCurrencyScale;  // same sign as c.scaled
  const int64_t twice = 2 * (rest < 0 ? -rest : rest);
  if (twice > kCurrencyScale || (twice == kCurrencyScale && whole % 2 != 0))
    whole += rest < 0 ? -1 : 1;
  return whole;
}

// NaN, infinities and results outside the 64-bit range convert to 0.
int64_t RoundedOrZero(long double x) {
  int64_t out = 0;
  return json_internal::RoundHalfEven(x, out) ? out : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and the count

TJsonObject::TJsonObject(TJsonType jt, Building) : FDataType(jt) {
  // A container's table or element store lives in the value's own block; a
  // scalar's block ends where FOString begins.
  static_assert(sizeof(TJsonTableString) <= sizeof FContainer && sizeof(TJsonArray) <= sizeof FContainer);
  static_assert(offsetof(TJsonObject, FOString) == kScalarBytes);
  // All eight bytes of the payload: a new number of any kind is 0 and a new
  // method value has no callback (FO{} sets only the first union member).
  FO.c_int = 0;
  if (jt == stObject)
    FO.c_object = ::new (FContainer) TJsonTableString;
  else if (jt == stArray)
    FO.c_array = ::new (FContainer) TJsonArray;
  else if (jt == stString)
    ::new (&FOString) json_internal::InlineText<18>;
}

TJsonObject::TJsonObject(TJsonType jt) : TJsonObject(jt, Building{}) { AfterConstruction(); }

TJsonObject::TJsonObject(bool b) : TJsonObject(stBoolean, Building{}) {
  FO.c_boolean = b;
  AfterConstruction();
}

TJsonObject::TJsonObject(int64_t i) : TJsonObject(stInt, Building{}) {
  FO.c_int = i;
  AfterConstruction();
}

TJsonObject::TJsonObject(double d) : TJsonObject(stDouble, Building{}) {
  FO.c_double = d;
  AfterConstruction();
}

TJsonObject::TJsonObject(Currency c) : TJsonObject(stCurrency, Building{}) {
  FO.c_currency = c;
  AfterConstruction();
}

// A value is one block of the pool's larger size, its short string inside.
static_assert(sizeof(TJsonObject) <= 64);

TJsonObject::TJsonObject(std::u16string_view s) : TJsonObject(stString, Building{}) {
  FOString.assign(s);
  AfterConstruction();
}

TJsonObject::TJsonObject(TJsonMethod m) : TJsonObject(stMethod, Building{}) {
  FO.c_method = m;
  AfterConstruction();
}

// No other thread can know the value before its constructor returns, so the
// count needs no locked decrement here.
void TJsonObject::AfterConstruction() noexcept {
  FRefCount.store(FRefCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}

TJsonObject::~TJsonObject() {
  if (FDataType == stObject)
    FO.c_object->~TJsonTableString();
  else if (FDataType == stArray)
    FO.c_array->~TJsonArray();
  else if (FDataType == stString)
    FOString.~InlineText();
}

void TJsonObject::Destroy() {
  if (RefCount() != 0) throw EJsonError("Invalid pointer");
  Free();
}

namespace {

bool IsContainer(const TJsonObject& value) noexcept {
  return value.DataType() == stObject || value.DataType() == stArray;
}

// The containers waiting for this thread's outermost Free, or null while none
// runs. The list itself lives in that Free's frame: a thread_local object with
// a destructor would not do, since with emulated thread-local storage (MinGW's
// GCC) a thread's storage is released before such destructors run.
constinit thread_local std::vector<TJsonObject*>* tWaiting = nullptr;

}  // namespace

// Freeing a container releases its members, which may free them in turn. So
// that a deep tree costs no call stack, containers that die while another
// value of this thread is being freed wait in a list, and the outermost Free
// frees them one after another, in one batch of the block pool. A value
// without members frees nothing else, so it goes at once. The root of a read
// document that is still whole goes with its chunks instead.
void TJsonObject::Free() noexcept {
  if (tWaiting) {
    if (IsContainer(*this))
      tWaiting->push_back(this);
    else
      delete this;
    return;
  }
  // A read document may go whole (memory/blockpool.h); any other value goes
  // with its parts one by one.
  if (json_internal::WholeRelease::Free(this)) return;
  const json_internal::PoolBatch batch;
  std::vector<TJsonObject*> waiting;
  tWaiting = &waiting;
  delete this;
  while (!waiting.empty()) {
    TJsonObject* next = waiting.back();
    waiting.pop_back();
    if (!json_internal::WholeRelease::Free(next)) delete next;
  }
  tWaiting = nullptr;
}

int32_t TJsonObject::_AddRef() noexcept {
  return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t TJsonObject::_Release() noexcept {
  // A count of 1 is the caller's own reference: no other thread can reach the
  // value to change it, so it is freed without a locked decrement. The acquire
  // load orders the frees after the other threads' releases.
  if (FRefCount.load(std::memory_order_acquire) == 1) {
    FRefCount.store(0, std::memory_order_relaxed);
    Free();
    return 0;
  }
  const int32_t count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) Free();
  return count;
}

// ---------------------------------------------------------------------------
// Conversions

bool TJsonObject::AsBoolean() const {
  switch (FDataType) {
    case stNull: return false;
    case stBoolean: return FO.c_boolean;
    case stDouble: return FO.c_double != 0;  // a NaN is true
    case stCurrency: return FO.c_currency.scaled != 0;
    case stInt: return FO.c_int != 0;
    case stString: return !FOString.empty();
    case stObject:
    case stArray:
    case stMethod: return true;
  }
  return false;
}

// A double that is NaN, infinite or outside the 64-bit range converts to 0:
// there is no integer near it, and 0 is what a text that does not read gives.
int64_t TJsonObject::AsInteger() const {
  switch (FDataType) {
    case stBoolean: return FO.c_boolean ? 1 : 0;
    case stDouble: return RoundedOrZero(FO.c_double);
    case stCurrency: return CurrencyToInteger(FO.c_currency);
    case stInt: return FO.c_int;
    case stString: {
      int64_t value = 0;
      return json_internal::TextToInt64(FOString, value) ? value : 0;
    }
    default: return 0;
  }
}

double TJsonObject::AsDouble() const {
  switch (FDataType) {
    case stBoolean: return FO.c_boolean ? 1.0 : 0.0;
    case stDouble: return FO.c_double;
    case stCurrency:
      return static_cast<double>(static_cast<long double>(FO.c_currency.scaled) / kCurrencyScale);
    case stInt: return static_cast<double>(FO.c_int);
    case stString: {
      double value = 0;
      return json_internal::TextToDouble(FOString, value) ? value : 0.0;
    }
    default: return 0.0;
  }
}

// As with AsInteger, a double whose scaled amount has no 64-bit count (NaN,
// infinities, too large) converts to 0; so does an integer whose count would
// overflow.
Currency TJsonObject::AsCurrency() const {
  switch (FDataType) {
    case stBoolean: return Currency{FO.c_boolean ? kCurrencyScale : 0};
    case stDouble:
      return Currency{RoundedOrZero(static_cast<long double>(FO.c_double) * kCurrencyScale)};
    case stCurrency: return FO.c_currency;
    case stInt: {
      int64_t scaled = 0;
      return Currency{__builtin_mul_overflow(FO.c_int, kCurrencyScale, &scaled) ? 0 : scaled};
    }
    case stString: {
      Currency value;
      return json_internal::TextToCurrency(FOString, value) ? value : Currency{};
    }
    default: return Currency{};
  }
}

TJsonMethod TJsonObject::AsMethod() const noexcept {
  return FDataType == stMethod ? FO.c_method : nullptr;
}

// ---------------------------------------------------------------------------
// Clear and Pack

void TJsonObject::Clear(bool all) { ClearOrPack(true, all); }
void TJsonObject::Pack(bool all) { ClearOrPack(false, all); }

// The value's own work; with `all` the same for every value nested in it, by
// the library's tree walk (treewalk.h), which skips a container met again on
// its own path (a cycle). Pack packs a container when it is entered; Clear
// empties a member that is no container at once and a container when it is
// left, so that no table being walked changes. Clearing lets members go,
// which may drop the last handle to the value itself (a cycle held only by
// itself): it keeps a count on the value until the work is done, and frees
// it then if that was the last and it had handles when the work began.
void TJsonObject::ClearOrPack(bool clearing, bool all) {
  using namespace json_internal;
  if (FProcessing) return;

  // Empties the payload; a container lets its members go.
  auto empty = [](TJsonObject* v) {
    switch (v->FDataType) {
      case stBoolean: v->FO.c_boolean = false; break;
      case stDouble: v->FO.c_double = 0; break;
      case stCurrency: v->FO.c_currency = Currency{}; break;
      case stInt: v->FO.c_int = 0; break;
      case stObject: v->FO.c_object->Clear(false); break;
      case stArray: v->FO.c_array->Clear(false); break;
      case stString: v->FOString.clear(); break;
      case stMethod: v->FO.c_method = nullptr; break;
      case stNull: break;
    }
  };
  auto pack = [](const TJsonObject* v) {
    if (v->FDataType == stObject) v->FO.c_object->Pack(false);
    if (v->FDataType == stArray) v->FO.c_array->Pack(false);
  };

  struct KeepAlive {
    TJsonObject* value;
    bool held;
    ~KeepAlive() {
      if (value && value->FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && held) value->Free();
    }
  } keepAlive{clearing ? this : nullptr,
              clearing && FRefCount.fetch_add(1, std::memory_order_relaxed) > 0};

  if (!all || !IsContainer(this)) {
    clearing ? empty(this) : pack(this);
    return;
  }
  struct Worker {
    bool clearing;
    decltype(empty)& emptyValue;
    decltype(pack)& packValue;
    bool Enter(const WalkFrame& at) {
      if (!clearing) packValue(at.container);
      return true;
    }
    WalkStep Child(const WalkFrame& at) {
      TJsonObject* member = at.child;
      if (IsContainer(member)) return WalkStep::kEnter;
      if (clearing && member && !member->FProcessing) emptyValue(member);
      return WalkStep::kNext;
    }
    void Leave(const WalkFrame& at) {
      if (clearing) emptyValue(const_cast<TJsonObject*>(at.container));
    }
  } worker{clearing, empty, pack};
  TreeWalk().Run(*this, worker);
}

// ---------------------------------------------------------------------------
// Kinds and walking

TJsonType KindOfValue(const IJsonObject& value) noexcept {
  return value ? value->DataType() : stNull;
}

bool ValueHasKind(const IJsonObject& value, TJsonType kind) noexcept {
  return KindOfValue(value) == kind;
}

TJsonEnumerator TJsonObject::GetEnumerator() { return TJsonEnumerator(IJsonObject(this)); }

TJsonEnumerator::TJsonEnumerator(const IJsonObject& obj) : FObj(obj) {
  if (ValueHasKind(FObj, stObject))
    FObjEnum = std::make_unique<TJsonAvlIterator>(*FObj->AsObject());
}

TJsonEnumerator::~TJsonEnumerator() = default;

bool TJsonEnumerator::MoveNext() {
  switch (KindOfValue(FObj)) {
    case stObject: return FObjEnum->MoveNext();
    case stArray: {
      const int32_t length = FObj->AsArray()->Length();
      if (FCount < length) ++FCount;
      return FCount < length;
    }
    default: return false;
  }
}

IJsonObject TJsonEnumerator::GetCurrent() const {
  switch (KindOfValue(FObj)) {
    case stObject: {
      const TJsonAvlEntry* entry = FObjEnum->Current();
      return entry ? entry->Value() : IJsonObject();
    }
    case stArray: return FObj->AsArray()->GetO(FCount);
    default: return FObj;
  }
}
