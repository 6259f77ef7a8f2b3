// Member operations of a value by path ("a", "a.b", "a[1]", "a[]", "f(1)"):
// each one runs the reader in path mode against this value, with the options
// that make it a get, a put, a creation or a deletion.
#include "jsonobject.h"

namespace {

// A handle to a value for the length of one call, taken without touching
// its count (a path operation is always made through a handle that stays).
class Borrowed {
 public:
  explicit Borrowed(TJsonObject* value) noexcept : handle_(IJsonObject::Adopt(value)) {}
  ~Borrowed() { handle_.Detach(); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  const IJsonObject& operator*() const noexcept { return handle_; }

 private:
  IJsonObject handle_;
};

constexpr TJsonFindOptions kPut{foCreatePath, foPutValue};

}  // namespace

// The typed puts store a new value made from the datum.
template <class T>
void TJsonObject::PutNew(TJsonText path, const T& datum) {
  ParseString(path, true, false, *Borrowed(this), kPut, IJsonObject(new TJsonObject(datum)));
}

IJsonObject TJsonObject::GetO(TJsonText path) {
  return ParseString(path, false, true, *Borrowed(this));
}

void TJsonObject::PutO(TJsonText path, const IJsonObject& Value) {
  ParseString(path, true, false, *Borrowed(this), kPut, Value);
}

void TJsonObject::PutB(TJsonText path, bool Value) { PutNew(path, Value); }
void TJsonObject::PutI(TJsonText path, int64_t Value) { PutNew(path, Value); }
void TJsonObject::PutD(TJsonText path, double Value) { PutNew(path, Value); }
void TJsonObject::PutC(TJsonText path, Currency Value) { PutNew(path, Value); }
void TJsonObject::PutS(TJsonText path, const TJsonString& Value) { PutNew(path, Value); }

void TJsonObject::PutM(TJsonText path, TJsonMethod Value) {
  ParseString(path, false, true, *Borrowed(this), kPut, IJsonObject(new TJsonObject(Value)));
}

void TJsonObject::PutN(TJsonText path, const IJsonObject& Value) {
  ParseString(path, false, true, *Borrowed(this), kPut,
              Value ? Value : IJsonObject(new TJsonObject(stNull)));
}

IJsonObject TJsonObject::GetN(TJsonText path) {
  IJsonObject value = GetO(path);
  return value ? value : IJsonObject(new TJsonObject(stNull));
}

TJsonArray* TJsonObject::GetA(TJsonText path) {
  const IJsonObject value = GetO(path);
  // A value that only this call holds (a path such as "[1]" reads a new
  // array) is gone on return: its array must not be handed out.
  if (!value || value->RefCount() <= 1) return nullptr;
  return value->AsArray();
}

TJsonMethod TJsonObject::GetM(TJsonText path) {
  const IJsonObject value = GetO(path);
  return value ? value->AsMethod() : nullptr;
}

bool TJsonObject::GetB(TJsonText path) {
  const IJsonObject value = GetO(path);
  return value && value->AsBoolean();
}

int64_t TJsonObject::GetI(TJsonText path) {
  const IJsonObject value = GetO(path);
  return value ? value->AsInteger() : 0;
}

double TJsonObject::GetD(TJsonText path) {
  const IJsonObject value = GetO(path);
  return value ? value->AsDouble() : 0.0;
}

Currency TJsonObject::GetC(TJsonText path) {
  const IJsonObject value = GetO(path);
  return value ? value->AsCurrency() : Currency{};
}

TJsonString TJsonObject::GetS(TJsonText path) {
  const IJsonObject value = GetO(path);
  return value ? value->AsString() : TJsonString();
}

IJsonObject TJsonObject::ForcePath(TJsonText path, TJsonType dataType) {
  return ParseString(path, false, true, *Borrowed(this), {foCreatePath}, nullptr, dataType);
}

IJsonObject TJsonObject::Delete(TJsonText path) {
  return ParseString(path, false, true, *Borrowed(this), {foDelete});
}
