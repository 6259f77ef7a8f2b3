// Tests of schema validation: every kind of violation with its path, named
// rules and inheritance, uniqueness, bounds, malformed rule documents, a
// realistic cookie record rule, and rule chains or values that loop or nest
// deeper than recursion could follow.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

using Report = std::pair<TJsonValidateError, std::string>;
using Reports = std::vector<Report>;

void Collect(void* sender, TJsonValidateError error, const TJsonString& path) {
  static_cast<Reports*>(sender)->emplace_back(error, std::string(path.begin(), path.end()));
}

std::string Narrow(const TJsonString& text) { return std::string(text.begin(), text.end()); }

IJsonObject Read(const TJsonString& text) {
  IJsonObject value = JsonFromText(text);
  EXPECT_TRUE(value) << "unreadable test text: " << Narrow(text);
  return value;
}

struct Outcome {
  bool valid;
  Reports reports;
};

Outcome Validate(const IJsonObject& value, const IJsonObject& rules, const IJsonObject& defs = nullptr) {
  Outcome outcome;
  outcome.valid = value->Validate(rules, defs, &Collect, &outcome.reports);
  return outcome;
}

struct Case {
  const char16_t* rules;
  const char16_t* value;
  bool valid;
  Reports reports;
  const char16_t* defs = u"";
};

const char16_t kMapOfInt[] = u"{type:'map',mapping:{a:{type:'int'}}}";

TEST(ValidateTest, EveryKindOfViolationWithItsPath) {
  const Case cases[] = {
      // Maps: present, wrong kind, missing, unexpected.
      {kMapOfInt, u"{a:1}", true, {}},
      {kMapOfInt, u"{a:'x'}", false, {{veInvalidDataType, ".a"}}},
      {kMapOfInt, u"{}", false, {{veFieldNotFound, ".a"}}},
      {kMapOfInt, u"{a:1,b:2}", false, {{veUnexpectedField, ".b"}}},
      {kMapOfInt, u"null", true, {}},
      {kMapOfInt, u"[1]", false, {{veRuleMalformated, ""}}},
      {u"{type:'map',mapping:{a:5}}", u"{a:1}", false, {{veUnexpectedField, ".a"}}},
      // Sequences: element paths, uniqueness, nesting.
      {u"{type:'seq',sequence:{type:'str',unique:true}}", u"['x','y','x']", false, {{veDuplicateEntry, "[2]"}}},
      {u"{type:'seq',sequence:{type:'str',unique:true}}", u"['','']", true, {}},
      {u"{type:'seq',sequence:{type:'int'}}", u"[1,'2',3,true]", false,
       {{veInvalidDataType, "[1]"}, {veInvalidDataType, "[3]"}}},
      {u"{type:'seq',sequence:{type:'map',mapping:{tags:{type:'seq',sequence:{type:'str'}}}}}",
       u"[{tags:['a']},{tags:['b',1]}]", false, {{veInvalidDataType, "[1].tags[1]"}}},
      {u"{type:'seq',sequence:null}", u"[1,'x']", true, {}},
      {u"{type:'seq'}", u"[1,'x']", true, {}},
      {u"{type:'seq',sequence:5}", u"[1]", false, {{veRuleMalformated, ""}}},
      {u"{type:'seq',sequence:{type:'int'}}", u"{}", false, {{veRuleMalformated, ""}}},
      // A member unique across a sequence of maps; a null element has no members.
      {u"{type:'seq',sequence:{type:'map',mapping:{name:{type:'str',unique:true},n:{type:'any'}}}}",
       u"[{name:'a',n:1},{name:'b',n:2},null,{name:'a',n:3}]", false, {{veDuplicateEntry, "[3].name"}}},
      {u"{type:'seq',sequence:{type:'map',mapping:{name:{type:'str',unique:true}}}}", u"[{name:'a'},{}]", false,
       {{veFieldNotFound, "[1].name"}}},
      {u"{type:'seq',sequence:{type:'any',unique:'yes'}}", u"[1,1]", false, {{veRuleMalformated, "unique"}}},
      // Scalar types.
      {u"{type:'number'}", u"1.5", true, {}},
      {u"{type:'number'}", u"7", true, {}},
      {u"{type:'float'}", u"7", false, {{veInvalidDataType, ""}}},
      {u"{type:'text'}", u"7", true, {}},
      {u"{type:'text'}", u"true", false, {{veInvalidDataType, ""}}},
      {u"{type:'bool'}", u"1", false, {{veInvalidDataType, ""}}},
      {u"{type:'scalar'}", u"false", true, {}},
      {u"{type:'scalar'}", u"{}", false, {{veInvalidDataType, ""}}},
      {u"{type:'any'}", u"[{}]", true, {}},
      {u"{type:'string'}", u"'x'", false, {{veRuleMalformated, ""}}},
      {u"{}", u"1", false, {{veRuleMalformated, ""}}},
      // Length: of a text, of a number's text, of a sequence; exclusive bounds.
      {u"{type:'str',length:{min:2}}", u"'a'", false, {{veInvalidLength, ""}}},
      {u"{type:'str',length:{minex:1,maxex:3}}", u"'ab'", true, {}},
      {u"{type:'str',length:{minex:1,maxex:3}}", u"'a'", false, {{veInvalidLength, ""}}},
      {u"{type:'str',length:{minex:1,maxex:3}}", u"'abc'", false, {{veInvalidLength, ""}}},
      {u"{type:'text',length:{max:2}}", u"123", false, {{veInvalidLength, ""}}},
      {u"{type:'seq',length:{max:1}}", u"[1,2]", false, {{veInvalidLength, ""}}},
      {u"{type:'map',mapping:{s:{type:'str',length:5}}}", u"{s:'x'}", false, {{veRuleMalformated, ""}}},
      // Range: by Compare; a bound that cannot be compared passes.
      {u"{type:'str',range:{max:'m'}}", u"'z'", false, {{veInvalidRange, ""}}},
      {u"{type:'int',range:{min:1,max:10}}", u"5", true, {}},
      {u"{type:'int',range:{min:1,max:10}}", u"0", false, {{veInvalidRange, ""}}},
      {u"{type:'int',range:{min:1,max:10}}", u"11", false, {{veInvalidRange, ""}}},
      {u"{type:'int',range:{minex:1,maxex:3}}", u"3", false, {{veInvalidRange, ""}}},
      {u"{type:'number',range:{min:0.5}}", u"1", true, {}},
      {u"{type:'int',range:{min:{}}}", u"5", true, {}},
      {u"{type:'int',range:[1]}", u"5", false, {{veRuleMalformated, ""}}},
      // Enumerations, by text form.
      {u"{type:'int',enum:[1,2]}", u"2", true, {}},
      {u"{type:'int',enum:[1,2]}", u"3", false, {{veValueNotInEnum, ""}}},
      {u"{type:'scalar',enum:['1',true]}", u"1", true, {}},
      {u"{type:'int',enum:1}", u"1", false, {{veRuleMalformated, ""}}},
      // Named rules and inheritance.
      {u"{inherit:'base'}", u"5", true, {}, u"[{name:'base',type:'int'}]"},
      {u"{inherit:'base'}", u"'x'", false, {{veInvalidDataType, ""}}, u"[{name:'base',type:'int'}]"},
      {u"{inherit:'missing'}", u"5", false, {{veRuleMalformated, ""}}},
      {u"{inherit:'my.rule [x]'}", u"'x'", false, {{veInvalidDataType, ""}}, u"[{name:'my.rule [x]',type:'int'}]"},
      {u"{type:'map',mapping:{a:{name:'pos',type:'int',range:{min:0}},b:{inherit:'pos'}}}", u"{a:1,b:-1}", false,
       {{veInvalidRange, ".b"}}},
      // Mappings along the chain: own names first, each name once.
      {u"{inherit:'base',mapping:{b:{type:'str'},a:{type:'str'}}}", u"{a:'x',b:'y',c:1}", true, {},
       u"[{name:'base',type:'map',mapping:{a:{type:'int'},c:{type:'int'}}}]"},
      {u"{inherit:'base',mapping:{b:{type:'str'},a:{type:'str'}}}", u"{}", false,
       {{veFieldNotFound, ".b"}, {veFieldNotFound, ".a"}, {veFieldNotFound, ".c"}},
       u"[{name:'base',type:'map',mapping:{a:{type:'int'},c:{type:'int'}}}]"},
      // Rule documents that are not objects.
      {u"[1]", u"1", false, {{veRuleMalformated, ""}}},
      {u"{type:'int'}", u"1", false, {{veRuleMalformated, ""}}, u"[{name:'a',type:'int'},5]"},
      {u"{type:'int'}", u"1", true, {}, u"{not:'an array'}"},
      // Inherit loops: reported once, then the lookup finds nothing.
      {u"{name:'r',inherit:'r',type:'int'}", u"5", false, {{veRuleMalformated, ""}}},
      {u"{inherit:'a'}", u"5", false, {{veRuleMalformated, ""}, {veRuleMalformated, ""}},
       u"[{name:'a',inherit:'b'},{name:'b',inherit:'a'}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rules " + Narrow(c.rules) + " value " + Narrow(c.value) + " defs " + Narrow(c.defs));
    Reports reports;
    const bool valid = Read(c.value)->Validate(c.rules, c.defs, &Collect, &reports);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(reports, c.reports);
  }
}

// Members and elements without value: only "required" looks at them; enum
// and uniqueness skip them.
TEST(ValidateTest, AbsentValues) {
  const IJsonObject holes = Read(u"[1]");
  holes->AsArray()->PutO(3, Read(u"1"));  // [1, -, -, 1]
  const struct {
    const char16_t* rules;
    Reports reports;
  } cases[] = {
      {u"{type:'seq',sequence:{type:'int'}}", {}},
      {u"{type:'seq',sequence:{type:'int',required:true}}", {{veFieldIsRequired, "[1]"}, {veFieldIsRequired, "[2]"}}},
      {u"{type:'seq',sequence:{type:'int',required:'yes'}}", {{veRuleMalformated, "required"}, {veRuleMalformated, "required"}}},
      {u"{type:'seq',sequence:{type:'int',enum:[1]}}", {}},
      {u"{type:'seq',sequence:{type:'int',unique:true}}", {{veDuplicateEntry, "[3]"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.rules));
    const Outcome outcome = Validate(holes, Read(c.rules));
    EXPECT_EQ(outcome.valid, c.reports.empty());
    EXPECT_EQ(outcome.reports, c.reports);
  }

  const IJsonObject object = Read(u"{}");
  object->AsObject()->PutO(u"a", nullptr);
  EXPECT_EQ(Validate(object, Read(kMapOfInt)).reports, Reports{});
  EXPECT_EQ(Validate(object, Read(u"{type:'map',mapping:{a:{type:'int',required:true}}}")).reports,
            (Reports{{veFieldIsRequired, ".a"}}));
}

TEST(ValidateTest, WithoutCallbackTheResultAloneTells) {
  const IJsonObject rules = Read(kMapOfInt);
  EXPECT_TRUE(Read(u"{a:1}")->Validate(rules));
  EXPECT_FALSE(Read(u"{a:'x'}")->Validate(rules));
  EXPECT_FALSE(Read(u"{a:1}")->Validate(u"nonsense{"));
}

// A cookie record as the converter writes it: eleven members of fixed kinds.
const char16_t kCookieRules[] = uR"({
  type: "seq",
  sequence: {
    name: "cookie", type: "map",
    mapping: {
      hostOnly: {type: "bool"}, secure: {type: "bool"}, httpOnly: {type: "bool"}, session: {type: "bool"},
      domain: {type: "str", length: {min: 1}},
      value: {type: "str"}, path: {type: "str"},
      name: {type: "str", unique: true, length: {min: 1}},
      sameSite: {type: "str", enum: ["no_restriction", "lax", "strict", "unspecified"]},
      source_scheme: {type: "int", range: {min: 0, max: 2}},
      expirationDate: {type: "int", range: {min: 0}}
    }
  }
})";

const char16_t kCookieRecord[] =
    uR"({"hostOnly":false,"secure":false,"httpOnly":false,"domain":".abc","session":false,)"
    uR"("source_scheme":2,"expirationDate":1740738030,"value":"v","path":"\/","name":"n","sameSite":"no_restriction"})";

TEST(ValidateTest, CookieRecords) {
  const IJsonObject rules = Read(kCookieRules);
  const TJsonString one = kCookieRecord;
  EXPECT_EQ(Validate(Read(u"[" + one + u"]"), rules).reports, Reports{});
  EXPECT_TRUE(Read(u"[" + one + u"]")->Validate(rules));

  // A second record with the same name, an unknown sameSite, a number as its
  // value and no path.
  const IJsonObject records = Read(u"[" + one + u"," + one + u"]");
  const IJsonObject second = records->AsArray()->GetO(1);
  second->AsObject()->PutS(u"sameSite", u"none");
  second->AsObject()->PutI(u"value", 5);
  second->AsObject()->Delete(u"path");
  const Outcome outcome = Validate(records, rules);
  EXPECT_FALSE(outcome.valid);
  EXPECT_EQ(outcome.reports, (Reports{{veInvalidDataType, "[1].value"},
                                      {veValueNotInEnum, "[1].sameSite"},
                                      {veFieldNotFound, "[1].path"},
                                      {veDuplicateEntry, "[1].name"}}));
}

// ---------------------------------------------------------------------------
// Loops and depth

TEST(ValidateTest, RuleThatInheritsFromItselfEnds) {
  const IJsonObject rules = Read(u"{name:'node',inherit:'node',type:'map',mapping:{a:{inherit:'node'}}}");
  const Outcome outcome = Validate(Read(u"{a:{a:{}}}"), rules);
  EXPECT_FALSE(outcome.valid);
  // Every level needs its member a, so the innermost {} lacks one. Each rule
  // whose chain loops (the member rule, then the top rule) is reported once,
  // where a lookup first comes round the loop.
  EXPECT_EQ(outcome.reports, (Reports{{veFieldNotFound, ".a.a.a"}, {veRuleMalformated, ".a.a"}, {veRuleMalformated, ""}}));

  // A rule document that contains itself is registered once.
  const IJsonObject selfRule = Read(u"{name:'s',type:'map'}");
  const IJsonObject mapping = Read(u"{}");
  mapping->AsObject()->PutO(u"a", selfRule);
  selfRule->AsObject()->PutO(u"mapping", mapping);
  EXPECT_EQ(Validate(Read(u"{a:{a:{}}}"), selfRule).reports, (Reports{{veFieldNotFound, ".a.a.a"}}));
  selfRule->Clear(true);
}

TEST(ValidateTest, InheritChainTenThousandRulesDeep) {
  constexpr int kDepth = 10000;
  // Listed from the end of the chain, so that every rule names one that is
  // already registered.
  TJsonString defs = u"[{name:'r9999',type:'int',range:{max:5}}";
  for (int i = kDepth - 2; i >= 0; --i) {
    const std::string name = std::to_string(i), next = std::to_string(i + 1);
    defs += u",{name:'r" + TJsonString(name.begin(), name.end()) + u"',inherit:'r" +
            TJsonString(next.begin(), next.end()) + u"'}";
  }
  defs += u"]";
  const IJsonObject definitions = Read(defs);
  const IJsonObject rules = Read(u"{inherit:'r0'}");
  EXPECT_EQ(Validate(Read(u"3"), rules, definitions).reports, Reports{});
  EXPECT_EQ(Validate(Read(u"9"), rules, definitions).reports, (Reports{{veInvalidRange, ""}}));

  // Closing the chain into a loop: found and reported, not walked forever.
  definitions->AsArray()->GetO(0)->AsObject()->PutS(u"inherit", u"r0");
  definitions->AsArray()->GetO(0)->AsObject()->Delete(u"type");
  const Outcome looped = Validate(Read(u"3"), rules, definitions);
  EXPECT_FALSE(looped.valid);
  ASSERT_FALSE(looped.reports.empty());
  EXPECT_EQ(looped.reports.front(), (Report{veRuleMalformated, ""}));
}

TEST(ValidateTest, ValuesThatLoopOrNestDeep) {
  const IJsonObject rules = Read(u"{name:'list',type:'seq',sequence:{inherit:'list'}}");

  const IJsonObject loop = Read(u"[]");
  loop->AsArray()->Add(loop);
  EXPECT_EQ(Validate(loop, rules).reports, (Reports{{veInvalidDataType, "[0]"}}));
  EXPECT_FALSE(loop->Processing());
  loop->Clear(true);

  // Nested 10,000 deep: followed to the bottom, where the innermost is valid.
  std::vector<IJsonObject> levels{Read(u"[]")};
  for (int i = 1; i < 10000; ++i) {
    levels.push_back(Read(u"[]"));
    levels[i - 1]->AsArray()->Add(levels[i]);
  }
  EXPECT_TRUE(Validate(levels.front(), rules).valid);
  levels.back()->AsArray()->Add(int64_t{1});  // not a list
  const Outcome deep = Validate(levels.front(), rules);
  EXPECT_FALSE(deep.valid);
  ASSERT_EQ(deep.reports.size(), 1u);
  EXPECT_EQ(deep.reports[0].first, veRuleMalformated);
  EXPECT_EQ(deep.reports[0].second.size(), 3u * 10000);
}

}  // namespace
