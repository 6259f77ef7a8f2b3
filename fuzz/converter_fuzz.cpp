// Converter fuzz target: the input is pasted text, optionally followed by
// U+001E and a site. Both conversions run with a fixed clock under one of the
// code pages 1252, 936 and UTF-8, chosen by the input's last byte (running all
// three on every input would triple the cost of each run for little gain);
// their output always reads back as a JSON array of complete cookie records
// (or is the list conversion's rejection message).
#include <array>
#include <functional>
#include <memory>

#include "ansicodepage.h"
#include "cookieheader.h"
#include "cookielist.h"
#include "cookierecord.h"
#include "fuzz_input.h"
#include "text.h"

namespace {

using fuzz::Printable;

const FixedClock kClock(LocalDateTime{2024, 2, 29, 10, 20, 30, 789});
constexpr int64_t kExpiry = 1740738030;  // 2025-02-28 10:20:30

// `where` describes the case; it is only built when a check fails. The output
// is read back and each record's members are checked for their kinds and the
// values the fixed clock and the conversion give them.
void CheckRecords(const std::u16string& out, const std::u16string* domain,
                  const std::function<std::string()>& where) {
  const IJsonObject back = TJsonObject::ParseString(out, true, false);
  FUZZ_CHECK(back && back->IsType(stArray), where());
  TJsonArray& records = *back->AsArray();
  for (int32_t i = 0; i < records.Length(); ++i) {
    const IJsonObject record = records.GetO(i);
    FUZZ_CHECK(record && record->IsType(stObject) && record->AsObject()->count() == 11, where());
    const TJsonTableString& m = *record->AsObject();
    auto member = [&](const char16_t* name, TJsonType type) {
      IJsonObject value = m.GetO(name);
      FUZZ_CHECK(value && value->IsType(type), where());
      return value;
    };
    for (const char16_t* flag : {u"hostOnly", u"httpOnly", u"secure", u"session"})
      FUZZ_CHECK(!member(flag, stBoolean)->AsBoolean(), where());
    FUZZ_CHECK(member(u"sameSite", stString)->AsString() == u"no_restriction", where());
    FUZZ_CHECK(member(u"source_scheme", stInt)->AsInteger() == 2, where());
    FUZZ_CHECK(member(u"expirationDate", stInt)->AsInteger() == kExpiry, where());
    for (const char16_t* text : {u"path", u"value"}) member(text, stString);
    const IJsonObject site = member(u"domain", stString);
    const IJsonObject name = member(u"name", stString);
    if (domain) {  // the header conversion: one domain, names never empty
      FUZZ_CHECK(site->AsString() == *domain, where());
      FUZZ_CHECK(!name->AsString().empty(), where());
    }
  }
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
