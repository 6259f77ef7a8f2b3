// Three-way comparison of two scalar values: numbers by their exact amounts,
// anything involving a string by the values' text forms.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <quorlin/jsonobject.h>

namespace {

// A number operand: integers and Booleans as kInt, currency as its count of
// ten-thousandths, doubles as they are.
struct Amount {
  enum Kind { kInt, kCurrency, kDouble } kind;
  int64_t whole = 0;  // kInt: the integer; kCurrency: ten-thousandths
  double real = 0;    // kDouble
};

int Sign(int64_t n) { return (n > 0) - (n < 0); }

// Sign of a - m * 2^e, computed exactly for any 64-bit a and m.
int CompareWithDyadic(int64_t a, int64_t m, int e) {
  if (m == 0) return Sign(a);
  if (e < 0) return -CompareWithDyadic(m, a, -e);  // a - m/2^k has the sign of a*2^k - m
  if (e >= 63) {
    // |m * 2^e| >= 2^63: beyond every a, except -2^63 itself.
    if (m == -1 && e == 63 && a == std::numeric_limits<int64_t>::min()) return 0;
    return m > 0 ? -1 : 1;
  }
  // a = q * 2^e + r with 0 <= r < 2^e; compare q with m, then r with 0.
  const int64_t q = a >> e;
  const int64_t r = a & ((int64_t{1} << e) - 1);
  if (q != m) return q > m ? 1 : -1;
  return r > 0 ? 1 : 0;
}

// A finite double as m * 2^e with |m| < 2^53, exactly.
void SplitDouble(double d, int64_t& m, int& e) {
  int exponent = 0;
  const double fraction = std::frexp(d, &exponent);
  m = static_cast<int64_t>(std::ldexp(fraction, 53));
  e = exponent - 53;
}

// Sign of whole - real for a finite or infinite real (not NaN); `scaled` when
// `whole` counts ten-thousandths.
int CompareWholeWithReal(int64_t whole, bool scaled, double real) {
  if (std::isinf(real)) return real > 0 ? -1 : 1;
  int64_t m;
  int e;
  SplitDouble(real, m, e);
  // real in ten-thousandths is m * 625 * 2^(e+4); |m * 625| < 2^63.
  return scaled ? CompareWithDyadic(whole, m * 625, e + 4) : CompareWithDyadic(whole, m, e);
}

// Sign of a currency count of ten-thousandths minus an integer.
int CompareCurrencyWithInt(int64_t tenThousandths, int64_t i) {
  // Beyond 2^53 the integer times 10000 exceeds every currency amount.
  constexpr int64_t kLimit = int64_t{1} << 53;
  if (i >= kLimit || i <= -kLimit) return i > 0 ? -1 : 1;
  return CompareWithDyadic(tenThousandths, i * 625, 4);  // i * 10000 = i * 625 * 2^4
}

// Sign of a - b; a NaN operand gives -1 (this value counts as less).
int CompareAmounts(const Amount& a, const Amount& b) {
  if ((a.kind == Amount::kDouble && std::isnan(a.real)) ||
      (b.kind == Amount::kDouble && std::isnan(b.real)))
    return -1;
  if (a.kind == b.kind) {
    if (a.kind == Amount::kDouble) return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    return a.whole < b.whole ? -1 : a.whole > b.whole ? 1 : 0;
  }
  if (b.kind == Amount::kDouble) return CompareWholeWithReal(a.whole, a.kind == Amount::kCurrency, b.real);
  if (a.kind == Amount::kDouble) return -CompareWholeWithReal(b.whole, b.kind == Amount::kCurrency, a.real);
  if (a.kind == Amount::kCurrency) return CompareCurrencyWithInt(a.whole, b.whole);
  return -CompareCurrencyWithInt(b.whole, a.whole);
}

bool IsNumber(TJsonType kind) {
  return kind == stBoolean || kind == stDouble || kind == stCurrency || kind == stInt;
}

Amount AmountOf(const TJsonObject& value) {
  switch (value.DataType()) {
    case stDouble: return {Amount::kDouble, 0, value.AsDouble()};
    case stCurrency: return {Amount::kCurrency, value.AsCurrency().scaled, 0};
    default: return {Amount::kInt, value.AsInteger(), 0};  // stInt, stBoolean
  }
}

// Code unit by code unit as unsigned numbers, each text ending at its first
// U+0000, a prefix first.
int CompareTexts(const TJsonString& a, const TJsonString& b) {
  std::u16string_view x(a), y(b);
  x = x.substr(0, x.find(u'\0'));
  y = y.substr(0, y.find(u'\0'));
  const int c = x.compare(y);  // char16_t compares as an unsigned number
  return (c > 0) - (c < 0);
}

TJsonCompareResult FromSign(int sign) { return sign < 0 ? cpLess : sign > 0 ? cpGreat : cpEqu; }

}  // namespace

TJsonCompareResult TJsonObject::Compare(const IJsonObject& obj) const {
  const TJsonType mine = FDataType;
  const TJsonType theirs = KindOfValue(obj);
  const bool mineScalar = IsNumber(mine) || mine == stString;
  const bool theirsScalar = IsNumber(theirs) || theirs == stString;
  if (!mineScalar || !theirsScalar) return cpError;
  if (IsNumber(mine) && IsNumber(theirs)) return FromSign(CompareAmounts(AmountOf(*this), AmountOf(*obj)));
  return FromSign(CompareTexts(AsString(), obj->AsString()));
}

TJsonCompareResult TJsonObject::Compare(TJsonText str) const { return Compare(JsonFromText(str)); }
