// Schema validation: checks a value tree against a rule document (types,
// mappings, sequences, named rules and their inheritance, required and unique
// members, enumerations, length and range bounds) and reports each violation
// with the path of the offending value.
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <quorlin/jsonobject.h>
#include "model/treewalk.h"

namespace {

enum RuleType { rtNone, rtStr, rtInt, rtFloat, rtNumber, rtText, rtBool, rtMap, rtSeq, rtScalar, rtAny };

RuleType TypeNamed(std::u16string_view name) {
  static constexpr std::pair<std::u16string_view, RuleType> kTypes[] = {
      {u"str", rtStr},   {u"int", rtInt}, {u"float", rtFloat}, {u"number", rtNumber},
      {u"text", rtText}, {u"bool", rtBool}, {u"map", rtMap},   {u"seq", rtSeq},
      {u"scalar", rtScalar}, {u"any", rtAny}};
  for (const auto& [typeName, type] : kTypes)
    if (typeName == name) return type;
  return rtNone;
}

// Whether a value of `kind` is what a scalar rule type asks for.
bool KindFits(RuleType type, TJsonType kind) {
  const bool number = kind == stDouble || kind == stCurrency || kind == stInt;
  switch (type) {
    case rtStr: return kind == stString;
    case rtInt: return kind == stInt;
    case rtFloat: return kind == stDouble || kind == stCurrency;
    case rtNumber: return number;
    case rtText: return number || kind == stString;
    case rtBool: return kind == stBoolean;
    case rtScalar: return number || kind == stString || kind == stBoolean;
    default: return false;
  }
}

// A member of an object by its plain name; null when absent, without value,
// or when `value` is not an object. The documents hold every value for the
// whole check, so plain pointers are enough.
const TJsonObject* MemberOf(const TJsonObject& value, std::u16string_view key) {
  const TJsonTableString* members = value.AsObject();
  const TJsonAvlEntry* entry = members ? members->FindEntry(key, {stEQual}) : nullptr;
  return entry ? entry->Ptr() : nullptr;
}

bool IsObject(const TJsonObject* value) { return value && value->IsType(stObject); }

// The path of the value being checked, as a chain of steps that becomes text
// only when a violation is reported: "" for the top level, then ".name" for
// a member and "[i]" for an element.
struct Path {
  const Path* parent = nullptr;
  std::u16string_view member;
  int32_t index = -1;  // an element step when not negative

  Path Member(std::u16string_view name) const { return {this, name, -1}; }
  Path Element(int32_t i) const { return {this, {}, i}; }

  TJsonString Text() const {
    std::vector<const Path*> steps;
    for (const Path* step = this; step->parent; step = step->parent) steps.push_back(step);
    TJsonString text;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      if ((*step)->index < 0) {
        text += u'.';
        text += (*step)->member;
      } else {
        const std::string digits = std::to_string((*step)->index);
        text += u'[';
        text.append(digits.begin(), digits.end());
        text += u']';
      }
    }
    return text;
  }
};

class Validator {
 public:
  Validator(TJsonOnValidateError callback, void* sender) : callback_(callback), sender_(sender) {}

  bool Run(const TJsonObject& value, const IJsonObject& rules, const IJsonObject& defs) {
    if (const TJsonArray* definitions = defs ? defs->AsArray() : nullptr) {
      for (int32_t i = 0; i < definitions->Length(); ++i) {
        const TJsonObject* rule = definitions->Item(i);
        if (!IsObject(rule)) {
          Report(veRuleMalformated, TJsonString());
          return false;
        }
        Register(*rule);
      }
    }
    if (!IsObject(rules.get())) {
      Report(veRuleMalformated, TJsonString());
      return false;
    }
    Register(*rules);
    Verdict verdict = Begin(&value, *rules, Path(), value.Processing());
    if (verdict == Verdict::kFollow) {
      json_internal::TreeWalk().Run(value, *this);
      verdict = followed_;
    }
    // Also false when only a malformed rule member was reported.
    return verdict == Verdict::kValid && !reported_;
  }

  // The tree walk's visitor, over the containers that Begin asked to follow.
  bool Enter(const json_internal::WalkFrame&) { return true; }

  json_internal::WalkStep Child(const json_internal::WalkFrame& at) {
    Level& level = levels_.back();
    const TJsonObject* rule = level.sequence;
    Path path = level.path.Element(at.index);
    if (level.type == rtMap) {
      path = level.path.Member(at.entry->Name());
      rule = MemberRule(*level.rule, at.entry->Name(), level.path);
      if (!IsObject(rule)) {
        Report(veUnexpectedField, path);
        level.valid = false;
        return json_internal::WalkStep::kNext;
      }
    }
    const Verdict verdict = Begin(at.child, *rule, path, at.ChildLeadsBack());  // may add a level
    if (verdict == Verdict::kFollow) return json_internal::WalkStep::kEnter;
    level.valid = verdict == Verdict::kValid && level.valid;
    return json_internal::WalkStep::kNext;
  }

  void Leave(const json_internal::WalkFrame&) {
    const Verdict verdict = Finish(levels_.back()) ? Verdict::kValid : Verdict::kInvalid;
    levels_.pop_back();
    if (levels_.empty())
      followed_ = verdict;
    else
      levels_.back().valid = verdict == Verdict::kValid && levels_.back().valid;
  }

 private:
  // What Begin found: valid or not, or a map or sequence whose members are to
  // be followed by the walk (a level was added for it).
  enum class Verdict { kValid, kInvalid, kFollow };

  // A map or sequence being followed: its rule (for a sequence also the
  // element rule), where it is, and whether all is well so far.
  struct Level {
    const TJsonObject* value;
    const TJsonObject* rule;
    const TJsonObject* sequence;
    Path path;
    RuleType type;
    bool valid = true;
  };

  enum Bound { kMin, kMax, kMinEx, kMaxEx };

  void Report(TJsonValidateError error, const TJsonString& path) {
    reported_ = true;
    if (callback_) callback_(sender_, error, path);
  }
  void Report(TJsonValidateError error, const Path& path) {
    reported_ = true;
    if (callback_) callback_(sender_, error, path.Text());
  }

  // The rule named by `rule`'s "inherit", or null.
  const TJsonObject* Inherited(const TJsonObject& rule) const {
    const TJsonObject* name = MemberOf(rule, u"inherit");
    if (!name || !name->IsType(stString)) return nullptr;
    return MemberOf(*names_, name->AsString());
  }

  // Visits `rule` and then the rules it inherits from, in order, until `visit`
  // returns true. A chain that comes back to a rule it has passed (a rule that
  // inherits from itself, directly or round a loop) is malformed: it is
  // reported once per starting rule, at `path`, and walked no further.
  // Repeats are found by Brent's method: each step is compared with a saved
  // rule that jumps ahead after 1, 2, 4, ... steps, so the walk ends within
  // a few rounds of the loop and needs no memory, however long the chain.
  template <class Visit>
  void WalkChain(const TJsonObject& rule, const Path& path, Visit visit) {
    const TJsonObject* saved = &rule;
    size_t steps = 0, span = 1;
    for (const TJsonObject* current = &rule;;) {
      if (visit(*current)) return;
      current = Inherited(*current);
      if (!current) return;
      if (current == saved) {
        if (loopingRules_.insert(&rule).second) Report(veRuleMalformated, path);
        return;
      }
      if (++steps == span) {
        saved = current;
        span *= 2;
        steps = 0;
      }
    }
  }

  // A rule member looked up along the inherit chain.
  const TJsonObject* Lookup(const TJsonObject& rule, std::u16string_view key, const Path& path) {
    const TJsonObject* found = nullptr;
    WalkChain(rule, path, [&](const TJsonObject& r) { return (found = MemberOf(r, key)) != nullptr; });
    return found;
  }

  // "required" or "unique": false when absent; a value that is not a Boolean
  // is reported under the member's own name and counts as false.
  bool LookupFlag(const TJsonObject& rule, std::u16string_view key, const Path& path) {
    const TJsonObject* flag = Lookup(rule, key, path);
    if (!flag) return false;
    if (flag->IsType(stBoolean)) return flag->AsBoolean();
    Report(veRuleMalformated, TJsonString(key));
    return false;
  }

  RuleType TypeOf(const TJsonObject& rule, const Path& path) {
    const TJsonObject* type = Lookup(rule, u"type", path);
    return type && type->IsType(stString) ? TypeNamed(type->AsString()) : rtNone;
  }

  // The rule of member `name` of a map rule: from the first "mapping" along
  // the chain that has it.
  const TJsonObject* MemberRule(const TJsonObject& rule, std::u16string_view name, const Path& path) {
    const TJsonObject* found = nullptr;
    WalkChain(rule, path, [&](const TJsonObject& r) {
      const TJsonObject* mapping = MemberOf(r, u"mapping");
      return mapping && (found = MemberOf(*mapping, name)) != nullptr;
    });
    return found;
  }

  // Calls visit(name, memberRule) for each member of the rule's "mapping",
  // in member order, then for the members of the mappings along the inherit
  // chain that were not met before: each name once, with the rule that
  // MemberRule finds for it.
  template <class Visit>
  void ForEachMappedMember(const TJsonObject& rule, const Path& path, Visit visit) {
    const TJsonObject* first = nullptr;
    std::unordered_set<TJsonString> seen;  // filled once a second mapping comes
    WalkChain(rule, path, [&](const TJsonObject& r) {
      const TJsonObject* mapping = MemberOf(r, u"mapping");
      if (!IsObject(mapping)) return false;
      if (first && seen.empty()) {
        TJsonAvlIterator earlier(*first->AsObject());
        while (earlier.MoveNext()) seen.emplace(earlier.Current()->Name());
      }
      TJsonAvlIterator members(*mapping->AsObject());
      while (members.MoveNext()) {
        const TJsonAvlEntry* entry = members.Current();
        if (!first || seen.emplace(entry->Name()).second) visit(entry->Name(), entry->Ptr());
      }
      if (!first) first = mapping;
      return false;
    });
  }

  // Puts every rule with a "name" into the names table, as a plain member
  // name so that any text (with '.', spaces, brackets) is found again; then
  // the member rules of a map and the element rule of a sequence, depth first
  // in document order. Each rule object is registered once, which also ends
  // the walk of a rule document that contains itself.
  void Register(const TJsonObject& top) {
    std::vector<const TJsonObject*> pending{&top};
    std::vector<const TJsonObject*> children;
    while (!pending.empty()) {
      const TJsonObject& rule = *pending.back();
      pending.pop_back();
      if (!registered_.insert(&rule).second) continue;
      const TJsonObject* name = MemberOf(rule, u"name");
      if (name && name->IsType(stString))
        names_->AsObject()->PutO(name->AsString(), IJsonObject(const_cast<TJsonObject*>(&rule)));

      // The type (an inherited lookup) is asked only of rules that have
      // something to register below them, so long inherit chains cost
      // nothing here.
      const TJsonObject* mapping = MemberOf(rule, u"mapping");
      const TJsonObject* sequence = MemberOf(rule, u"sequence");
      if (!IsObject(mapping) && !IsObject(sequence)) continue;
      children.clear();
      const RuleType type = TypeOf(rule, Path());
      if (type == rtMap && IsObject(mapping)) {
        TJsonAvlIterator members(*mapping->AsObject());
        while (members.MoveNext())
          if (const TJsonObject* member = members.Current()->Ptr(); IsObject(member)) children.push_back(member);
      } else if (type == rtSeq && IsObject(sequence)) {
        children.push_back(sequence);
      }
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
  }

  // Checks v (null when absent) at `path` against `rule`, all but the members
  // of a map or sequence: for those it adds a level and answers kFollow.
  // `leadsBack` tells a container on the walk's path or marked as processed.
  Verdict Begin(const TJsonObject* v, const TJsonObject& rule, const Path& path, bool leadsBack) {
    const auto verdict = [](bool valid) { return valid ? Verdict::kValid : Verdict::kInvalid; };
    if (!v) {
      if (!LookupFlag(rule, u"required", path)) return Verdict::kValid;
      Report(veFieldIsRequired, path);
      return Verdict::kInvalid;
    }
    bool valid = true;
    const RuleType type = TypeOf(rule, path);
    switch (type) {
      case rtNone:
        Report(veRuleMalformated, path);
        return Verdict::kInvalid;
      case rtAny:
        break;
      case rtMap:
      case rtSeq: {
        if (type == rtMap && v->IsType(stNull)) return Verdict::kValid;
        if (!v->IsType(type == rtMap ? stObject : stArray)) {
          Report(veRuleMalformated, path);
          return Verdict::kInvalid;
        }
        // A container met again on its own path: a tree that contains
        // itself cannot be a valid document.
        if (leadsBack) {
          Report(veInvalidDataType, path);
          return Verdict::kInvalid;
        }
        const TJsonObject* sequence = nullptr;
        if (type == rtSeq) {
          sequence = Lookup(rule, u"sequence", path);
          if (sequence && !sequence->IsType(stNull) && !sequence->IsType(stObject)) {
            Report(veRuleMalformated, path);
            return Verdict::kInvalid;
          }
          // Without an element rule the elements are not looked at.
          if (!sequence || sequence->IsType(stNull)) {
            valid = CheckLength(v->AsArray()->Length(), rule, path);
            break;
          }
        }
        levels_.push_back({v, &rule, sequence, path, type});
        return Verdict::kFollow;
      }
      default:
        if (!KindFits(type, v->DataType())) {
          Report(veInvalidDataType, path);
          return Verdict::kInvalid;
        }
        if (type == rtStr || type == rtText || type == rtScalar)
          valid = CheckLength(static_cast<int64_t>(v->AsString().size()), rule, path);
        valid = CheckRange(*v, rule, path) && valid;
        break;
    }
    return verdict(valid && CheckEnum(*v, rule, path));
  }

  // The checks of a followed map or sequence after its members: every mapped
  // name must be there, whatever its "required" says; a sequence's
  // uniqueness and length; then the enumeration.
  bool Finish(const Level& level) {
    const TJsonObject& v = *level.value;
    const TJsonObject& rule = *level.rule;
    const Path& path = level.path;
    bool valid = level.valid;
    if (level.type == rtMap) {
      ForEachMappedMember(rule, path, [&](std::u16string_view name, const TJsonObject*) {
        if (v.AsObject()->Exists(name)) return;
        Report(veFieldNotFound, path.Member(name));
        valid = false;
      });
    } else {
      const TJsonArray& elements = *v.AsArray();
      const TJsonObject& sequence = *level.sequence;
      if (LookupFlag(sequence, u"unique", path)) valid = CheckUnique(elements, path, u"") && valid;
      if (TypeOf(sequence, path) == rtMap) {
        ForEachMappedMember(sequence, path, [&](std::u16string_view name, const TJsonObject* memberRule) {
          if (IsObject(memberRule) && LookupFlag(*memberRule, u"unique", path))
            valid = CheckUnique(elements, path, name) && valid;
        });
      }
      valid = valid && CheckLength(elements.Length(), rule, path);
    }
    return valid && CheckEnum(v, rule, path);
  }

  // Reports each element (with `member` not empty: each element's member)
  // whose text form repeats an earlier one. Empty texts never repeat; absent
  // elements and members, and elements that are not objects when a member is
  // asked for, have no text and are skipped.
  bool CheckUnique(const TJsonArray& elements, const Path& path, std::u16string_view member) {
    bool valid = true;
    std::unordered_set<TJsonString> seen;
    for (int32_t i = 0; i < elements.Length(); ++i) {
      const TJsonObject* item = elements.Item(i);
      if (item && !member.empty()) item = MemberOf(*item, member);
      if (!item) continue;
      TJsonString text = item->AsString();
      if (text.empty() || seen.insert(std::move(text)).second) continue;
      const Path elementPath = path.Element(i);
      Report(veDuplicateEntry, member.empty() ? elementPath : elementPath.Member(member));
      valid = false;
    }
    return valid;
  }

  // Tests each present bound of the rule's `key` object ("length" or
  // "range"); compareBound gives how a bound compares with the checked
  // quantity. A bound that cannot be compared (cpError) passes.
  template <class CompareBound>
  bool CheckBounds(const TJsonObject& rule, std::u16string_view key, const Path& path,
                   TJsonValidateError error, CompareBound compareBound) {
    const TJsonObject* bounds = Lookup(rule, key, path);
    if (!bounds) return true;
    if (!bounds->IsType(stObject)) {
      Report(veRuleMalformated, TJsonString());
      return false;
    }
    static constexpr std::pair<std::u16string_view, Bound> kBounds[] = {
        {u"min", kMin}, {u"max", kMax}, {u"minex", kMinEx}, {u"maxex", kMaxEx}};
    bool valid = true;
    for (const auto& [name, which] : kBounds) {
      const TJsonObject* bound = MemberOf(*bounds, name);
      if (!bound) continue;
      const TJsonCompareResult c = compareBound(*bound);
      const bool violated = which == kMin     ? c == cpGreat
                            : which == kMax   ? c == cpLess
                            : which == kMinEx ? c == cpEqu || c == cpGreat
                                              : c == cpLess || c == cpEqu;
      if (violated) {
        Report(error, path);
        valid = false;
      }
    }
    return valid;
  }

  bool CheckLength(int64_t length, const TJsonObject& rule, const Path& path) {
    return CheckBounds(rule, u"length", path, veInvalidLength, [length](const TJsonObject& bound) {
      const int64_t limit = bound.AsInteger();
      return limit < length ? cpLess : limit > length ? cpGreat : cpEqu;
    });
  }

  bool CheckRange(const TJsonObject& v, const TJsonObject& rule, const Path& path) {
    return CheckBounds(rule, u"range", path, veInvalidRange, [&v](const TJsonObject& bound) {
      return bound.Compare(IJsonObject(const_cast<TJsonObject*>(&v)));
    });
  }

  // The value's text form must be that of one of the "enum" elements.
  bool CheckEnum(const TJsonObject& v, const TJsonObject& rule, const Path& path) {
    const TJsonObject* choices = Lookup(rule, u"enum", path);
    if (!choices) return true;
    const TJsonArray* elements = choices->AsArray();
    if (!elements) {
      Report(veRuleMalformated, TJsonString());
      return false;
    }
    const TJsonString text = v.AsString();
    for (int32_t i = 0; i < elements->Length(); ++i)
      if (const TJsonObject* choice = elements->Item(i); choice && choice->AsString() == text) return true;
    Report(veValueNotInEnum, path);
    return false;
  }

  TJsonOnValidateError callback_;
  void* sender_;
  bool reported_ = false;
  std::deque<Level> levels_;  // the followed containers on the walk's path; Path needs them kept in place
  Verdict followed_ = Verdict::kValid;  // the outcome of the top level, once followed
  const IJsonObject names_{new TJsonObject(stObject)};   // rule name -> rule
  std::unordered_set<const TJsonObject*> registered_;    // rules already registered
  std::unordered_set<const TJsonObject*> loopingRules_;  // inherit loops already reported
};

}  // namespace

bool TJsonObject::Validate(const IJsonObject& rules, const IJsonObject& defs,
                           TJsonOnValidateError callback, void* sender) {
  return Validator(callback, sender).Run(*this, rules, defs);
}

bool TJsonObject::Validate(TJsonText rules, TJsonText defs, TJsonOnValidateError callback,
                           void* sender) {
  const IJsonObject definitions = JsonFromText(defs);
  const IJsonObject ruleDocument = JsonFromText(rules);
  return Validate(ruleDocument, definitions, callback, sender);
}
