// The member table of an object: an AVL tree ordered by descending name hash
// (names of equal hash by their code units), with insertion that replaces an
// existing name, deletion with retracing, the by-name getters and putters, and
// the in-order iterator that remembers its path instead of parent links.
#include <utility>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

// Code-unit order of two names; a name ends at its end or at its first U+0000.
int CompareNames(std::u16string_view a, std::u16string_view b) noexcept {
  for (size_t i = 0;; ++i) {
    const char16_t ca = i < a.size() ? a[i] : u'\0';
    const char16_t cb = i < b.size() ? b[i] : u'\0';
    if (ca != cb || ca == u'\0') return int(ca) - int(cb);
  }
}

uint64_t Bit(int32_t depth) noexcept { return uint64_t{1} << depth; }

// h = h * 129 + unit + 0x9E370001 over the units, modulo 2^32. Four units are
// taken per step, each times its own power of 129, so that the products need
// not wait on one another. Inlined where entries are made, one per member read.
[[gnu::always_inline]] inline uint32_t NameHash(std::u16string_view k) noexcept {
  constexpr uint32_t kAdd = 0x9E370001u, kP1 = 129, kP2 = kP1 * kP1, kP3 = kP2 * kP1,
                     kP4 = kP3 * kP1;
  uint32_t h = 0;
  size_t i = 0;
  for (; i + 4 <= k.size(); i += 4)
    h = h * kP4 + (k[i] + kAdd) * kP3 + (k[i + 1] + kAdd) * kP2 + (k[i + 2] + kAdd) * kP1 +
        (k[i + 3] + kAdd);
  for (; i < k.size(); ++i) h = h * kP1 + k[i] + kAdd;
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries

// An entry is one block of the pool's larger size, its short name inside.
static_assert(sizeof(TJsonAvlEntry) <= 64);

// The hash is taken over the caller's units rather than the copy just made:
// reading the copy back at once would wait on its stores.
TJsonAvlEntry::TJsonAvlEntry(std::u16string_view AName, TJsonObject* Obj)
    : FName(AName), FPtr(Obj) {
  FHash = NameHash(AName);
}

uint32_t TJsonAvlEntry::Hash(std::u16string_view k) noexcept { return NameHash(k); }

void TJsonAvlEntry::SetValue(const IJsonObject& value) noexcept {
  TJsonObject* old = std::exchange(FPtr, value.get());
  if (FPtr) FPtr->_AddRef();
  if (old) old->_Release();
}

// ---------------------------------------------------------------------------
// The tree

TJsonAvlTree::~TJsonAvlTree() { Clear(false); }

int TJsonAvlTree::CompareEntries(const TJsonAvlEntry* a, const TJsonAvlEntry* b) const {
  return CompareNames(a->FName, b->FName);
}

int TJsonAvlTree::CompareNameWithEntry(std::u16string_view k, const TJsonAvlEntry* e) const {
  return CompareNames(k, e->FName);
}

void TJsonAvlTree::DisposeEntry(TJsonAvlEntry* entry, bool) { delete entry; }

TJsonAvlEntry* TJsonAvlTree::FindEntry(std::u16string_view k, TJsonAvlSearchTypes st) const {
  const uint32_t hk = TJsonAvlEntry::Hash(k);
  const int way = st.Contains(stLess) ? 1 : st.Contains(stGreater) ? -1 : 0;
  TJsonAvlEntry* match = nullptr;
  for (TJsonAvlEntry* e = FRoot; e;) {
    // cmp < 0: k comes before e. Names are compared only when hashes tie.
    int cmp = e->FHash < hk ? -1 : e->FHash > hk ? 1 : CompareNameWithEntry(k, e);
    if (cmp == 0) {
      if (st.Contains(stEQual)) return e;
      cmp = -way;
    } else if (way != 0 && (cmp > 0) == (way > 0)) {
      match = e;
    }
    e = cmp < 0 ? e->FLt : e->FGt;
  }
  return match;
}

TJsonAvlEntry* TJsonAvlTree::InsertEntry(TJsonAvlEntry* n) {
  n->FLt = n->FGt = nullptr;
  n->FBf = 0;
  if (!FRoot) {
    FRoot = n;
    FCount = 1;
    return n;
  }
  // The pivot is the deepest entry on the path that leans one way (the root
  // when none does): only its subtree can lose balance.
  TJsonAvlEntry* pivot = FRoot;
  TJsonAvlEntry* pivotParent = nullptr;
  int pivotCmp = 0;
  TJsonAvlEntry* parent = nullptr;
  int cmp = 0;
  for (TJsonAvlEntry* e = FRoot; e; e = cmp < 0 ? e->FLt : e->FGt) {
    cmp = n->FHash > e->FHash ? -1 : n->FHash < e->FHash ? 1 : CompareEntries(n, e);
    if (cmp == 0) {
      // The name is present: the existing entry takes the new value and keeps
      // its place; n leaves with the old value.
      std::swap(e->FPtr, n->FPtr);
      DisposeEntry(n, false);
      return e;
    }
    if (e->FBf != 0 || e == FRoot) {
      pivot = e;
      pivotParent = parent;
      pivotCmp = cmp;
    }
    parent = e;
  }
  (cmp < 0 ? parent->FLt : parent->FGt) = n;
  ++FCount;

  // Entries between the pivot and n were balanced and now lean towards n.
  for (TJsonAvlEntry* e = pivotCmp < 0 ? pivot->FLt : pivot->FGt; e != n;) {
    const bool before = n->FHash > e->FHash || (n->FHash == e->FHash && CompareEntries(n, e) < 0);
    e->FBf = before ? -1 : 1;
    e = before ? e->FLt : e->FGt;
  }
  pivot->FBf += pivotCmp < 0 ? -1 : 1;
  if (pivot->FBf == 2 || pivot->FBf == -2) {
    TJsonAvlEntry* top = Rebalance(pivot);
    if (!pivotParent)
      FRoot = top;
    else
      (pivotParent->FLt == pivot ? pivotParent->FLt : pivotParent->FGt) = top;
  }
  return n;
}

// One rotation (single or double) of x, whose balance is -2 or +2; returns the
// new top of the subtree. A subtree whose balance lies about its shape (one
// linked by hand) is returned unchanged rather than followed into nil.
TJsonAvlEntry* TJsonAvlTree::Rebalance(TJsonAvlEntry* x) {
  if (x->FBf < 0) {
    TJsonAvlEntry* c = x->FLt;
    if (!c) return x;
    if (c->FBf <= 0) {
      x->FLt = c->FGt;
      c->FGt = x;
      const bool wasEven = c->FBf == 0;  // only after a deletion
      c->FBf = wasEven ? 1 : 0;
      x->FBf = wasEven ? -1 : 0;
      return c;
    }
    TJsonAvlEntry* g = c->FGt;
    if (!g) return x;
    x->FLt = g->FGt;
    c->FGt = g->FLt;
    g->FGt = x;
    g->FLt = c;
    x->FBf = g->FBf < 0 ? 1 : 0;
    c->FBf = g->FBf > 0 ? -1 : 0;
    g->FBf = 0;
    return g;
  }
  TJsonAvlEntry* c = x->FGt;
  if (!c) return x;
  if (c->FBf >= 0) {
    x->FGt = c->FLt;
    c->FLt = x;
    const bool wasEven = c->FBf == 0;
    c->FBf = wasEven ? -1 : 0;
    x->FBf = wasEven ? 1 : 0;
    return c;
  }
  TJsonAvlEntry* g = c->FLt;
  if (!g) return x;
  x->FGt = g->FLt;
  c->FLt = g->FGt;
  g->FLt = x;
  g->FGt = c;
  x->FBf = g->FBf > 0 ? -1 : 0;
  c->FBf = g->FBf < 0 ? 1 : 0;
  g->FBf = 0;
  return g;
}

IJsonObject TJsonAvlTree::Delete(std::u16string_view k) {
  TJsonAvlEntry* removed = nullptr;
  RemoveFrom(FRoot, k, TJsonAvlEntry::Hash(k), removed);
  if (!removed) return nullptr;
  IJsonObject value(removed->FPtr);
  --FCount;
  DisposeEntry(removed, false);
  return value;
}

// Deletion recurses along the search path, so the way back up (the retracing)
// needs neither parent links nor a path of fixed depth.
bool TJsonAvlTree::RemoveFrom(TJsonAvlEntry*& link, std::u16string_view k, uint32_t hk,
                              TJsonAvlEntry*& removed) {
  TJsonAvlEntry* e = link;
  if (!e) return false;
  const int cmp = e->FHash < hk ? -1 : e->FHash > hk ? 1 : CompareNameWithEntry(k, e);
  if (cmp < 0) return RemoveFrom(e->FLt, k, hk, removed) && Lowered(link, 1);
  if (cmp > 0) return RemoveFrom(e->FGt, k, hk, removed) && Lowered(link, -1);

  removed = e;
  if (!e->FLt || !e->FGt) {
    link = e->FLt ? e->FLt : e->FGt;
    return true;
  }
  // Two children: the neighbour in member order on the taller side takes e's
  // place, links and balance.
  const bool fromLt = e->FBf < 0;
  TJsonAvlEntry* r = nullptr;
  const bool lower = fromLt ? DetachEnd(e->FLt, true, r) : DetachEnd(e->FGt, false, r);
  r->FLt = e->FLt;
  r->FGt = e->FGt;
  r->FBf = e->FBf;
  link = r;
  return lower && Lowered(link, fromLt ? 1 : -1);
}

// Unlinks the last (or first) entry of the subtree at `link`.
bool TJsonAvlTree::DetachEnd(TJsonAvlEntry*& link, bool last, TJsonAvlEntry*& detached) {
  TJsonAvlEntry* e = link;
  TJsonAvlEntry*& further = last ? e->FGt : e->FLt;
  if (further) return DetachEnd(further, last, detached) && Lowered(link, last ? -1 : 1);
  detached = e;
  link = last ? e->FLt : e->FGt;
  return true;
}

// One side of the subtree at `link` lost a level: adjust, rotate at +-2, and
// tell whether the whole subtree got lower.
bool TJsonAvlTree::Lowered(TJsonAvlEntry*& link, int delta) {
  link->FBf += delta;
  if (link->FBf == 2 || link->FBf == -2) link = Rebalance(link);
  return link->FBf == 0;
}

void TJsonAvlTree::Clear(bool all) {
  // The table is emptied first, so that anything a disposed value's
  // destruction does sees an empty table rather than a half-freed one.
  TJsonAvlEntry* e = std::exchange(FRoot, nullptr);
  FCount = 0;
  // In member order without a stack: rotate the FLt side up until the entry
  // has none, then dispose of it and go on with its FGt side.
  while (e) {
    if (TJsonAvlEntry* lt = e->FLt) {
      e->FLt = lt->FGt;
      lt->FGt = e;
      e = lt;
    } else {
      TJsonAvlEntry* next = e->FGt;
      DisposeEntry(e, all);
      e = next;
    }
  }
}

void TJsonAvlTree::Pack(bool all) {
  std::vector<TJsonString> valueless;
  for (TJsonAvlIterator it(*this); it.MoveNext();) {
    const TJsonAvlEntry* e = it.Current();
    if (!e->FPtr)
      valueless.emplace_back(e->Name());
    else if (all)
      e->FPtr->Pack(true);
  }
  for (const TJsonString& name : valueless) Delete(name);
}

TJsonAvlIterator TJsonAvlTree::GetEnumerator() const { return TJsonAvlIterator(*this); }

// ---------------------------------------------------------------------------
// The member table

TJsonTableString::~TJsonTableString() { Clear(false); }

void TJsonTableString::DisposeEntry(TJsonAvlEntry* entry, bool all) {
  if (TJsonObject* value = entry->FPtr) {
    if (all) value->Clear(true);
    value->_Release();
  }
  delete entry;
}

IJsonObject TJsonTableString::GetO(std::u16string_view k) const {
  const TJsonAvlEntry* e = FindEntry(k, {stEQual});
  return e ? e->Value() : nullptr;
}

// The entry's count is taken before insertion may release a replaced value,
// so putting the value a member already holds is safe.
void TJsonTableString::PutO(std::u16string_view k, const IJsonObject& value) {
  PutO(k, IJsonObject(value));
}

void TJsonTableString::PutO(std::u16string_view k, IJsonObject&& value) {
  auto* entry = new TJsonAvlEntry(k, value.get());
  value.Detach();  // the entry holds the count now
  InsertEntry(entry);
}

bool TJsonTableString::Find(std::u16string_view k, IJsonObject& value) const {
  const TJsonAvlEntry* e = FindEntry(k, {stEQual});
  if (!e) return false;
  value = e->Value();
  return true;
}

bool TJsonTableString::Exists(std::u16string_view k) const {
  return FindEntry(k, {stEQual}) != nullptr;
}

IJsonObject TJsonTableString::GetValues() const {
  IJsonObject result(new TJsonObject(stArray));
  for (TJsonAvlIterator it(*this); it.MoveNext();) result->AsArray()->Add(it.Current()->Value());
  return result;
}

IJsonObject TJsonTableString::GetNames() const {
  IJsonObject result(new TJsonObject(stArray));
  for (TJsonAvlIterator it(*this); it.MoveNext();) result->AsArray()->Add(TJsonString(it.Current()->Name()));
  return result;
}

TJsonString TJsonTableString::GetS(std::u16string_view k) const {
  const IJsonObject v = GetO(k);
  return v ? v->AsString() : TJsonString();
}

int64_t TJsonTableString::GetI(std::u16string_view k) const {
  const IJsonObject v = GetO(k);
  return v ? v->AsInteger() : 0;
}

double TJsonTableString::GetD(std::u16string_view k) const {
  const IJsonObject v = GetO(k);
  return v ? v->AsDouble() : 0.0;
}

bool TJsonTableString::GetB(std::u16string_view k) const {
  const IJsonObject v = GetO(k);
  return v && v->AsBoolean();
}

Currency TJsonTableString::GetC(std::u16string_view k) const {
  const IJsonObject v = GetO(k);
  return v ? v->AsCurrency() : Currency{};
}

TJsonMethod TJsonTableString::GetM(std::u16string_view k) const {
  const IJsonObject v = GetO(k);
  return v ? v->AsMethod() : nullptr;
}

IJsonObject TJsonTableString::GetN(std::u16string_view k) const {
  IJsonObject v = GetO(k);
  return v ? v : IJsonObject(new TJsonObject(stNull));
}

void TJsonTableString::PutS(std::u16string_view k, const TJsonString& value) {
  PutO(k, IJsonObject(new TJsonObject(value)));
}

void TJsonTableString::PutI(std::u16string_view k, int64_t value) {
  PutO(k, IJsonObject(new TJsonObject(value)));
}

void TJsonTableString::PutD(std::u16string_view k, double value) {
  PutO(k, IJsonObject(new TJsonObject(value)));
}

void TJsonTableString::PutB(std::u16string_view k, bool value) {
  PutO(k, IJsonObject(new TJsonObject(value)));
}

void TJsonTableString::PutC(std::u16string_view k, Currency value) {
  PutO(k, IJsonObject(new TJsonObject(value)));
}

void TJsonTableString::PutM(std::u16string_view k, TJsonMethod value) {
  PutO(k, IJsonObject(new TJsonObject(value)));
}

void TJsonTableString::PutN(std::u16string_view k, const IJsonObject& value) {
  PutO(k, value ? value : IJsonObject(new TJsonObject(stNull)));
}

// ---------------------------------------------------------------------------
// The iterator. FPath[d - 1] holds the entry at depth d (the root, depth 0,
// is not stored); bit d of FBranch is set when the path left depth d through
// FGt. A balanced tree never reaches kMaxDepth levels; a deeper one (linked
// by hand) is walked only down to that depth instead of overrunning FPath.

TJsonAvlEntry* TJsonAvlIterator::GetIter() const noexcept {
  if (FDepth < 0) return nullptr;
  return FDepth == 0 ? FTree->FRoot : FPath[FDepth - 1];
}

void TJsonAvlIterator::First() {
  FBranch = 0;
  FDepth = -1;
  TJsonAvlEntry* e = FTree->FRoot;
  if (!e) return;
  FDepth = 0;
  while (e->FLt && FDepth < TJsonAvlTree::kMaxDepth) {
    e = e->FLt;
    FPath[FDepth++] = e;
  }
}

void TJsonAvlIterator::Last() {
  FBranch = ~uint64_t{0};
  FDepth = -1;
  TJsonAvlEntry* e = FTree->FRoot;
  if (!e) return;
  FDepth = 0;
  while (e->FGt && FDepth < TJsonAvlTree::kMaxDepth) {
    e = e->FGt;
    FPath[FDepth++] = e;
  }
}

void TJsonAvlIterator::Next() {
  TJsonAvlEntry* e = GetIter();
  if (!e) return;
  if (e->FGt && FDepth < TJsonAvlTree::kMaxDepth) {
    FBranch |= Bit(FDepth);
    e = e->FGt;
    FPath[FDepth++] = e;
    while (e->FLt && FDepth < TJsonAvlTree::kMaxDepth) {
      FBranch &= ~Bit(FDepth);
      e = e->FLt;
      FPath[FDepth++] = e;
    }
    return;
  }
  // Climb to the first ancestor reached from its FLt side.
  while (FDepth > 0) {
    --FDepth;
    if (!(FBranch & Bit(FDepth))) return;
  }
  FDepth = -1;
}

void TJsonAvlIterator::Prior() {
  TJsonAvlEntry* e = GetIter();
  if (!e) return;
  if (e->FLt && FDepth < TJsonAvlTree::kMaxDepth) {
    FBranch &= ~Bit(FDepth);
    e = e->FLt;
    FPath[FDepth++] = e;
    while (e->FGt && FDepth < TJsonAvlTree::kMaxDepth) {
      FBranch |= Bit(FDepth);
      e = e->FGt;
      FPath[FDepth++] = e;
    }
    return;
  }
  // Climb to the first ancestor reached from its FGt side.
  while (FDepth > 0) {
    --FDepth;
    if (FBranch & Bit(FDepth)) return;
  }
  FDepth = -1;
}

bool TJsonAvlIterator::MoveNext() {
  if (FDepth == -1)
    First();
  else
    Next();
  return GetIter() != nullptr;
}

void TJsonAvlIterator::Search(std::u16string_view k, TJsonAvlSearchTypes st) {
  const uint32_t hk = TJsonAvlEntry::Hash(k);
  const int way = st.Contains(stLess) ? 1 : st.Contains(stGreater) ? -1 : 0;
  int32_t matchDepth = -1;
  int32_t depth = 0;
  FDepth = -1;
  for (TJsonAvlEntry* e = FTree->FRoot; e;) {
    int cmp = e->FHash < hk ? -1 : e->FHash > hk ? 1 : FTree->CompareNameWithEntry(k, e);
    if (cmp == 0) {
      if (st.Contains(stEQual)) {
        matchDepth = depth;
        break;
      }
      cmp = -way;
    } else if (way != 0 && (cmp > 0) == (way > 0)) {
      matchDepth = depth;
    }
    if (depth >= TJsonAvlTree::kMaxDepth) break;
    if (cmp < 0) {
      FBranch &= ~Bit(depth);
      e = e->FLt;
    } else {
      FBranch |= Bit(depth);
      e = e->FGt;
    }
    if (e) FPath[depth++] = e;
  }
  FDepth = matchDepth;
}

// ---------------------------------------------------------------------------
// Member walk over a value

namespace {

bool LoadMember(TJsonObjectIter& iter) {
  const TJsonAvlEntry* e = iter.Ite->Current();
  if (!e) return false;
  iter.key = e->FName;
  iter.val = e->Value();
  return true;
}

}  // namespace

bool FirstMember(const IJsonObject& value, TJsonObjectIter& iter) {
  if (!ValueHasKind(value, stObject)) return false;
  iter.Ite = std::make_unique<TJsonAvlIterator>(*value->AsObject());
  iter.Ite->First();
  if (LoadMember(iter)) return true;
  iter.Ite.reset();
  return false;
}

bool NextMember(TJsonObjectIter& iter) {
  if (!iter.Ite) return false;
  iter.Ite->Next();
  return LoadMember(iter);
}

void CloseMembers(TJsonObjectIter& iter) {
  iter.Ite.reset();
  iter.val.reset();
}
