// The cookie jar: public suffixes (the same answers from libpsl and from the
// compiled-in list), cookie dates, the storage rules browsers apply to
// Set-Cookie headers, and the cookies they send with a request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cookiedate.h"
#include "cookiejar.h"
#include "cookiematch.h"
#include "cookiesending.h"
#include "publicsuffixes.h"
#include "converter_support.h"

namespace {

constexpr int64_t kNow = 1709202030;  // 2024-02-29T10:20:30Z
constexpr int64_t kLatest = kNow + 400 * 86400;

std::string Described(const Cookie& c) {
  std::string text = Printable(c.name) + "=" + Printable(c.value) + " " + Printable(c.domain) +
                     Printable(c.path) + (c.hostOnly ? " hostOnly" : "") + (c.secure ? " secure" : "") +
                     (c.httpOnly ? " httpOnly" : "");
  return c.session ? text + " session" : text + " " + std::to_string(static_cast<int64_t>(c.expiry));
}

using Strings = std::vector<std::string>;

// Both builds must give these answers: Linux asks libpsl, Windows the list
// compiled in, wildcards, exceptions, private names and international names
// in ASCII form among them.
TEST(PublicSuffixes, SameAnswersOnEveryBuild) {
  const struct {
    const char* domain;
    bool suffix;
    const char* registrable;
  } cases[] = {
      {"com", true, ""},
      {"example.com", false, "example.com"},
      {"www.shop.example.com", false, "example.com"},
      {"co.uk", true, ""},
      {"a.b.example.co.uk", false, "example.co.uk"},
      {"test", true, ""},  // no rule: the implicit "*"
      {"shop.example.test", false, "example.test"},
      {"github.io", true, ""},  // the list's private part
      {"foo.github.io", false, "foo.github.io"},
      {"ck", true, ""},
      {"foo.ck", true, ""},  // *.ck
      {"www.ck", false, "www.ck"},  // !www.ck
      {"a.www.ck", false, "www.ck"},
      {"x.kawasaki.jp", true, ""},
      {"city.kawasaki.jp", false, "city.kawasaki.jp"},
      {"xn--55qx5d.cn", true, ""},  // 公司.cn
      {"shop.xn--55qx5d.cn", false, "shop.xn--55qx5d.cn"},
      {"\xE5\x85\xAC\xE5\x8F\xB8.cn", true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPublicSuffix(c.domain), c.suffix) << c.domain;
    EXPECT_EQ(RegistrableDomain(c.domain), c.registrable) << c.domain;
  }
}

TEST(CookieDate, ReadsTheWayBrowsersDo) {
  const struct {
    std::u16string_view text;
    std::optional<int64_t> seconds;
  } cases[] = {
      {u"Wed, 21 Oct 2015 07:28:00 GMT", 1445412480},
      {u"Thursday, 21-Oct-15 07:28:00 GMT", 1445412480},
      {u"Thursday, 01-Jan-1970 00:00:00 GMT", 0},
      {u"Sun Nov  6 08:49:37 1994", 784111777},  // asctime
      {u"6 nov 94 8:49:37", 784111777},           // one-digit hour, two-digit year
      {u"Nov 06 08:49:37 UTC+1 1994", 784111777}, // time zones are not read
      {u"1 Jan 69 00:00:00", 3124224000},         // 69 is 2069, 70 is 1970
      {u"1 Jan 70 00:00:00", 0},
      {u"01 Jan 1601 00:00:00", -11644473600},
      {u"31 Dec 1600 23:59:59", -11612937601},     // before 1601: 1601, as Chromium takes it
      {u"29 Feb 2023 00:00:00", std::nullopt},     // no such day
      {u"29 Feb 2024 00:00:00", 1709164800},
      {u"21 Oct 2015 24:00:00", std::nullopt},
      {u"21 Oct 2015 07:60:00", std::nullopt},
      {u"21 Oct 2015", std::nullopt},              // no time
      {u"21 2015 07:28:00", std::nullopt},         // no month
      {u"21 Octopus 2015 07:28:00x", 1445412480},  // a month name's first three letters; text after a time
      {u"2015 Oct 21 07:28:00", 1445412480},       // 2015 is too long for a day of the month
      {u"21 Oct 12015 07:28:00", std::nullopt},    // a year of five digits
      {u"07:28:00:99 21 Oct 2015", 1445412480},    // a time followed by a non-digit and more
      {u"7:28:0 21 Oct 2015", 1445412480},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CookieDate(c.text), c.seconds) << Printable(c.text);
}

TEST(CookieMatch, DomainsAndPaths) {
  const struct {
    std::u16string_view host, domain;
    bool matches;
  } domains[] = {
      {u"example.com", u"example.com", true},    {u"www.example.com", u"example.com", true},
      {u"wwwexample.com", u"example.com", false}, {u"example.com", u"www.example.com", false},
      {u"1.2.3.4", u"2.3.4", false},              {u"1.2.3.4", u"1.2.3.4", true},
      {u"example.com", u"", false},
  };
  for (const auto& c : domains)
    EXPECT_EQ(DomainMatches(c.host, c.domain), c.matches) << Printable(c.host) << " " << Printable(c.domain);
  const struct {
    std::u16string_view request, cookie;
    bool matches;
  } paths[] = {
      {u"/", u"/", true},           {u"/docs", u"/docs", true},      {u"/docs/a", u"/docs", true},
      {u"/docs/a", u"/docs/", true}, {u"/docsearch", u"/docs", false}, {u"/docs", u"/docs/", false},
      {u"/Docs", u"/docs", false},  {u"/a%2Fb", u"/a", false},
  };
  for (const auto& c : paths)
    EXPECT_EQ(PathMatches(c.request, c.cookie), c.matches) << Printable(c.request) << " " << Printable(c.cookie);
  for (const auto& [request, path] : {std::pair{u"", u"/"}, {u"/", u"/"}, {u"/a", u"/"}, {u"/a/", u"/a"},
                                      {u"/a/b", u"/a"}, {u"a/b", u"/"}})
    EXPECT_EQ(DefaultPath(request), path) << Printable(request);
}

// What the jar keeps of `lines` from `site` at kNow, and why it refused the others.
struct Kept {
  Strings cookies, refused;
};

Kept Store(std::u16string_view site, const std::vector<std::u16string_view>& lines) {
  CookieJar jar(RequestUrlOf(site), kNow);
  Kept kept;
  std::vector<std::u16string> notes;
  for (const std::u16string_view line : lines) {
    std::u16string why;
    if (jar.Store(line, notes, why) == CookieJar::Outcome::refused) kept.refused.push_back(Printable(why));
  }
  for (Cookie cookie; jar.Next(cookie);) kept.cookies.push_back(Described(cookie));
  return kept;
}

TEST(CookieJar, StoresWhatBrowsersStore) {
  const std::u16string_view shop = u"https://shop.example.test/account/settings";
  const std::string later = " " + std::to_string(kNow + 3600);
  const std::string latest = " " + std::to_string(kLatest);
  const struct {
    std::u16string_view site;
    std::vector<std::u16string_view> lines;
    Strings cookies, refused;
  } cases[] = {
      // No Domain: host-only on the site's host, the default path of its path.
      {shop, {u"a=1"}, {"a=1 shop.example.test/account hostOnly session"}, {}},
      {shop, {u"a=1; Domain=.Example.TEST; Path=/"}, {"a=1 .example.test/ session"}, {}},
      {shop, {u"a=1; Domain=shop.example.test"}, {"a=1 .shop.example.test/account session"}, {}},
      {shop, {u"a=1; Domain=evil.example"}, {}, {"Domain evil.example does not match shop.example.test"}},
      {shop, {u"a=1; Domain=www.shop.example.test"}, {}, {"Domain www.shop.example.test does not match shop.example.test"}},
      {shop, {u"a=1; Domain=test"}, {}, {"Domain test is a public suffix"}},
      {shop, {u"a=1; Domain=..example.test"}, {}, {"Domain .example.test does not match shop.example.test"}},
      {shop, {u"a=1; Domain=b\u00FCcher.test"}, {}, {"Domain b<00FC>cher.test is not ASCII"}},
      // A Domain that is the host's own public suffix makes a host-only cookie.
      {u"https://github.io/", {u"a=1; Domain=github.io"}, {"a=1 github.io/ hostOnly session"}, {}},
      {u"https://1.2.3.4/", {u"a=1; Domain=2.3.4", u"b=2; Domain=1.2.3.4"}, {"b=2 1.2.3.4/ hostOnly session"},
       {"Domain 2.3.4 does not match 1.2.3.4"}},
      {shop, {u"a=1; Domain=shop.example.test."}, {}, {"Domain shop.example.test. does not match shop.example.test"}},
      {shop, {u"a=1; Domain="}, {"a=1 shop.example.test/account hostOnly session"}, {}},
      // Path: one that does not begin with "/" is the default path.
      {shop, {u"a=1; Path=rel"}, {"a=1 shop.example.test/account hostOnly session"}, {}},
      {shop, {u"a=1; Path=/x; path=/y"}, {"a=1 shop.example.test/y hostOnly session"}, {}},
      // Replacement: of the same value in place (keeping the creation
      // time), of another value as a new cookie, as Chromium does it;
      // other paths and host-only-ness are other cookies.
      {shop,
       {u"a=1; Path=/", u"b=2; Path=/", u"c=3; Path=/", u"a=1; Path=/; Secure", u"b=9; Path=/", u"a=4; Path=/x",
        u"a=5; Path=/; Domain=shop.example.test"},
       {"a=1 shop.example.test/ hostOnly secure session", "c=3 shop.example.test/ hostOnly session",
        "b=9 shop.example.test/ hostOnly session", "a=4 shop.example.test/x hostOnly session",
        "a=5 .shop.example.test/ session"},
       {}},
      // Deletion: already expired removes the stored cookie, keeps nothing.
      {shop,
       {u"a=1; Path=/", u"b=2; Path=/", u"a=; Path=/; Max-Age=0", u"b=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
        u"c=3; Max-Age=-5", u"a=6; Path=/"},
       {"a=6 shop.example.test/ hostOnly session"},
       {}},
      // Max-Age wins over Expires; both are cut to 400 days.
      {shop, {u"a=1; Max-Age=3600; Expires=Wed, 21 Oct 2015 07:28:00 GMT"}, {"a=1 shop.example.test/account hostOnly" + later}, {}},
      {shop, {u"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT; Max-Age=3600"}, {"a=1 shop.example.test/account hostOnly" + later}, {}},
      {shop, {u"a=1; Max-Age=999999999999"}, {"a=1 shop.example.test/account hostOnly" + latest}, {}},
      {shop, {u"a=1; Max-Age=99999999999999999999999"}, {"a=1 shop.example.test/account hostOnly" + latest}, {}},
      {shop, {u"a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT"}, {"a=1 shop.example.test/account hostOnly" + latest}, {}},
      // A "+" before Max-Age's digits is read, as Chromium reads it.
      {shop, {u"a=1; Max-Age=+5", u"b=2; Max-Age=5s", u"c=3; Expires=soon"},
       {"a=1 shop.example.test/account hostOnly " + std::to_string(kNow + 5), "b=2 shop.example.test/account hostOnly session",
        "c=3 shop.example.test/account hostOnly session"},
       {}},
      // Pairs without "=", empty names and values.
      // (One nameless cookie a path: the second replaces the first.)
      {shop, {u"foo", u"=bar; Path=/", u"=", u" ; Path=/", u"=baz"},
       {"=bar shop.example.test/ hostOnly session", "=baz shop.example.test/account hostOnly session"},
       {"neither a name nor a value", "neither a name nor a value"}},
      {shop, {u"a=b=c", u"b = 1 ;Secure"},
       {"a=b=c shop.example.test/account hostOnly session", "b=1 shop.example.test/account hostOnly secure session"},
       {}},
      // Control characters, sizes.
      {shop, {u"a=1\u0001", u"a=1; Path=/\u007F", u"a=\t1\t"}, {"a=1 shop.example.test/account hostOnly session"},
       {"a control character, the line is ignored", "a control character, the line is ignored"}},
      // Secure and the prefixes.
      {u"http://shop.example.test/", {u"a=1; Secure", u"b=2"}, {"b=2 shop.example.test/ hostOnly session"},
       {"a Secure cookie from an http:// site"}},
      {u"shop.example.test", {u"a=1; Secure"}, {"a=1 shop.example.test/ hostOnly secure session"}, {}},
      {shop, {u"a=1; SameSite=None"}, {}, {"SameSite=None without Secure"}},
      {shop,
       {u"__Secure-a=1", u"__secure-b=1", u"__Secure-c=1; Secure", u"__Host-d=1; Secure; Path=/",
        u"__Host-e=1; Secure", u"__Host-f=1; Secure; Path=/; Domain=shop.example.test", u"__HOST-g=1; Path=/",
        u"__Host-h; Secure; Path=/", u"=__Secure-i; Secure", u"__Host-=1; Secure; Path=/"},
       {"__Secure-c=1 shop.example.test/account hostOnly secure session", "__Host-d=1 shop.example.test/ hostOnly secure session",
        "__Host-=1 shop.example.test/ hostOnly secure session"},
       {"a __Secure- cookie without Secure", "a __Secure- cookie without Secure",
        "a __Host- cookie needs Secure, no Domain and Path=/", "a __Host- cookie needs Secure, no Domain and Path=/",
        "a __Host- cookie needs Secure, no Domain and Path=/",
        "a cookie without a name whose value begins with __Secure- or __Host-",
        "a cookie without a name whose value begins with __Secure- or __Host-"}},
  };
  for (const auto& c : cases) {
    const Kept kept = Store(c.site, c.lines);
    EXPECT_EQ(kept.cookies, c.cookies) << Printable(c.lines.front());
    EXPECT_EQ(kept.refused, c.refused) << Printable(c.lines.front());
  }
}

TEST(CookieJar, SizeLimits) {
  const std::u16string name(100, u'n');
  const std::u16string fits = name + u"=" + std::u16string(3996, u'v');
  const std::u16string over = name + u"=" + std::u16string(3997, u'v');
  const std::u16string pathOver = u"a=1; Path=/" + std::u16string(1024, u'p');
  // A character of three UTF-8 bytes counts three.
  const std::u16string wide = u"a=" + std::u16string(1366, u'\u20AC');
  const Kept kept = Store(u"h.test", {fits, over, pathOver, wide});
  ASSERT_EQ(kept.cookies.size(), 2u);
  EXPECT_EQ(kept.cookies[1], "a=1 h.test/ hostOnly session");  // the Path left out, the cookie kept
  EXPECT_EQ(kept.refused, (Strings{"name and value longer than 4096 bytes", "name and value longer than 4096 bytes"}));
}

// Enough cookies for the jar's table to grow several times, with deletions
// and replacements among them.
TEST(CookieJar, ManyCookiesKeepTheirOrder) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back(u"c" + Utf16(std::to_string(i)) + u"=1");
  for (int i = 0; i < 1000; i += 2) lines.push_back(u"c" + Utf16(std::to_string(i)) + u"=; Max-Age=0");
  lines.push_back(u"c0=2");
  lines.push_back(u"c1=1; HttpOnly");  // the same value: in its place
  lines.push_back(u"c3=2");            // another value: a new cookie
  const Kept kept = Store(u"h.test", std::vector<std::u16string_view>(lines.begin(), lines.end()));
  ASSERT_EQ(kept.cookies.size(), 501u);
  EXPECT_EQ(kept.cookies[0], "c1=1 h.test/ hostOnly httpOnly session");
  EXPECT_EQ(kept.cookies[1], "c5=1 h.test/ hostOnly session");
  EXPECT_EQ(kept.cookies[498], "c999=1 h.test/ hostOnly session");
  EXPECT_EQ(kept.cookies[499], "c0=2 h.test/ hostOnly session");
  EXPECT_EQ(kept.cookies[500], "c3=2 h.test/ hostOnly session");
}

Cookie Made(std::u16string_view name, std::u16string_view domain, std::u16string_view path,
            bool secure = false, std::optional<double> expiry = std::nullopt) {
  Cookie cookie;
  cookie.name = name;
  cookie.value = u"v";
  cookie.domain = domain;
  cookie.hostOnly = !domain.starts_with(u'.');
  cookie.path = path;
  cookie.secure = secure;
  cookie.session = !expiry;
  cookie.expiry = expiry.value_or(0);
  return cookie;
}

TEST(CookieSending, WhatABrowserSendsAndInWhichOrder) {
  const std::vector<Cookie> jar = {
      Made(u"root", u".example.com", u"/"),
      Made(u"host", u"example.com", u"/"),
      Made(u"www", u"www.example.com", u"/"),
      Made(u"docs", u".Example.COM", u"/docs"),
      Made(u"docsSlash", u".example.com", u"/docs/"),
      Made(u"deep", u".example.com", u"/docs/a/b"),
      Made(u"secure", u".example.com", u"/", true),
      Made(u"expired", u".example.com", u"/", false, kNow),
      Made(u"alive", u".example.com", u"/", false, kNow + 1),
      Made(u"other", u".example.org", u"/"),
  };
  const struct {
    std::u16string_view url;
    Strings names;
  } cases[] = {
      {u"https://example.com/", {"root", "host", "secure", "alive"}},
      {u"http://example.com/", {"root", "host", "alive"}},
      {u"wss://www.example.com:8443/docs/a/b?x#y", {"deep", "docsSlash", "docs", "root", "www", "secure", "alive"}},
      {u"https://EXAMPLE.com/docs", {"docs", "root", "host", "secure", "alive"}},
      {u"https://example.com/docsearch", {"root", "host", "secure", "alive"}},
      {u"http://sub.www.example.com/", {"root", "alive"}},
      {u"https://example.net/", {}},
  };
  for (const auto& c : cases) {
    std::vector<Cookie> sent;
    for (const Cookie& cookie : jar)
      if (IsSentWith(cookie, RequestUrlOf(c.url), kNow)) sent.push_back(cookie);
    SortForSending(sent);
    Strings names;
    for (const Cookie& cookie : sent) names.push_back(Printable(cookie.name));
    EXPECT_EQ(names, c.names) << Printable(c.url);
  }
}

TEST(CookieSending, DomainsAndSites) {
  const struct {
    std::u16string_view domain;
    bool ofExampleCom;
    std::string site;
  } cases[] = {
      {u"example.com", true, "example.com"},       {u".example.com", true, "example.com"},
      {u"www.shop.Example.com", true, "example.com"}, {u"badexample.com", false, "badexample.com"},
      {u"example.co.uk", false, "example.co.uk"},  {u"github.io", false, "github.io"},
      {u"127.0.0.1", false, "127.0.0.1"},          {u"bank.example", false, "bank.example"},
  };
  for (const auto& c : cases) {
    const Cookie cookie = Made(u"n", c.domain, u"/");
    EXPECT_EQ(IsOfDomain(cookie, u"example.com"), c.ofExampleCom) << Printable(c.domain);
    EXPECT_EQ(Printable(SiteOf(cookie)), c.site) << Printable(c.domain);
  }
}

}  // namespace
