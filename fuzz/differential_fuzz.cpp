// Differential fuzz target against RapidJSON: text that RapidJSON accepts in
// strict mode (UTF-16 document, default flags, the whole text one value) is
// accepted by our strict reader too, and the two trees mean the same. Where
// the two differ by design this target expects our behaviour:
//   - nesting: a value 32 levels deep fails with teDepth;
//   - member names end at their first U+0000, and of repeated names the last
//     value stays;
//   - numbers: integer text is stInt (saturated outside 64 bits), up to four
//     decimals without exponent stCurrency (saturated likewise), else
//     stDouble; each equals RapidJSON's double.
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <map>

#include "fuzz_input.h"

namespace {

using fuzz::Printable;
using RapidValue = rapidjson::GenericValue<rapidjson::UTF16<char16_t>>;
using RapidDocument = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;

constexpr int kMaxDepth = TJsonTokenizer::kLevels - 1;  // of any value; the top is 0

int DeepestLevel(const RapidValue& v) {
  int deepest = 0;
  if (v.IsArray())
    for (const RapidValue& e : v.GetArray()) deepest = std::max(deepest, 1 + DeepestLevel(e));
  if (v.IsObject())
    for (const auto& m : v.GetObject()) deepest = std::max(deepest, 1 + DeepestLevel(m.value));
  return deepest;
}

// Our integer or currency payload for a number RapidJSON read as `r`, with
// both saturating at the ends of the 64-bit range.
int64_t Saturated(const RapidValue& r, double scale) {
  if (r.IsInt64() && scale == 1) return r.GetInt64();
  if (r.IsUint64() && !r.IsInt64()) return std::numeric_limits<int64_t>::max();
  const long double scaled = static_cast<long double>(r.GetDouble()) * scale;
  if (scaled >= 0x1p63L) return std::numeric_limits<int64_t>::max();
  if (scaled < -0x1p63L) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(scaled));
}

// Subnormal numbers by their absolute difference: RapidJSON's reading is off
// by an ulp or so there, and its full-precision one is wrong at the edges.
bool Close(long double a, long double b) {
  return a == b || std::fabs(a - b) <= std::fabs(b) * 1e-14L || std::fabs(a - b) <= 0x1p-1070L;
}

void Compare(const RapidValue& r, const IJsonObject& ours, const std::string& path) {
  FUZZ_CHECK(ours, "missing value at " + path);
  const TJsonType kind = ours->DataType();
  auto where = [&] { return "at " + path + ": ours " + Printable(fuzz::Written(ours)); };
  switch (r.GetType()) {
    case rapidjson::kNullType: FUZZ_CHECK(kind == stNull, where()); break;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      FUZZ_CHECK(kind == stBoolean && ours->AsBoolean() == r.GetBool(), where());
      break;
    case rapidjson::kStringType:
      FUZZ_CHECK(kind == stString &&
                     ours->AsString() == std::u16string(r.GetString(), r.GetStringLength()),
                 where());
      break;
    case rapidjson::kNumberType:
      if (kind == stInt) {
        FUZZ_CHECK(ours->AsInteger() == Saturated(r, 1), where());
      } else if (kind == stCurrency) {
        // Exact below 2^50 ten-thousandths, where the double still holds the
        // amount to well under half a unit.
        const int64_t expected = Saturated(r, 10000);
        const int64_t got = ours->AsCurrency().scaled;
        const bool near = std::fabs(r.GetDouble()) < 0x1p50 / 10000
                              ? got == expected
                              : Close(static_cast<long double>(got), expected);
        FUZZ_CHECK(near, where() + " (scaled " + std::to_string(got) + ", expected " +
                             std::to_string(expected) + ")");
      } else {
        FUZZ_CHECK(kind == stDouble && Close(ours->AsDouble(), r.GetDouble()),
                   where() + " vs " + std::to_string(r.GetDouble()));
      }
      break;
    case rapidjson::kArrayType: {
      FUZZ_CHECK(kind == stArray && ours->AsArray()->Length() == static_cast<int32_t>(r.Size()),
                 where());
      for (rapidjson::SizeType i = 0; i < r.Size(); ++i)
        Compare(r[i], ours->AsArray()->GetO(static_cast<int32_t>(i)),
                path + "[" + std::to_string(i) + "]");
      break;
    }
    case rapidjson::kObjectType: {
      FUZZ_CHECK(kind == stObject, where());
      std::map<std::u16string, const RapidValue*> members;
      for (const auto& m : r.GetObject()) {
        const std::u16string name(m.name.GetString(), m.name.GetStringLength());
        members[name.substr(0, name.find(u'\0'))] = &m.value;  // the last one stays
      }
      FUZZ_CHECK(ours->AsObject()->count() == static_cast<int32_t>(members.size()), where());
      for (const auto& [name, value] : members)
        Compare(*value, ours->AsObject()->GetO(name), path + "." + Printable(name));
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16FromUtf8(data, size);
  RapidDocument rapid;
  rapid.Parse(text.c_str());
  if (rapid.HasParseError()) return 0;

  TJsonTokenizer tok;
  const IJsonObject ours = TJsonObject::ParseEx(tok, text.c_str(), -1, true);
  auto where = [&] { return "text: " + Printable(text) + "\nerr " + std::to_string(tok.err); };
  if (DeepestLevel(rapid) > kMaxDepth) {
    FUZZ_CHECK(tok.err == teDepth, where());
    return 0;
  }
  FUZZ_CHECK(tok.err == teSuccess, where());
  FUZZ_CHECK(TJsonObject::ParseString(text, true, false), where());  // nothing but JSON follows
  Compare(rapid, ours, "");
  return 0;
}
