// What the fuzz targets share: turning the fuzzer's bytes into UTF-16 text,
// cutting a text into the parts a target needs, and stopping the run with a
// readable message when a property does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <quorlin/jsonobject.h>

namespace fuzz {

// The bytes as UTF-16 little-endian code units; an odd last byte is dropped.
inline std::u16string Utf16FromBytes(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  return text;
}

// The bytes read as UTF-8, leniently: a byte that does not start a complete
// sequence becomes U+FFFD, and encoded surrogates are kept, so that lone
// surrogates reach the code under test too.
inline std::u16string Utf16FromUtf8(const uint8_t* data, size_t size) {
  std::u16string text;
  text.reserve(size);
  size_t i = 0;
  while (i < size) {
    const uint8_t lead = data[i];
    const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                      : (lead & 0xF8) == 0xF0 ? 3 : -1;
    bool complete = extra >= 0 && i + extra < size;
    uint32_t code = extra <= 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; complete && k <= extra; ++k) {
      complete = (data[i + k] & 0xC0) == 0x80;
      code = code << 6 | (data[i + k] & 0x3F);
    }
    if (!complete || code > 0x10FFFF) {
      text += u'\uFFFD';
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (code >> 10));
      text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      text += static_cast<char16_t>(code);
    }
    i += extra + 1;
  }
  return text;
}

// Seeds and the dictionary separate the parts of an input with U+001E
// (record separator), which no JSON or cookie text needs.
inline constexpr char16_t kPartSeparator = u'\x1E';

// `text` cut at its first `count - 1` separators into `count` parts; missing
// parts are empty.
inline std::vector<std::u16string> SplitParts(const std::u16string& text, size_t count) {
  std::vector<std::u16string> parts(count);
  size_t start = 0;
  for (size_t k = 0; k < count; ++k) {
    const size_t end = k + 1 < count ? text.find(kPartSeparator, start) : std::u16string::npos;
    parts[k] = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return parts;
}

// Text with every unit outside printable ASCII as <XXXX>, for messages.
inline std::string Printable(std::u16string_view text, size_t limit = 400) {
  std::string out;
  for (char16_t c : text.substr(0, limit)) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "<%04X>", static_cast<unsigned>(c));
      out += escape;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

// The compact, escaped text of a value, or "nil"; the form properties compare.
inline std::u16string Written(const IJsonObject& value) {
  return value ? value->AsJSon(false, true, false) : u"nil";
}

// Whether two texts hold the same code units (memcmp: the harness's own
// comparisons should cost little next to the code under test).
inline bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Compares trees: kinds, payloads, elements in order and members in member
// order; much cheaper than comparing written texts. A container held in more
// than one place (a path result gathers parts of its document, each of which
// may hold the next) is compared once per pair, so shared parts cost once.
class TreeComparison {
 public:
  bool Same(const TJsonObject* a, const TJsonObject* b) {
    if (!a || !b) return !a && !b;
    if (a->DataType() != b->DataType()) return false;
    switch (a->DataType()) {
      case stNull: return true;
      case stBoolean: return a->AsBoolean() == b->AsBoolean();
      case stInt: return a->AsInteger() == b->AsInteger();
      case stCurrency: return a->AsCurrency() == b->AsCurrency();
      case stDouble: {
        const double x = a->AsDouble(), y = b->AsDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
      }
      case stString: return SameText(a->AsString(), b->AsString());
      case stMethod: return a->AsMethod() == b->AsMethod();
      case stArray:
      case stObject: break;
    }
    const bool shared = a->RefCount() > 1 && b->RefCount() > 1;
    if (shared && sameShared_.contains({a, b})) return true;
    const bool same = a->IsType(stArray) ? SameElements(*a->AsArray(), *b->AsArray())
                                         : SameMembers(*a->AsObject(), *b->AsObject());
    if (same && shared) sameShared_.insert({a, b});
    return same;
  }

 private:
  bool SameElements(const TJsonArray& x, const TJsonArray& y) {
    if (x.Length() != y.Length()) return false;
    for (int32_t i = 0; i < x.Length(); ++i)
      if (!Same(x.Item(i), y.Item(i))) return false;
    return true;
  }

  bool SameMembers(const TJsonTableString& x, const TJsonTableString& y) {
    if (x.count() != y.count()) return false;
    TJsonAvlIterator i(x), j(y);
    i.First();
    j.First();
    for (; i.Current() && j.Current(); i.Next(), j.Next()) {
      if (!SameText(i.Current()->Name(), j.Current()->Name()) ||
          !Same(i.Current()->Ptr(), j.Current()->Ptr()))
        return false;
    }
    return !i.Current() && !j.Current();
  }

  std::set<std::pair<const TJsonObject*, const TJsonObject*>> sameShared_;
};

inline bool SameTree(const IJsonObject& a, const IJsonObject& b) {
  return TreeComparison().Same(a.get(), b.get());
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "\nproperty failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace fuzz

// Stops the run (libFuzzer saves the input) when `condition` is false.
#define FUZZ_CHECK(condition, detail) \
  do {                                \
    if (!(condition)) ::fuzz::Fail(#condition, (detail)); \
  } while (0)
