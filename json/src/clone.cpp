// Deep copies of value trees and the overlay of one value on another. Both walk
// containers with an explicit stack, so a deep tree costs heap, not call stack;
// Clone marks the containers on its current path (FProcessing) to notice a
// tree that contains itself.
#include <optional>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

bool IsContainer(const TJsonObject* value) {
  return value && (value->IsType(stObject) || value->IsType(stArray));
}

// One container on the current path of a walk, with its place among its
// children: a member walk for objects, the next index for arrays.
struct WalkFrame {
  WalkFrame(const TJsonObject& source, IJsonObject other) : source(&source), other(std::move(other)) {
    if (source.IsType(stObject)) members.emplace(*source.AsObject());
  }

  // Moves to the next child; false when there is none. A child is a member
  // (name set) or an element (index set); `child` is nil for an empty slot.
  bool Next() {
    if (members) {
      if (!members->MoveNext()) return false;
      const TJsonAvlEntry* entry = members->Current();
      name = &entry->Name();
      child = entry->Ptr();
      return true;
    }
    const TJsonArray& elements = *source->AsArray();
    if (index + 1 >= elements.Length()) return false;
    child = elements.Item(++index);
    return true;
  }

  // Stores `value` at the current child's place in `into`, which has the
  // source's kind.
  void PutInto(TJsonObject& into, const IJsonObject& value) const {
    if (members)
      into.AsObject()->PutO(*name, value);
    else
      into.AsArray()->PutO(index, value);
  }

  const TJsonObject* source;
  IJsonObject other;  // Clone: the copy being filled; Merge: the target
  std::optional<TJsonAvlIterator> members;
  int32_t index = -1;
  const TJsonString* name = nullptr;
  TJsonObject* child = nullptr;
};

// Clears the marks of the frames still on the path, on every way out.
struct PathMarks {
  std::vector<WalkFrame>& path;
  ~PathMarks() {
    for (const WalkFrame& frame : path) frame.source->SetProcessing(false);
  }
};

}  // namespace

IJsonObject TJsonObject::Clone() const {
  // A new value of the same kind and datum; containers come out empty.
  auto copyOf = [](const TJsonObject& v) {
    switch (v.FDataType) {
      case stBoolean: return IJsonObject(new TJsonObject(v.FO.c_boolean));
      case stDouble: return IJsonObject(new TJsonObject(v.FO.c_double));
      case stCurrency: return IJsonObject(new TJsonObject(v.FO.c_currency));
      case stInt: return IJsonObject(new TJsonObject(v.FO.c_int));
      case stString: return IJsonObject(new TJsonObject(v.FOString));
      case stMethod: return IJsonObject(new TJsonObject(v.FO.c_method));
      default: return IJsonObject(new TJsonObject(v.FDataType));
    }
  };

  IJsonObject root = copyOf(*this);
  if (!IsContainer(this)) return root;
  if (FProcessing) return nullptr;  // already on the path of a walk: a cycle

  std::vector<WalkFrame> path;
  PathMarks marks{path};
  path.emplace_back(*this, root);
  FProcessing = true;
  while (!path.empty()) {
    WalkFrame& frame = path.back();
    if (!frame.Next()) {
      frame.source->SetProcessing(false);
      path.pop_back();
      continue;
    }
    const TJsonObject* child = frame.child;
    IJsonObject copy = child ? copyOf(*child) : nullptr;
    frame.PutInto(*frame.other, copy);
    if (!IsContainer(child)) continue;
    // A container already on the path contains itself: the tree has no
    // finite copy.
    if (child->FProcessing) return nullptr;
    child->FProcessing = true;
    path.emplace_back(*child, std::move(copy));  // invalidates `frame`
  }
  return root;
}

void TJsonObject::Merge(const IJsonObject& obj, bool reference) {
  if (KindOfValue(obj) != FDataType || FDataType == stNull) return;
  if (obj.get() == this) return;  // a value merged into itself stays as it is

  // Scalars of one kind: the datum of `from` replaces that of `to`.
  auto assign = [](TJsonObject& to, const TJsonObject& from) {
    switch (to.FDataType) {
      case stBoolean: to.FO.c_boolean = from.AsBoolean(); break;
      case stDouble: to.FO.c_double = from.AsDouble(); break;
      case stCurrency: to.FO.c_currency = from.AsCurrency(); break;
      case stInt: to.FO.c_int = from.AsInteger(); break;
      case stString: to.FOString = from.AsString(); break;
      case stMethod: to.FO.c_method = from.AsMethod(); break;
      default: break;
    }
  };
  if (!IsContainer(this)) {
    assign(*this, *obj);
    return;
  }

  // Merge from a private copy of `obj`: every value stored below the top
  // level must be a copy anyway, and the walk then never reads a table that
  // the merge is changing, even when `obj` shares values with this tree.
  // A source that contains itself has no copy: nothing changes.
  IJsonObject source = obj->Clone();
  if (!source) return;

  std::vector<WalkFrame> path;
  path.emplace_back(*source, IJsonObject(this));
  while (!path.empty()) {
    WalkFrame& frame = path.back();
    if (!frame.Next()) {
      path.pop_back();
      continue;
    }
    TJsonObject* v = frame.child;
    TJsonObject& target = *frame.other;
    IJsonObject m = frame.members ? target.AsObject()->GetO(*frame.name)
                                  : target.AsArray()->GetO(frame.index);
    if (m && v && m->FDataType == v->FDataType) {
      if (IsContainer(v))
        path.emplace_back(*v, std::move(m));  // invalidates `frame`
      else
        assign(*m, *v);
      continue;
    }
    // Replaced or added: at the top level with `reference`, by obj's own value
    // (shared); otherwise by the copy.
    IJsonObject replacement(v);
    if (v && reference && path.size() == 1)
      replacement = frame.members ? obj->AsObject()->GetO(*frame.name) : obj->AsArray()->GetO(frame.index);
    frame.PutInto(target, replacement);
  }
}

void TJsonObject::Merge(TJsonText str) { Merge(JsonFromText(str), true); }
