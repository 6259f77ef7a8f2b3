// Tests of the JSON text writer: WriteTo's layout and escaping, the number
// texts, AsJSon/AsString, the sinks (buffer, streams, file, socket, counter),
// cycles, and failing sinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <quorlin/jsonobject.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

template <class T>
IJsonObject Value(T datum) {
  return IJsonObject(new TJsonObject(datum));
}
IJsonObject Object() { return Value(stObject); }
IJsonObject Array() { return Value(stArray); }

IJsonObject ArrayOf(std::initializer_list<IJsonObject> elements) {
  IJsonObject array = Array();
  for (const IJsonObject& element : elements) array->AsArray()->Add(element);
  return array;
}

void Nop(const IJsonObject&, const IJsonObject&, IJsonObject&) {}
IJsonObject Method() { return Value(TJsonMethod(&Nop)); }

// The bytes of an ASCII text, one per character.
std::string Bytes(const TJsonString& text) {
  std::string bytes;
  for (char16_t c : text) bytes += static_cast<char>(c);
  return bytes;
}

// The string of the first worked example: a, quote, b, backslash, c, tab,
// U+00E9, solidus, U+20AC, U+0001, U+1F600.
const TJsonString kMixed = u"a\"b\\c\t\u00e9/\u20ac\u0001\U0001F600";

IJsonObject WorkedExampleOne() {
  IJsonObject record = Object();
  record->AsObject()->PutO(u"s", Value(kMixed));
  record->AsObject()->PutO(u"i", Value(int64_t{-42}));
  record->AsObject()->PutO(u"b", Value(true));
  return ArrayOf({record});
}

TEST(JsonWriter, WorkedExamples) {
  const IJsonObject one = WorkedExampleOne();
  EXPECT_EQ(one->AsJSon(false, true, false),
            u"[{\"s\":\"a\\\"b\\\\c\\t\\u00e9\\/\\u20ac\\u0001\\ud83d\\ude00\",\"i\":-42,\"b\":true}]");
  EXPECT_EQ(one->AsJSon(false, false, false),
            u"[{\"s\":\"a\\\"b\\\\c\t\u00e9/\u20ac\u0001\U0001F600\",\"i\":-42,\"b\":true}]");

  const IJsonObject two = ArrayOf({Value(true), Value(false), nullptr, Value(int64_t{-42}),
                                   Value(1.5), Value(0.00001), Array(), Object()});
  EXPECT_EQ(two->AsJSon(false, true, false), u"[true,false,null,-42,1.5,1E-5,[],{}]");

  IJsonObject inner = Object();
  inner->AsObject()->PutO(u"b", Value(true));
  IJsonObject outer = Object();
  outer->AsObject()->PutO(u"a", ArrayOf({Value(int64_t{1}), inner}));
  EXPECT_EQ(outer->AsJSon(true, true, false),
            u"{\r\n \"a\": [\r\n  1,{\r\n   \"b\": true\r\n  }]\r\n}");
}

TEST(JsonWriter, EscapingOnAndOff) {
  struct Case {
    TJsonString text, escaped, unescaped;
  };
  const TJsonString nul(1, u'\0'), loneSurrogate{char16_t(0xD800), u'x'};
  const Case cases[] = {
      {u"\x0B\x1F\x7F", u"\\u000b\\u001f\x7F", u"\x0B\x1F\x7F"},
      {u"\u00e9\u20ac\U0001F600", u"\\u00e9\\u20ac\\ud83d\\ude00", u"\u00e9\u20ac\U0001F600"},
      {loneSurrogate, u"\\ud800x", loneSurrogate},
      {u"a/b", u"a\\/b", u"a/b"},
      {u"line\nfeed", u"line\\nfeed", u"line\nfeed"},
      {u"\b\t\f\r", u"\\b\\t\\f\\r", u"\b\t\f\r"},
      {nul, u"\\u0000", u"\\u0000"},
      {u"x" + nul + u"y", u"x\\u0000y", u"x\\u0000y"},
      {u"\"\\", u"\\\"\\\\", u"\\\"\\\\"},
      {u"\u0080\u00ff\u0100", u"\\u0080\\u00ff\\u0100", u"\u0080\u00ff\u0100"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    const IJsonObject value = Value(c.text);
    EXPECT_EQ(value->AsJSon(false, true, false), u"\"" + c.escaped + u"\"") << Bytes(c.escaped);
    EXPECT_EQ(value->AsJSon(false, false, false), u"\"" + c.unescaped + u"\"") << Bytes(c.escaped);
    // Member names go through the same escaping.
    IJsonObject holder = Object();
    holder->AsObject()->PutO(c.text, Value(int64_t{0}));
    EXPECT_EQ(holder->AsJSon(false, true, false), u"{\"" + c.escaped + u"\":0}");
    EXPECT_EQ(holder->AsJSon(false, false, false), u"{\"" + c.unescaped + u"\":0}");
  }
}

// A sink that takes every piece through Append, as a sink of its own would,
// where the exact TJsonWriterString is written in place.
class AppendingSink : public TJsonWriterString {
 public:
  using TJsonWriterString::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override {
    return TJsonWriterString::Append(buf, Size);
  }
};

// Each unit is escaped on its own, wherever it sits: texts of every length up
// to three blocks of eight, plain or with one unit that needs an escape at
// each place, written as values and as names, into the buffer and through
// Append, give the escapes of their units one after the other.
TEST(JsonWriter, EscapingDoesNotDependOnWhereTheUnitSits) {
  const auto unquoted = [](const TJsonString& quoted) {
    return quoted.substr(1, quoted.size() - 2);
  };
  const char16_t specials[] = {u'"',    u'\\',   u'/',      u'\n',    u'\0',
                               u'\x1F', u'\x7F', u'\u00e9', u'\uFFFF'};
  for (bool escape : {true, false}) {
    const auto unitText = [&](char16_t unit) {
      return unquoted(Value(TJsonString(1, unit))->AsJSon(false, escape, false));
    };
    for (size_t length = 0; length <= 24; ++length) {
      for (size_t at = 0; at <= length; ++at) {  // at == length: no special unit
        for (char16_t special : specials) {
          TJsonString text, expected;
          for (size_t i = 0; i < length; ++i) {
            const char16_t unit = i == at ? special : static_cast<char16_t>(u'a' + i);
            text += unit;
            expected += unitText(unit);
          }
          const IJsonObject value = Value(text);
          ASSERT_EQ(value->AsJSon(false, escape, false), u"\"" + expected + u"\"")
              << "length " << length << " at " << at << " unit " << int(special);
          AppendingSink sink;
          value->WriteTo(sink, false, escape, 0, false);
          ASSERT_EQ(sink.GetString(), u"\"" + expected + u"\"")
              << "through Append, length " << length;
          IJsonObject holder = Object();
          holder->AsObject()->PutO(text, Value(int64_t{1}));
          ASSERT_EQ(holder->AsJSon(false, escape, false), u"{\"" + expected + u"\":1}")
              << "name of length " << length << " at " << at;
          if (at == length) break;  // the plain text once
        }
      }
    }
  }
}

TEST(JsonWriter, NotShanyinDropsOnlyTheTopLevelQuotes) {
  EXPECT_EQ(Value(TJsonString(u"a\"b"))->AsJSon(false, true, true), u"a\\\"b");
  EXPECT_EQ(Value(TJsonString(u""))->AsJSon(false, true, true), u"");
  EXPECT_EQ(ArrayOf({Value(TJsonString(u"x"))})->AsJSon(false, true, true), u"[\"x\"]");
  IJsonObject object = Object();
  object->AsObject()->PutO(u"k", Value(TJsonString(u"v")));
  EXPECT_EQ(object->AsJSon(false, true, true), u"{\"k\":\"v\"}");
}

TEST(JsonWriter, ContainerShapes) {
  struct Case {
    const char* what;
    std::function<IJsonObject()> make;
    TJsonString compact, indented;
  };
  const Case cases[] = {
      {"empty object", Object, u"{}", u"{}"},
      {"empty array", Array, u"[]", u"[]"},
      {"empty containers nested", [] { return ArrayOf({Object(), Array()}); }, u"[{},[]]",
       u"[\r\n {},[]]"},
      {"members all methods",
       [] {
         IJsonObject o = Object();
         o->AsObject()->PutO(u"m", Method());
         o->AsObject()->PutO(u"n", Method());
         return o;
       },
       u"{}", u"{\r\n}"},
      {"all-method object nested", [] {
         IJsonObject o = Object();
         o->AsObject()->PutO(u"m", Method());
         return ArrayOf({o});
       },
       u"[{}]", u"[\r\n {\r\n }]"},
      {"method elements left out", [] { return ArrayOf({Method(), Value(int64_t{1}), Method()}); },
       u"[1]", u"[\r\n 1]"},
      {"empty member name",
       [] {
         IJsonObject o = Object();
         o->AsObject()->PutO(u"", Value(int64_t{1}));
         return o;
       },
       u"{\"\":1}", u"{\r\n \"\": 1\r\n}"},
      {"nil member",
       [] {
         IJsonObject o = Object();
         o->AsObject()->PutO(u"n", nullptr);
         return o;
       },
       u"{\"n\":null}", u"{\r\n \"n\": null\r\n}"},
      {"nil elements", [] { return ArrayOf({nullptr, nullptr}); }, u"[null,null]",
       u"[\r\n null,null]"},
      {"null value", [] { return Value(stNull); }, u"null", u"null"},
  };
  for (const Case& c : cases) {
    const IJsonObject value = c.make();
    EXPECT_EQ(value->AsJSon(false, true, false), c.compact) << c.what;
    EXPECT_EQ(value->AsJSon(true, true, false), c.indented) << c.what;
  }
}

TEST(JsonWriter, CyclesAreLeftOutButSharedValuesAreWrittenEachTime) {
  IJsonObject object = Object();
  object->AsObject()->PutO(u"self", object);
  object->AsObject()->PutO(u"x", Value(int64_t{1}));
  EXPECT_EQ(object->AsJSon(false, true, false), u"{\"x\":1}");

  IJsonObject array = ArrayOf({Value(int64_t{1})});
  array->AsArray()->Add(array);
  IJsonObject inner = ArrayOf({array});
  array->AsArray()->Add(inner);  // a cycle two levels deep
  EXPECT_EQ(array->AsJSon(false, true, false), u"[1,[]]");
  EXPECT_FALSE(array->Processing());

  const IJsonObject shared = ArrayOf({Value(int64_t{2})});
  EXPECT_EQ(ArrayOf({shared, shared})->AsJSon(false, true, false), u"[[2],[2]]");

  // A container a caller marked as being processed is left out like one on
  // the path.
  const IJsonObject holder = ArrayOf({shared, Value(int64_t{3})});
  shared->SetProcessing(true);
  EXPECT_EQ(holder->AsJSon(false, true, false), u"[3]");
  shared->SetProcessing(false);

  object->Clear(true);
  array->Clear(true);
}

// A cycle through a root that nothing but its own descendant holds: the root
// is held once, yet met again on the path.
TEST(JsonWriter, CycleThroughARootHeldOnlyByItsDescendant) {
  TJsonObject* root;
  {
    IJsonObject a = Object();
    IJsonObject b = ArrayOf({Value(int64_t{3})});
    a->AsObject()->PutO(u"b", b);
    b->AsArray()->Add(a);
    root = a.get();
  }
  ASSERT_EQ(root->RefCount(), 1);
  EXPECT_EQ(root->AsJSon(false, true, false), u"{\"b\":[3]}");
  EXPECT_EQ(root->CalcSize(false, true), 9);
  EXPECT_FALSE(root->Clone());
  root->Clear(true);  // lets the pair go
}

// Every piece the writer makes is given room counted beforehand; names that
// grow by escaping and empty containers, whose brackets come with their name,
// are where a count can fall short. Each document is written in all eight
// layouts into the text buffer (under AddressSanitizer the room of each
// piece is guarded on both sides) and through a plain sink, whose text is
// made piece by piece with nothing counted ahead; the two must agree.
TEST(JsonWriter, EscapedNamesAndEmptyContainersFitTheirRoomInEveryLayout) {
  struct PlainSink : TJsonWriterString {};  // not exactly the buffer: written through Append
  const struct {
    const char* utf8;
    const char16_t* compact;  // indent off, escape on; members in member order
  } cases[] = {
      {R"({"éé":[],"\\x41":{"é":[],"ééé":[]},"":null})",
       uR"({"\u00e9\u00e9":[],"\\x41":{"\u00e9\u00e9\u00e9":[],"\u00e9":[]},"":null})"},
      {R"({"é":{},"ê":[],"ë":{},"ì":[],"í":{},"î":[],"ï":{},"ð":[]})",
       uR"({"\u00f0":[],"\u00ef":{},"\u00ee":[],"\u00ed":{},"\u00ec":[],"\u00eb":{},"\u00ea":[],"\u00e9":{}})"},
      {R"({"\u0001":[],"/":{},"\"\\":[],"\ud83d\ude00":{}})",
       uR"({"\/":{},"\u0001":[],"\ud83d\ude00":{},"\"\\":[]})"},
      {R"([{"ééééééééé":[]},{"":{}},[[],{}],"é",{"é":"é"}])",
       uR"([{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9":[]},{"":{}},[[],{}],"\u00e9",{"\u00e9":"\u00e9"}])"},
      {R"({"a":{"ß":{"€":{"é":[]}}},"b":[{"é":{}}]})",
       uR"({"b":[{"\u00e9":{}}],"a":{"\u00df":{"\u20ac":{"\u00e9":[]}}}})"},
  };
  for (const auto& c : cases) {
    const IJsonObject value = JsonFromUtf8(c.utf8);
    ASSERT_TRUE(value) << c.utf8;
    EXPECT_EQ(value->AsJSon(false, true, false), c.compact) << c.utf8;
    for (const bool indent : {false, true})
      for (const bool escape : {false, true})
        for (const bool notShanyin : {false, true}) {
          PlainSink plain;
          value->WriteTo(plain, indent, escape, 0, notShanyin);
          const TJsonString text = value->AsJSon(indent, escape, notShanyin);
          EXPECT_EQ(text, plain.GetString())
              << c.utf8 << " indent " << indent << " escape " << escape;
          EXPECT_EQ(value->CalcSize(indent, escape), static_cast<int64_t>(text.size()));
        }
  }
}

// Small containers of leaves are written in their parent's turn, others each
// in a turn of their own: a container's text is the same either way, at the
// top (always its own turn) or as an element.
TEST(JsonWriter, ContainerTextDoesNotDependOnWhereItSits) {
  const auto leaf = [](int i) -> IJsonObject {
    switch (i % 8) {
      case 0: return Value(int64_t{i} * 1'000'003);
      case 1: return Value(u"t\u00e9xt");
      case 2: return Array();
      case 3: return Object();
      case 4: return ArrayOf({Value(int64_t{i}), nullptr, Array(), Method()});
      case 5: return Method();
      case 6: return Value(TJsonString(1000, u'\u00e9'));  // escaped, longer than one piece
      default: return nullptr;
    }
  };
  for (int members = 1; members <= 12; ++members) {
    for (const bool deep : {false, true}) {
      IJsonObject object = Object();
      for (int i = 0; i < members; ++i)
        object->AsObject()->PutO(u"member" + TJsonString(1, u'a' + i), leaf(i + members));
      if (deep) object->AsObject()->PutO(u"deep", ArrayOf({ArrayOf({leaf(0)})}));
      for (const bool indent : {false, true}) {
        // As an element every line of it is indented by one more space.
        TJsonString expected = indent ? u"[\r\n " : u"[";
        for (const char16_t c : object->AsJSon(indent, true, false))
          expected += c == u'\n' ? u"\n " : TJsonString(1, c);
        EXPECT_EQ(ArrayOf({object})->AsJSon(indent, true, false), expected + u"]")
            << members << " members, deep " << deep << ", indent " << indent;
      }
    }
  }
}

// A member table linked by hand into a loop is written in finite time and
// leaves no mark behind.
TEST(JsonWriter, TableLinkedIntoALoopEnds) {
  for (const int members : {2, 20}) {
    IJsonObject object = Object();
    for (int i = 0; i < members; ++i)
      object->AsObject()->PutO(TJsonString(1, u'a' + i), Value(int64_t{i}));
    TJsonAvlEntry* const root = object->AsObject()->Root();
    TJsonAvlEntry* const greater = root->FGt;
    root->FGt = root;
    const IJsonObject nested = ArrayOf({object});
    EXPECT_FALSE(nested->AsJSon(false, true, false).empty());
    EXPECT_FALSE(object->Processing());
    root->FGt = greater;
  }
}

// Writing reads the tree and nothing else: one document written, counted and
// cloned on eight threads at once gives every thread the same texts as one
// thread alone, cycles and values held in two places included.
TEST(JsonWriter, ThreadsWriteOneDocumentAtOnce) {
  IJsonObject document = JsonFromUtf8(
      R"({"name":"caf\u00e9","list":[1,2.5,[true,null,{}],{"a":[],"b":"x"}],)"
      R"("deep":[[[[[[[[[[[[[[[[[[[[["end"]]]]]]]]]]]]]]]]]]]]],"n":{"m":{"l":{}}}})");
  ASSERT_TRUE(document);
  const IJsonObject shared = ArrayOf({Value(int64_t{7})});
  document->AsObject()->PutO(u"shared1", shared);
  document->AsObject()->PutO(u"shared2", shared);
  document->AsObject()->PutO(u"self", document);  // a cycle: left out
  shared->AsArray()->Add(shared);                  // and another

  std::vector<TJsonString> expected;
  for (const bool indent : {false, true})
    for (const bool escape : {false, true}) expected.push_back(document->AsJSon(indent, escape, false));
  const IJsonObject list = document->AsObject()->GetO(u"list");  // no cycle: has a copy
  const TJsonString listText = list->AsJSon(false, true, false);

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        size_t layout = 0;
        for (const bool indent : {false, true})
          for (const bool escape : {false, true}) {
            const TJsonString& text = expected[layout++];
            if (document->AsJSon(indent, escape, false) != text) ++wrong;
            if (document->CalcSize(indent, escape) != static_cast<int64_t>(text.size())) ++wrong;
          }
        const IJsonObject copy = list->Clone();
        if (!copy || copy->AsJSon(false, true, false) != listText || document->Clone()) ++wrong;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  document->Clear(true);
  shared->Clear(true);
}

TEST(JsonWriter, ValueBeingWrittenWritesNull) {
  const IJsonObject value = ArrayOf({Value(int64_t{1})});
  value->SetProcessing(true);
  TJsonWriterString writer;
  EXPECT_EQ(value->WriteTo(writer, false, true, 0, false), 4);
  EXPECT_EQ(writer.GetString(), u"null");
  value->SetProcessing(false);
  EXPECT_EQ(value->AsJSon(false, true, false), u"[1]");
}

// Arrays nested `depth` deep, the innermost empty.
IJsonObject Nested(int depth) {
  IJsonObject root = Array();
  TJsonObject* inner = root.get();
  for (int i = 1; i < depth; ++i) {
    IJsonObject child = Array();
    inner->AsArray()->Add(child);
    inner = child.get();
  }
  return root;
}

TEST(JsonWriter, TreesOfAnyDepthAreWrittenWithoutRecursion) {
  const IJsonObject deep = Nested(1'000'000);
  const TJsonString text = deep->AsJSon(false, true, false);
  EXPECT_EQ(text.size(), 2u * 1'000'000);
  EXPECT_EQ(text.find_first_not_of(u'['), 1'000'000u);
  EXPECT_EQ(deep->CalcSize(false, true), 2 * 1'000'000);
}

// With indentation the text of nested arrays grows with the square of their
// depth; its length is counted in 64 bits and in time that grows with the
// depth alone.
TEST(JsonWriter, CalcSizeCountsIndentedTextsOfAnyDepth) {
  // Each array but the innermost: its brackets, a line break and one space
  // per level; the innermost is "[]".
  const auto indentedLength = [](int64_t depth) {
    return 4 * (depth - 1) + (depth - 1) * depth / 2 + 2;
  };
  for (const int depth : {1, 2, 10, 300}) {
    const IJsonObject nested = Nested(depth);
    EXPECT_EQ(static_cast<int64_t>(nested->AsJSon(true, true, false).size()), indentedLength(depth));
    EXPECT_EQ(nested->CalcSize(true, true), indentedLength(depth));
  }
  const int64_t deepLength = indentedLength(1'000'000);
  ASSERT_GT(deepLength, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Nested(1'000'000)->CalcSize(true, false), deepLength);

  // Through the counter itself: Append's result stays positive.
  TJsonWriterFake counter;
  EXPECT_EQ(Nested(100'000)->WriteTo(counter, true, true, 0, false),
            std::numeric_limits<int32_t>::max());
  EXPECT_EQ(counter.FSize, indentedLength(100'000));
}

TEST(JsonWriter, AsJSonOfTopLevelMethodIsEmpty) {
  EXPECT_EQ(Method()->AsJSon(false, true, false), u"");
  EXPECT_EQ(Method()->AsString(), u"");
}

TEST(JsonWriter, NumberTexts) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::pair<IJsonObject, TJsonString> cases[] = {
      {Value(std::numeric_limits<int64_t>::min()), u"-9223372036854775808"},
      {Value(std::numeric_limits<int64_t>::max()), u"9223372036854775807"},
      {Value(int64_t{0}), u"0"},
      {Value(0.1), u"0.1"},
      {Value(1e-5), u"1E-5"},
      {Value(1.7976931348623157e308), u"1.79769313486232E308"},
      {Value(1234567890123456.0), u"1.23456789012346E15"},
      {Value(-2.5e-7), u"-2.5E-7"},
      {Value(1.5), u"1.5"},
      {Value(100.0), u"100"},
      {Value(0.0001), u"0.0001"},
      {Value(0.001), u"0.001"},
      {Value(1e15), u"1E15"},
      {Value(123456789012345.0), u"123456789012345"},
      {Value(-123.456), u"-123.456"},
      {Value(std::nan("")), u"NAN"},
      {Value(kInf), u"INF"},
      {Value(-kInf), u"-INF"},
      {Value(0.0), u"0"},
      {Value(-0.0), u"0"},
      {Value(std::numeric_limits<double>::denorm_min()), u"4.94065645841247E-324"},
      {Value(9.99999999999999999e22), u"1E23"},       // carry out of the first digit
      {Value(999999999999999.5), u"1E15"},            // carry into a longer fixed text
      {Value(99999999999999.95), u"100000000000000"},
      {Value(Currency{125000}), u"12.5"},
      {Value(Currency{1000000}), u"100"},
      {Value(Currency{1}), u"0.0001"},
      {Value(Currency{-32500}), u"-3.25"},
      {Value(Currency{-5000}), u"-0.5"},
      {Value(Currency{0}), u"0"},
      {Value(Currency{std::numeric_limits<int64_t>::min()}), u"-922337203685477.5808"},
      {Value(Currency{std::numeric_limits<int64_t>::max()}), u"922337203685477.5807"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(value->AsJSon(false, true, false), text);
    EXPECT_EQ(value->AsJSon(true, false, true), text);
  }
}

// The digits and decimal exponent (|v| = 0.d1d2... x 10^E) that a double's
// text must show: the exactly rounded 18 significant digits, rounded half up
// at the 15th, trailing zeros removed.
std::pair<std::string, int> ExpectedDigits(double v) {
  char text[40];
  char* const end = std::to_chars(text, text + sizeof text, std::fabs(v),
                                 std::chars_format::scientific, 17).ptr;
  *end = '\0';
  const std::string exact = text[0] + std::string(text + 2, text + 19);
  int exponent = std::atoi(std::find(text, end, 'e') + 1) + 1;
  std::string digits = exact.substr(0, 15);
  if (exact[15] >= '5') {
    int at = 14;
    while (at >= 0 && digits[at] == '9') digits[at--] = '0';
    if (at >= 0) {
      ++digits[at];
    } else {
      digits = "1";
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

// The digits and exponent that a written number text shows.
std::pair<std::string, int> ShownDigits(const std::string& text) {
  const size_t e = text.find('E');
  std::string digits;
  int pointAt = -1;
  for (size_t i = text[0] == '-' ? 1 : 0; i < std::min(e, text.size()); ++i) {
    if (text[i] == '.')
      pointAt = static_cast<int>(digits.size());
    else
      digits += text[i];
  }
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  int exponent = e == std::string::npos ? pointAt : 1 + std::atoi(text.c_str() + e + 1);
  const size_t zeros = digits.find_first_not_of('0');
  if (e == std::string::npos) exponent -= static_cast<int>(zeros);
  digits.erase(0, zeros);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

TEST(JsonWriter, DoubleDigitsOverTheWholeRange) {
  std::mt19937_64 random(20261215);
  std::vector<double> values;
  for (int i = 0; i < 50000; ++i) {
    const uint64_t bits = random() >> 1;  // positive, any exponent
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0) values.push_back(v);
  }
  // Values whose 16th digit is a 5, or whose digits are all nines: the
  // rounding decisions that are closest to a tie.
  for (int i = 0; i < 10000; ++i) {
    const std::string digits = std::to_string(100000000000000 + random() % 900000000000000);
    const std::string mantissa = digits.substr(0, 1) + "." + digits.substr(1);
    const std::string exponent = "e" + std::to_string(static_cast<int>(random() % 601) - 300);
    for (const std::string& text :
         {mantissa + "5" + exponent, mantissa + "49999" + exponent, "9.999999999999995" + exponent})
      values.push_back(std::strtod(text.c_str(), nullptr));
  }
  for (double v : {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::denorm_min(), 1.0, 1e-300, 5e-324, 1e22, 1e23})
    values.push_back(v);
  for (double v : values) {
    const std::string text = Bytes(Value(-v)->AsJSon(false, true, false));
    ASSERT_EQ(text[0], '-');
    ASSERT_EQ(ShownDigits(text), ExpectedDigits(v)) << text;
  }
}

TEST(JsonWriter, CommaDecimalLocaleChangesNothing) {
  const IJsonObject value = ArrayOf({Value(1.5), Value(0.1), Value(-2.5e-7), Value(1.7976931348623157e308),
                                     Value(Currency{125000})});
  const TJsonString expected = u"[1.5,0.1,-2.5E-7,1.79769313486232E308,12.5]";
  ASSERT_EQ(value->AsJSon(false, true, false), expected);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
  const TJsonString written = value->AsJSon(false, true, false);
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(written, expected);
}

TEST(JsonWriter, AsString) {
  IJsonObject object = Object();
  object->AsObject()->PutO(u"k", Value(TJsonString(u"\u00e9\"/")));
  const std::pair<IJsonObject, TJsonString> cases[] = {
      {Value(stNull), u""},
      {Value(TJsonString(u"a\"b")), u"a\"b"},
      {Value(2.5), u"2.5"},
      {Value(int64_t{-7}), u"-7"},
      {Value(true), u"true"},
      {object, u"{\"k\":\"\u00e9\\\"/\"}"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(value->AsString(), text);
}

IJsonObject SinkSample() {
  IJsonObject object = Object();
  object->AsObject()->PutO(u"name", Value(TJsonString(u"caf\u00e9 /\n") + TJsonString(1500, u'x')));
  object->AsObject()->PutO(u"list", ArrayOf({Value(int64_t{-1}), Value(0.5), nullptr, Object()}));
  return object;
}

TEST(JsonWriter, SaveToMemoryStream) {
  const IJsonObject value = SinkSample();
  const std::string ascii = Bytes(value->AsJSon(false, true, false));
  TJsonMemoryStream ansi;
  EXPECT_EQ(value->SaveTo(ansi, false, true), static_cast<int32_t>(ascii.size()));
  EXPECT_EQ(ansi.Bytes(), ascii);

  const TJsonString text = value->AsJSon(true, false, false);
  TJsonMemoryStream unicode;
  EXPECT_EQ(value->SaveTo(unicode, true, false), static_cast<int32_t>(2 * text.size()));
  std::string littleEndian;
  for (char16_t c : text) {
    littleEndian += static_cast<char>(c & 0xFF);
    littleEndian += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(unicode.Bytes(), littleEndian);
}

TEST(JsonWriter, SaveToFileReplacesTheFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("quorlin_writer_test_" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                     "_\xC3\xA9.json");
  const TJsonString name = path.u16string();
  const IJsonObject value = SinkSample();
  ASSERT_GT(value->SaveTo(name, true, true), 0);
  const IJsonObject shorter = ArrayOf({Value(true)});
  EXPECT_EQ(shorter->SaveTo(name, false, true), 6);
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(bytes, "[true]");
  file.close();
  std::filesystem::remove(path);

  EXPECT_EQ(value->SaveTo(TJsonString(u"/nonexistent-dir/x.json"), false, true), 0);
  EXPECT_EQ(value->SaveTo(TJsonString{char16_t(0xDC00)}, false, true), 0);
}

#ifndef _WIN32
TEST(JsonWriter, SaveToSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const IJsonObject value = SinkSample();
  const std::string expected = Bytes(value->AsJSon(false, true, false));
  EXPECT_EQ(value->SaveTo(TJsonSocket{pair[0]}, false, true), static_cast<int32_t>(expected.size()));
  close(pair[0]);
  std::string received;
  char chunk[4096];
  for (ssize_t n; (n = read(pair[1], chunk, sizeof chunk)) > 0;) received.append(chunk, n);
  EXPECT_EQ(received, expected);
  close(pair[1]);

  // A closed peer is a failure, not a signal that ends the program.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  EXPECT_EQ(value->SaveTo(TJsonSocket{pair[0]}, false, true), 0);
  close(pair[0]);
}
#endif

TEST(JsonWriter, CalcSizeIsTheTextLength) {
  for (const IJsonObject& value : {SinkSample(), WorkedExampleOne(), Value(1e-5), Method()})
    for (bool indent : {false, true})
      for (bool escape : {false, true})
        EXPECT_EQ(value->CalcSize(indent, escape),
                  static_cast<int64_t>(value->AsJSon(indent, escape, false).size()));
}

TEST(JsonWriter, WriterStringKeepsItsTextNulTerminated) {
  TJsonWriterString writer;
  EXPECT_EQ(writer.Size(), 32);
  EXPECT_EQ(writer.Data()[0], u'\0');
  TJsonString expected;
  const TJsonString source(300, u'q');
  for (int size : {1, 2, 4, 5, 19, 1, 32, 33, 100, 6}) {
    EXPECT_EQ(writer.Append(source.data(), size), size);
    expected.append(source.data(), size);
    ASSERT_EQ(writer.GetString(), expected);
    ASSERT_LT(writer.Position(), writer.Size());
    ASSERT_EQ(writer.Data()[writer.Position()], u'\0');
  }
  EXPECT_EQ(writer.Append(source.data(), 0), 0);
  EXPECT_EQ(writer.Append(source.data(), -3), -3);
  EXPECT_EQ(writer.Append(u"ab \t \r\n "), 8);
  writer.TrimRight();
  EXPECT_EQ(writer.GetString(), expected + u"ab \t");
  EXPECT_EQ(writer.Data()[writer.Position()], u'\0');

  const int32_t capacity = writer.Size();
  writer.Reset();
  EXPECT_EQ(writer.Position(), 0);
  EXPECT_EQ(writer.Data()[0], u'\0');
  EXPECT_EQ(writer.Size(), capacity);
  writer.TrimRight();
  EXPECT_EQ(writer.Position(), 0);

  // Growth doubles, or makes room for the append plus 8 characters.
  TJsonWriterString big;
  big.Append(source.data(), 40);
  EXPECT_EQ(big.Size(), 64);
  big.Append(source.data(), 100);
  EXPECT_EQ(big.Size(), 148);
}

// A sink that fails (or throws) at its n-th append and stores the rest.
class FailingSink : public TJsonWriterString {
 public:
  FailingSink(int failAt, bool throws) : failAt_(failAt), throws_(throws) {}
  using TJsonWriterString::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override {
    if (++calls_ != failAt_) return TJsonWriterString::Append(buf, Size);
    if (throws_) throw std::runtime_error("sink failed");
    return -1;
  }
  int calls() const { return calls_; }

 private:
  int calls_ = 0;
  const int failAt_;
  const bool throws_;
};

// A stream that fails at its n-th write.
class FailingStream : public TJsonMemoryStream {
 public:
  explicit FailingStream(int failAt) : failAt_(failAt) {}
  int32_t Write(const void* data, int32_t count) override {
    return ++calls_ == failAt_ ? -1 : TJsonMemoryStream::Write(data, count);
  }

 private:
  int calls_ = 0;
  const int failAt_;
};

TEST(JsonWriter, FailingSinkIsReportedWhereverItFails) {
  const IJsonObject value = WorkedExampleOne();
  FailingSink counter(0, false);
  value->WriteTo(counter, true, true, 0, false);
  ASSERT_GT(counter.calls(), 10);
  for (int n = 1; n <= counter.calls(); ++n) {
    FailingSink sink(n, false);
    EXPECT_LT(value->WriteTo(sink, true, true, 0, false), 0) << "append " << n;

    FailingStream stream(n);
    EXPECT_EQ(value->SaveTo(stream, true, true), 0) << "write " << n;
    EXPECT_EQ(stream.Size(), 0);
  }
  EXPECT_LT(Value(TJsonString(u"s"))->WriteTo(*std::make_unique<FailingSink>(1, false), false,
                                               true, 0, false),
            0);
}

TEST(JsonWriter, ExceptionClearsProcessingOnTheWayOut) {
  IJsonObject leaf = Object();
  leaf->AsObject()->PutO(u"a", Value(TJsonString(u"x")));
  IJsonObject middle = ArrayOf({leaf});
  IJsonObject root = ArrayOf({middle});
  FailingSink counter(0, true);
  root->WriteTo(counter, false, true, 0, false);
  ASSERT_GT(counter.calls(), 2);
  for (int n = 1; n <= counter.calls(); ++n) {
    FailingSink sink(n, true);
    EXPECT_THROW(root->WriteTo(sink, false, true, 0, false), std::runtime_error);
    EXPECT_FALSE(root->Processing() || middle->Processing() || leaf->Processing()) << n;
  }
  EXPECT_EQ(root->AsJSon(false, true, false), u"[[{\"a\":\"x\"}]]");
}

}  // namespace
