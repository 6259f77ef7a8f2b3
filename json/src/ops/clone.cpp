// Deep copies of value trees and the overlay of one value on another, both
// done by the library's one tree walk (treewalk.h).
#include <vector>

#include <quorlin/jsonobject.h>
#include "model/treewalk.h"

namespace {

using json_internal::IsContainer;
using json_internal::TreeWalk;
using json_internal::WalkFrame;
using json_internal::WalkStep;

// Stores `value` at the place of the frame's current child in `into`, which
// has the kind of the frame's container.
void PutAtChild(TJsonObject& into, const WalkFrame& at, const IJsonObject& value) {
  if (at.IsObject())
    into.AsObject()->PutO(at.entry->Name(), value);
  else
    into.AsArray()->PutO(at.index, value);
}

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

  // Fills the copy of each container on the walk's path; a container met
  // again on its own path contains itself, and such a tree has no finite copy.
  struct Copier {
    std::vector<TJsonObject*> copies;  // the copy of each container on the path
    decltype(copyOf)& copy;
    bool Enter(const WalkFrame&) { return true; }
    WalkStep Child(const WalkFrame& at) {
      const TJsonObject* child = at.child;
      IJsonObject made = child ? copy(*child) : nullptr;
      PutAtChild(*copies.back(), at, made);
      if (!IsContainer(child)) return WalkStep::kNext;
      if (at.ChildLeadsBack()) return WalkStep::kStop;
      copies.push_back(made.get());  // kept alive by the copy it was put in
      return WalkStep::kEnter;
    }
    void Leave(const WalkFrame&) { copies.pop_back(); }
  } copier{{root.get()}, copyOf};
  return TreeWalk().Run(*this, copier) ? root : nullptr;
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
      case stString: to.FOString.assign(from.AsString()); break;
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

  // Walks the copy, keeping the target of each of its containers on the path.
  struct Merger {
    std::vector<IJsonObject> targets;
    const TJsonObject& from;  // obj itself, for references at the top level
    bool reference;
    decltype(assign)& assignTo;
    bool Enter(const WalkFrame&) { return true; }
    WalkStep Child(const WalkFrame& at) {
      TJsonObject* v = at.child;
      TJsonObject& target = *targets.back();
      IJsonObject m = at.IsObject() ? target.AsObject()->GetO(at.entry->Name())
                                    : target.AsArray()->GetO(at.index);
      if (m && v && m->FDataType == v->FDataType) {
        if (IsContainer(v)) {
          targets.push_back(std::move(m));
          return WalkStep::kEnter;
        }
        assignTo(*m, *v);
        return WalkStep::kNext;
      }
      // Replaced or added: at the top level with `reference`, by obj's own
      // value (shared); otherwise by the copy.
      IJsonObject replacement(v);
      if (v && reference && targets.size() == 1)
        replacement = at.IsObject() ? from.AsObject()->GetO(at.entry->Name())
                                    : from.AsArray()->GetO(at.index);
      PutAtChild(target, at, replacement);
      return WalkStep::kNext;
    }
    void Leave(const WalkFrame&) { targets.pop_back(); }
  } merger{{IJsonObject(this)}, *obj, reference, assign};
  TreeWalk().Run(*source, merger);
}

void TJsonObject::Merge(TJsonText str) { Merge(JsonFromText(str), true); }
