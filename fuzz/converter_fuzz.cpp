// Converter fuzz target: the input is pasted text, optionally followed by
// U+001E and a site. Both conversions run with a fixed clock under one of the
// code pages 1252, 936 and UTF-8, chosen by the input's last byte (running all
// three on every input would triple the cost of each run for little gain);
// their output always reads back as a JSON array of complete cookie records
// (or is the list conversion's rejection message).
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "ansicodepage.h"
#include "cookieheader.h"
#include "cookielist.h"
#include "fuzz_input.h"
#include "rapidjson_text.h"
#include "text/site.h"
#include "text/text.h"

namespace {

using fuzz::Printable;

const FixedClock kClock(LocalDateTime{2024, 2, 29, 10, 20, 30, 789});
constexpr int64_t kExpiry = 1740738030;  // 2025-02-28 10:20:30

// Reads a conversion's output with RapidJSON (strict, UTF-16) and checks,
// event by event, that it is an array of cookie records: objects holding each
// of the eleven members once, of their kinds, with the values the fixed clock
// and the conversion give them. An independent reader is the stronger oracle
// for "the output is JSON", and reading without building a tree keeps the
// check cheap next to the conversion it checks.
class RecordCheck
    : public rapidjson::BaseReaderHandler<rapidjson::UTF16<char16_t>, RecordCheck> {
 public:
  // `domain` is the one domain of the header conversion's records, whose
  // names are never empty; null for the list conversion.
  explicit RecordCheck(const std::u16string* domain) : domain_(domain) {}

  bool StartArray() { return Enter(0); }
  bool EndArray(rapidjson::SizeType) { return Leave(); }
  bool StartObject() {
    seen_ = 0;
    return Enter(1);
  }
  bool EndObject(rapidjson::SizeType) { return seen_ == (1u << kMembers.size()) - 1 && Leave(); }

  bool Key(const char16_t* text, rapidjson::SizeType length, bool) {
    const std::u16string_view name(text, length);
    const auto at = std::find(kMembers.begin(), kMembers.end(), name);
    if (depth_ != 2 || at == kMembers.end()) return false;
    member_ = static_cast<Member>(at - kMembers.begin());
    if (seen_ & 1u << member_) return false;  // a member twice
    seen_ |= 1u << member_;
    return true;
  }

  bool Bool(bool b) { return depth_ == 2 && member_ <= kSession && !b; }
  bool Int(int i) { return Int64(i); }
  bool Uint(unsigned u) { return Int64(u); }
  bool Int64(int64_t i) {
    return depth_ == 2 && ((member_ == kSourceScheme && i == 2) ||
                           (member_ == kExpirationDate && i == kExpiry));
  }
  bool Uint64(uint64_t u) { return u <= INT64_MAX && Int64(static_cast<int64_t>(u)); }
  bool String(const char16_t* text, rapidjson::SizeType length, bool) {
    const std::u16string_view value(text, length);
    if (depth_ != 2) return false;
    switch (member_) {
      case kSameSite: return value == u"no_restriction";
      case kDomain: return !domain_ || value == *domain_;
      case kName: return !domain_ || !value.empty();
      case kPath:
      case kValue: return true;
      default: return false;
    }
  }
  // Null, doubles and anything else: no member of a record holds one.
  bool Default() { return false; }

  bool Complete() const { return depth_ == 0; }

 private:
  enum Member { kHostOnly, kHttpOnly, kSecure, kSession, kSameSite, kSourceScheme,
                kExpirationDate, kDomain, kPath, kName, kValue };
  static constexpr std::array<std::u16string_view, 11> kMembers = {
      u"hostOnly", u"httpOnly", u"secure", u"session", u"sameSite", u"source_scheme",
      u"expirationDate", u"domain", u"path", u"name", u"value"};

  bool Enter(int depth) {
    if (depth_ != depth) return false;
    ++depth_;
    return true;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  const std::u16string* const domain_;
  int depth_ = 0;  // 1 in the array, 2 in a record
  uint32_t seen_ = 0;
  Member member_ = kHostOnly;
};

void CheckRecords(const std::u16string& written, const std::u16string* domain,
                  const std::function<std::string()>& where) {
  const std::u16string out = fuzz::WithoutLoneSurrogateEscapes(written);
  RecordCheck check(domain);
  rapidjson::GenericStringStream<rapidjson::UTF16<char16_t>> stream(out.c_str());
  rapidjson::GenericReader<rapidjson::UTF16<char16_t>, rapidjson::UTF16<char16_t>> reader;
  const bool read = !reader.Parse(stream, check).IsError();
  FUZZ_CHECK(read && check.Complete() && stream.Tell() == out.size(), where());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::array<std::unique_ptr<CodePage>, 3> pages = {
      OpenCodePage(1252), OpenCodePage(936), OpenCodePage(kUtf8CodePage)};
  const auto parts = fuzz::SplitParts(fuzz::Utf16FromUtf8(data, size), 2);
  const std::u16string& text = parts[0];
  const std::u16string& site = parts[1];
  const size_t p = size ? data[size - 1] % pages.size() : 0;
  const CodePage& page = *pages[p];
  auto where = [&](const char* conversion, const std::u16string& out) {
    return [&, conversion] {
      return "code page #" + std::to_string(p) + ", text " + Printable(text) + ", site " +
             Printable(site) + "\n" + conversion + " conversion: " + Printable(out);
    };
  };

  const std::u16string domain = SiteDomain(page.Filter(Trim(site)));
  const std::u16string header = ConvertCookieHeader(text, site, kClock, page);
  CheckRecords(header, &domain, where("header", header));

  const std::u16string list = ConvertCookieList(text, kClock, page);
  if (list != kNotJsonMessage)
    CheckRecords(list, nullptr, where("list", list));
  return 0;
}
