// The JSON value itself: construction and the reference count, explicit
// destruction, the conversions to Boolean and numbers, container access,
// Clear and Pack, and the enumerator that walks members or elements.
#include <algorithm>
#include <cmath>
#include <vector>

#include "blockpool.h"
#include <quorlin/jsonobject.h>
#include "numbers.h"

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
  // All eight bytes of the payload: a new number of any kind is 0 and a new
  // method value has no callback (FO{} sets only the first union member).
  FO.c_int = 0;
  if (jt == stObject)
    FO.c_object = new TJsonTableString;
  else if (jt == stArray)
    FO.c_array = new TJsonArray;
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

TJsonObject::TJsonObject(TJsonString s) : TJsonObject(stString, Building{}) {
  FOString = std::move(s);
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
    delete FO.c_object;
  else if (FDataType == stArray)
    delete FO.c_array;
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
// without members frees nothing else, so it goes at once.
void TJsonObject::Free() noexcept {
  if (tWaiting) {
    if (IsContainer(*this))
      tWaiting->push_back(this);
    else
      delete this;
    return;
  }
  const json_internal::PoolBatch batch;
  std::vector<TJsonObject*> waiting;
  tWaiting = &waiting;
  delete this;
  while (!waiting.empty()) {
    TJsonObject* next = waiting.back();
    waiting.pop_back();
    delete next;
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

TJsonTableString* TJsonObject::AsObject() const noexcept {
  return FDataType == stObject ? FO.c_object : nullptr;
}

TJsonArray* TJsonObject::AsArray() const noexcept {
  return FDataType == stArray ? FO.c_array : nullptr;
}

TJsonMethod TJsonObject::AsMethod() const noexcept {
  return FDataType == stMethod ? FO.c_method : nullptr;
}

// ---------------------------------------------------------------------------
// Clear and Pack

namespace {

// Calls `visit` with each member value of a container in member order; holes
// and valueless members are left out.
template <class Visit>
void ForEachMember(const TJsonObject& value, Visit visit) {
  if (const TJsonArray* array = value.AsArray()) {
    for (int32_t i = 0; i < array->Length(); ++i)
      if (TJsonObject* member = array->Item(i)) visit(member);
  } else if (const TJsonTableString* table = value.AsObject()) {
    for (TJsonAvlIterator it(*table); it.MoveNext();)
      if (TJsonObject* member = it.Current()->Ptr()) visit(member);
  }
}

}  // namespace

void TJsonObject::Clear(bool all) { ClearOrPack(true, all); }
void TJsonObject::Pack(bool all) { ClearOrPack(false, all); }

// One walk serves both: a value's own work, then with `all` the same for each
// member, depth first in member order. The members waiting for their turn and
// the values whose members are being worked on are kept in heap lists, so a
// deep tree costs no call stack. FProcessing marks the values being worked
// on; one reached again through its own members (a cycle) is skipped.
void TJsonObject::ClearOrPack(bool clearing, bool all) {
  if (FProcessing) return;
  struct Open {
    TJsonObject* value;
    size_t firstMember;  // where its members begin in `waiting`
    bool held;           // Clear: the value had handles when its work began
  };
  std::vector<TJsonObject*> waiting;  // the next member last; for Clear each holds a count
  std::vector<Open> open;             // nested values being worked on, the innermost last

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
  // A value's own work, and with `all` the listing of its members that are
  // containers, in reverse so that the first is taken first. Members of other
  // kinds have no members to reach, so Clear empties them right here (unless
  // being worked on) and Pack has nothing to do for them. For Clear each
  // listed member gets a count, so that it outlives its container's release;
  // and releasing the members may drop the last handle to the value itself (a
  // cycle held only by itself), so it keeps a count until its work is done.
  auto begin = [&](TJsonObject* v) {
    v->FProcessing = true;
    const bool held = clearing && v->FRefCount.fetch_add(1, std::memory_order_relaxed) > 0;
    if (!clearing) {
      if (v->FDataType == stObject) v->FO.c_object->Pack(false);
      if (v->FDataType == stArray) v->FO.c_array->Pack(false);
    }
    if (all) {
      const size_t first = waiting.size();
      ForEachMember(*v, [&](TJsonObject* member) {
        if (IsContainer(*member)) {
          waiting.push_back(member);
          if (clearing) member->_AddRef();
        } else if (clearing && !member->FProcessing) {
          empty(member);
        }
      });
      std::reverse(waiting.begin() + first, waiting.end());
    }
    if (clearing) empty(v);
    return held;
  };
  // Clear drops the count that kept the value alive (freeing the value if that
  // was the last and it had handles when its work began), then, for a member,
  // the count its listing took.
  auto finish = [&](const Open& o, bool listed) {
    TJsonObject* v = o.value;
    v->FProcessing = false;
    if (!clearing) return;
    if (v->FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && o.held) v->Free();
    if (listed) v->_Release();
  };
  auto dropWaitingDownTo = [&](size_t size) {
    for (; waiting.size() > size; waiting.pop_back())
      if (clearing) waiting.back()->_Release();
  };

  Open top{this, 0, false};
  try {
    top.held = begin(this);
    for (;;) {
      if (!open.empty() && waiting.size() == open.back().firstMember) {
        finish(open.back(), true);
        open.pop_back();
        continue;
      }
      if (waiting.empty()) break;
      TJsonObject* member = waiting.back();
      if (member->FProcessing) {
        dropWaitingDownTo(waiting.size() - 1);
        continue;
      }
      open.push_back({member, waiting.size() - 1, false});  // before the pop: a failure keeps it listed
      waiting.pop_back();
      open.back().held = begin(member);
    }
  } catch (...) {
    // Out of memory for the lists: close everything still open, so that no
    // value stays marked and no count taken here stays behind.
    for (; !open.empty(); open.pop_back()) {
      dropWaitingDownTo(open.back().firstMember);
      finish(open.back(), true);
    }
    dropWaitingDownTo(0);
    finish(top, false);
    throw;
  }
  finish(top, false);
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
