// Member operations of a value by path ("a", "a.b", "a[1]", "a[]", "f(1)"):
// each one runs the reader in path mode against this value, with the options
// that make it a get, a put, a creation or a deletion. A path that the reader
// would take as one plain name step ("domain", "1" on an object) is done
// directly on the member table or array, with the same result and effects:
// that is nearly every call, and the reader's setup would cost more than the
// lookup itself.
#include <string_view>

#include <quorlin/jsonobject.h>
#include "reader/machine.h"

namespace {

using json_internal::reader::IsDelimiter;
using json_internal::reader::IsDigit;
using json_internal::reader::IsLiteralContinuation;
using json_internal::reader::kFalse;
using json_internal::reader::kNull;
using json_internal::reader::kTrue;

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

// How a member operation runs the reader.
struct PathRun {
  bool strict;
  bool partial;
  TJsonFindOptions options;
  TJsonType dt = stNull;
};

constexpr PathRun kGet{false, true, {}};
constexpr PathRun kPut{true, false, {foCreatePath, foPutValue}};
constexpr PathRun kLenientPut{false, true, {foCreatePath, foPutValue}};
constexpr PathRun kDelete{false, true, {foDelete}};

// True when `path` starts with the word `literal` and the reader, which
// matches literals before names, would take that word as the literal: the
// character after it neither continues a word nor lies above U+00FF.
bool StartsWithLiteral(std::u16string_view path, std::u16string_view literal) {
  if (!path.starts_with(literal)) return false;
  const char16_t next = path.size() > literal.size() ? path[literal.size()] : u'\0';
  return !IsLiteralContinuation(next) && next <= 0xFF;
}

// The name when the reader would take `path`, on a value of `kind`, as one
// name step that ends at the end of the text; empty for any other path (empty
// itself, compound, quoted, a comment, a number, a literal), which the reader
// then evaluates.
std::u16string_view PlainName(const char16_t* path, TJsonType kind) {
  const char16_t* end = path;
  while (!IsDelimiter(*end)) ++end;  // the end marker is a delimiter
  if (*end != u'\0' || end == path) return {};
  const std::u16string_view name(path, static_cast<size_t>(end - path));
  switch (name.front()) {
    case u'/':   // a comment
    case u'\'':  // a quoted string
    case u'-':   // a number
      return {};
    case u'n':
      return StartsWithLiteral(name, kNull) ? std::u16string_view() : name;
    case u't':
      return StartsWithLiteral(name, kTrue) ? std::u16string_view() : name;
    case u'f':
      return StartsWithLiteral(name, kFalse) ? std::u16string_view() : name;
    default:
      // A digit begins a name only on an object; elsewhere a number or index.
      return IsDigit(name.front()) && kind != stObject ? std::u16string_view() : name;
  }
}

// Stores `value` under `name`: an existing member keeps its place and takes
// the value, as a put through the reader does.
void Store(TJsonTableString& table, std::u16string_view name, const IJsonObject& value) {
  if (TJsonAvlEntry* entry = table.FindEntry(name, {stEQual}))
    entry->SetValue(value);
  else
    table.PutO(name, value);
}

// What the reader's name step does at the end of a path on an object.
IJsonObject AtMember(TJsonTableString& table, std::u16string_view name, const PathRun& run,
                     const IJsonObject& put) {
  if (run.options.Contains(foPutValue)) {
    Store(table, name, put);
    return put;
  }
  if (run.options.Contains(foDelete)) return table.Delete(name);
  const TJsonAvlEntry* entry = table.FindEntry(name, {stEQual});
  if (entry && entry->Ptr()) return entry->Value();
  if (!run.options.Contains(foCreatePath)) return nullptr;
  IJsonObject created(new TJsonObject(run.dt));
  Store(table, name, created);
  return created;
}

// Runs the member operation `run` for `path` on `self`.
IJsonObject Evaluate(TJsonObject& self, TJsonText path, const PathRun& run,
                     const IJsonObject& put = nullptr) {
  const TJsonType kind = self.DataType();
  if (kind != stMethod) {  // a name on a method value calls it: the reader does that
    const std::u16string_view name = PlainName(path.c_str(), kind);
    if (!name.empty()) {
      if (kind == stObject) return AtMember(*self.AsObject(), name, run, put);
      // A name on an array appends under a put and names nothing otherwise;
      // a scalar has no members, and a put there stores nothing.
      if (kind == stArray && run.options.Contains(foPutValue)) {
        self.AsArray()->Add(put);
        return put;
      }
      return nullptr;
    }
  }
  return TJsonObject::ParseString(path, run.strict, run.partial, *Borrowed(&self), run.options,
                                  put, run.dt);
}

}  // namespace

// The typed puts store a new value made from the datum.
template <class T>
void TJsonObject::PutNew(TJsonText path, const T& datum) {
  Evaluate(*this, path, kPut, IJsonObject(new TJsonObject(datum)));
}

IJsonObject TJsonObject::GetO(TJsonText path) { return Evaluate(*this, path, kGet); }

void TJsonObject::PutO(TJsonText path, const IJsonObject& Value) {
  Evaluate(*this, path, kPut, Value);
}

void TJsonObject::PutB(TJsonText path, bool Value) { PutNew(path, Value); }
void TJsonObject::PutI(TJsonText path, int64_t Value) { PutNew(path, Value); }
void TJsonObject::PutD(TJsonText path, double Value) { PutNew(path, Value); }
void TJsonObject::PutC(TJsonText path, Currency Value) { PutNew(path, Value); }
void TJsonObject::PutS(TJsonText path, const TJsonString& Value) { PutNew(path, Value); }

void TJsonObject::PutM(TJsonText path, TJsonMethod Value) {
  Evaluate(*this, path, kLenientPut, IJsonObject(new TJsonObject(Value)));
}

void TJsonObject::PutN(TJsonText path, const IJsonObject& Value) {
  Evaluate(*this, path, kLenientPut, Value ? Value : IJsonObject(new TJsonObject(stNull)));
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
  return Evaluate(*this, path, {false, true, {foCreatePath}, dataType});
}

IJsonObject TJsonObject::Delete(TJsonText path) { return Evaluate(*this, path, kDelete); }
