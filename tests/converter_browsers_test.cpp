// The browser profile readers over small databases made here: Chromium's
// Cookies and Firefox's cookies.sqlite of the layouts in use, profile lists
// and containers, and the problems each must name.
#include <gtest/gtest.h>
#include <lz4.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "browsers/browsercookies.h"
#include "browsers/browsererror.h"
#include "browsers/browserprofiles.h"
#include "browsers/browsersource.h"
#include "browsers/chromiumreader.h"
#include "browsers/firefoxreader.h"
#include "browsers/firefoxsessions.h"
#include "browserlocations.h"

namespace fs = std::filesystem;

// Rows are written with designated initializers, naming only what differs
// from a plain row.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr double kNow = 1.8e9;                     // 2027-01-15
constexpr int64_t kLater = 1900000000;             // seconds since 1970, after kNow
constexpr int64_t kEarlier = 1700000000;           // before kNow
constexpr int64_t kChromiumEpochGap = 11644473600;  // seconds from 1601 to 1970

class RecordedProblems : public Problems {
 public:
  void Report(std::u16string_view message) override { messages.emplace_back(message); }
  std::vector<std::u16string> messages;
};

class FixedKeys : public KeySource {
 public:
  explicit FixedKeys(std::function<std::string()> password) : password_(std::move(password)) {}
  std::string Name() const override { return "testkeyring"; }
  std::string Password() override { return password_(); }

 private:
  std::function<std::string()> password_;
};

class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("quorlin_browsers_" + std::to_string(++count_))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& operator*() const { return path_; }

 private:
  static inline int count_ = 0;
  fs::path path_;
};

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An SQLite database at `file` made by `statements`.
void MakeDatabase(const fs::path& file, const std::string& statements) {
  fs::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) hex += {kDigits[b >> 4], kDigits[b & 15]};
  return hex;
}

// A value as Chromium encrypts it: PREFIX, then AES-128-CBC under the key
// PBKDF2-HMAC-SHA1(password, "saltysalt", 1 iteration), IV of spaces.
std::string Encrypted(std::string_view prefix, std::string_view password, std::string_view plain) {
  unsigned char key[16], iv[16];
  PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                         reinterpret_cast<const unsigned char*>("saltysalt"), 9, 1, 16, key);
  std::fill(std::begin(iv), std::end(iv), ' ');
  std::string out(plain.size() + 32, '\0');
  int written = 0, last = 0;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  auto* to = reinterpret_cast<unsigned char*>(out.data());
  EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv);
  EVP_EncryptUpdate(context, to, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(context, to + written, &last);
  EVP_CIPHER_CTX_free(context);
  out.resize(static_cast<size_t>(written + last));
  return std::string(prefix) + out;
}

std::string HostDigest(std::string_view host) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(host.data()), host.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

struct ChromiumRow {
  std::string host, name, value, encrypted, path = "/";
  int64_t expires = kLater;  // seconds since 1970; 0 with persistent 0 for a session
  int secure = 0, httpOnly = 0, sameSite = -1, persistent = 1;
  std::string topFrameSite;
};

// A Cookies database of the current layout with meta version `version`.
void MakeChromium(const fs::path& file, int version, const std::vector<ChromiumRow>& rows) {
  std::string sql =
      "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
      "INSERT INTO meta VALUES('version','" + std::to_string(version) + "');"
      "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, "
      "top_frame_site_key TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, "
      "encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT NULL, "
      "is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL, last_access_utc INTEGER NOT NULL, "
      "has_expires INTEGER NOT NULL, is_persistent INTEGER NOT NULL, priority INTEGER NOT NULL, "
      "samesite INTEGER NOT NULL, source_scheme INTEGER NOT NULL); BEGIN;";
  for (const ChromiumRow& r : rows) {
    const int64_t expires = r.persistent ? (r.expires + kChromiumEpochGap) * 1000000 : 0;
    sql += "INSERT INTO cookies VALUES(0, '" + r.host + "', '" + r.topFrameSite + "', '" + r.name +
           "', '" + r.value + "', X'" + Hex(r.encrypted) + "', '" + r.path + "', " +
           std::to_string(expires) + ", " + std::to_string(r.secure) + ", " + std::to_string(r.httpOnly) +
           ", 0, " + std::to_string(r.persistent) + ", " + std::to_string(r.persistent) + ", 1, " +
           std::to_string(r.sameSite) + ", 2);";
  }
  MakeDatabase(file, sql + "COMMIT;");
}

std::vector<Cookie> ReadAll(CookieReader& reader) {
  std::vector<Cookie> cookies;
  for (Cookie cookie; reader.Next(cookie);) cookies.push_back(cookie);
  return cookies;
}

std::vector<Cookie> ReadChromium(const fs::path& file, KeySource& keys, RecordedProblems& problems,
                                 bool partitioned = false) {
  ChromiumReader reader(file, keys, partitioned, kNow, problems);
  return ReadAll(reader);
}

std::string Utf8Of(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The cookie as one line, for comparing whole cookies in a table.
std::string Shown(const Cookie& c) {
  const char* sameSite[] = {"unspecified", "none", "lax", "strict"};
  return Utf8Of(c.domain) + " " + Utf8Of(c.path) + " " + Utf8Of(c.name) + "=" + Utf8Of(c.value) +
         (c.hostOnly ? " hostOnly" : "") + (c.secure ? " secure" : "") + (c.httpOnly ? " httpOnly" : "") +
         " " + sameSite[static_cast<int>(c.sameSite)] +
         (c.session ? " session" : " expires " + std::to_string(static_cast<int64_t>(c.expiry)));
}

bool Names(const std::vector<std::u16string>& messages, std::u16string_view part) {
  for (const std::u16string& m : messages)
    if (m.find(part) != std::u16string::npos) return true;
  return false;
}

FixedKeys kKeyringKeys([] { return std::string("keyring-password"); });

}  // namespace

TEST(ChromiumReader, RowsOfEveryKindBecomeCookies) {
  for (const int version : {23, 24}) {
    SCOPED_TRACE(version);
    Folder folder;
    auto sealed = [&](std::string_view prefix, std::string_view password, std::string_view host,
                      std::string_view value) {
      return Encrypted(prefix, password, (version >= 24 ? HostDigest(host) : "") + std::string(value));
    };
    MakeChromium(*folder / "Cookies", version, {
        {.host = ".shop.test", .name = "v10", .encrypted = sealed("v10", "peanuts", ".shop.test", "ten"),
         .secure = 1, .sameSite = 0},
        {.host = "shop.test", .name = "v11", .encrypted = sealed("v11", "keyring-password", "shop.test", "\xC3\xA9l\xC3\xA8ve"),
         .path = "/account", .httpOnly = 1, .sameSite = 2},
        {.host = "shop.test", .name = "plain", .value = "as-is", .sameSite = 1, .persistent = 0},
        {.host = "shop.test", .name = "empty", .encrypted = sealed("v10", "peanuts", "shop.test", "")},
        {.host = "shop.test", .name = "expired", .value = "x", .expires = kEarlier},
        {.host = "shop.test", .name = "partitioned", .value = "x", .topFrameSite = "https://top.test"},
    });
    RecordedProblems problems;
    std::vector<std::string> shown;
    for (const Cookie& c : ReadChromium(*folder / "Cookies", kKeyringKeys, problems)) shown.push_back(Shown(c));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         ".shop.test / v10=ten secure none expires 1900000000",
                         "shop.test /account v11=\xE9l\xE8ve hostOnly httpOnly strict expires 1900000000",
                         "shop.test / plain=as-is hostOnly lax session",
                         "shop.test / empty= hostOnly unspecified expires 1900000000",
                     }));
    EXPECT_EQ(problems.messages, std::vector<std::u16string>());

    ChromiumReader all(*folder / "Cookies", kKeyringKeys, true, kNow, problems);
    EXPECT_EQ(ReadAll(all).size(), 5u) << "--partitioned reads the partitioned one too";
    const std::string summary = all.Summary();
    EXPECT_NE(summary.find("read 5 cookies from"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 expired"), std::string::npos) << summary;
    EXPECT_NE(summary.find("password from testkeyring"), std::string::npos) << summary;
  }
}

TEST(ChromiumReader, ValuesThatCannotBeTrustedAreLeftOutAndNamed) {
  Folder folder;
  MakeChromium(*folder / "Cookies", 24, {
      {.host = "shop.test", .name = "good", .encrypted = Encrypted("v10", "peanuts", HostDigest("shop.test") + "g")},
      {.host = "shop.test", .name = "moved", .encrypted = Encrypted("v10", "peanuts", HostDigest("other.test") + "m")},
      {.host = "shop.test", .name = "newer", .encrypted = "v12" + std::string(32, 'x')},
      {.host = "shop.test", .name = "broken", .encrypted = "v10" + std::string(31, 'x')},
      {.host = "shop.test", .name = "latin1", .encrypted = Encrypted("v10", "peanuts", HostDigest("shop.test") + "\xE9")},
  });
  RecordedProblems problems;
  const std::vector<Cookie> cookies = ReadChromium(*folder / "Cookies", kKeyringKeys, problems);
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].value, u"g");
  EXPECT_TRUE(Names(problems.messages, u"\"moved\" of shop.test left out: wrong key, or a row moved from another host"));
  EXPECT_TRUE(Names(problems.messages, u"\"newer\" of shop.test left out: its value is encrypted as v12, which is not readable here"));
  EXPECT_TRUE(Names(problems.messages, u"\"broken\" of shop.test left out: its value does not decrypt"));
  EXPECT_TRUE(Names(problems.messages, u"\"latin1\" of shop.test left out: its decrypted value is not UTF-8"));
  for (const std::u16string& message : problems.messages)
    EXPECT_EQ(message.find(u"\xE9"), std::u16string::npos) << "a value in a message";
}

TEST(ChromiumReader, FilesAndKeysThatCannotBeReadEachHaveTheirMessage) {
  const std::string v11 = Encrypted("v11", "keyring-password", "secret");
  FixedKeys wrong([] { return std::string("not-the-password"); });
  FixedKeys locked([]() -> std::string { throw BrowserError("testkeyring: the keyring is locked"); });
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    KeySource& keys;
    const char* says;
  } cases[] = {
      {"text", [](const fs::path& f) { WriteText(f, "# Netscape HTTP Cookie File\n"); }, kKeyringKeys,
       "not an SQLite database"},
      {"empty file", [](const fs::path& f) { WriteText(f, ""); }, kKeyringKeys, "not an SQLite database"},
      {"damaged", [](const fs::path& f) { MakeChromium(f, 24, std::vector<ChromiumRow>(300, {.host = "a.test", .name = "n", .value = "v"}));
                                          std::fstream(f, std::ios::in | std::ios::out | std::ios::binary).seekp(4096) << std::string(8192, '\x7f'); },
       kKeyringKeys, "damaged"},
      {"no cookie table", [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE other(x);"); }, kKeyringKeys,
       "no cookie table"},
      {"unknown layout", [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE cookies(name, value);"); },
       kKeyringKeys, "layout not known here (no column host_key)"},
      {"wrong password", [&](const fs::path& f) { MakeChromium(f, 23, {{.host = "a.test", .name = "n", .encrypted = v11}}); },
       wrong, "the password from testkeyring does not decrypt its v11 values (wrong password)"},
      {"locked keyring", [&](const fs::path& f) { MakeChromium(f, 23, {{.host = "a.test", .name = "n", .encrypted = v11}}); },
       locked, "the keyring is locked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    c.make(*folder / "Cookies");
    RecordedProblems problems;
    try {
      ReadChromium(*folder / "Cookies", c.keys, problems);
      ADD_FAILURE() << "read without a word";
    } catch (const BrowserError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

// Firefox's table, with `schema` as its user_version.
void MakeFirefox(const fs::path& file, int schema, const std::string& rows) {
  MakeDatabase(file, "PRAGMA user_version = " + std::to_string(schema) + ";"
               "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', "
               "name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, "
               "creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, "
               "sameSite INTEGER DEFAULT 0, rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0);" + rows);
}

std::string FirefoxRow(const std::string& attributes, const std::string& name, const std::string& host,
                       int64_t expiry, int secure, int httpOnly, int sameSite) {
  return "INSERT INTO moz_cookies (originAttributes, name, value, host, path, expiry, isSecure, isHttpOnly, "
         "sameSite) VALUES ('" + attributes + "', '" + name + "', 'v-" + name + "', '" + host + "', '/', " +
         std::to_string(expiry) + ", " + std::to_string(secure) + ", " + std::to_string(httpOnly) + ", " +
         std::to_string(sameSite) + ");";
}

TEST(FirefoxReader, SchemaSixteenCountsMilliseconds) {
  for (const auto& [schema, unit] : {std::pair{15, int64_t{1}}, std::pair{16, int64_t{1000}}}) {
    SCOPED_TRACE(schema);
    Folder folder;
    MakeFirefox(*folder / "cookies.sqlite", schema,
                FirefoxRow("", "dom", ".shop.test", kLater * unit, 1, 0, 0) +
                FirefoxRow("", "lax", "shop.test", kLater * unit, 0, 1, 1) +
                FirefoxRow("", "strict", "shop.test", kLater * unit, 0, 0, 2) +
                FirefoxRow("", "unset", "shop.test", kLater * unit, 0, 0, 256) +
                FirefoxRow("", "expired", "shop.test", kEarlier * unit, 0, 0, 256));
    RecordedProblems problems;
    FirefoxReader reader(*folder / "cookies.sqlite", {}, kNow, problems);
    std::vector<std::string> shown;
    for (const Cookie& c : ReadAll(reader)) shown.push_back(Shown(c));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         ".shop.test / dom=v-dom secure none expires 1900000000",
                         "shop.test / lax=v-lax hostOnly httpOnly lax expires 1900000000",
                         "shop.test / strict=v-strict hostOnly strict expires 1900000000",
                         "shop.test / unset=v-unset hostOnly unspecified expires 1900000000",
                     }));
  }
}

TEST(FirefoxReader, OneContainerAtATimeAndPartitionsOnlyWhenAsked) {
  Folder folder;
  MakeFirefox(*folder / "cookies.sqlite", 16,
              FirefoxRow("", "outside", "a.test", kLater * 1000, 0, 0, 256) +
              FirefoxRow("^userContextId=2", "work", "a.test", kLater * 1000, 0, 0, 256) +
              FirefoxRow("^partitionKey=%28https%2Ctop.test%29", "partitioned", "a.test", kLater * 1000, 0, 0, 256) +
              FirefoxRow("^userContextId=2&partitionKey=%28https%2Ctop.test%29", "workPartitioned", "a.test",
                         kLater * 1000, 0, 0, 256) +
              FirefoxRow("^firstPartyDomain=top.test", "firstParty", "a.test", kLater * 1000, 0, 0, 256));
  const struct {
    OriginChoice choice;
    std::vector<std::u16string> names;
  } cases[] = {
      {{0, false}, {u"outside"}},
      {{2, false}, {u"work"}},
      {{0, true}, {u"outside", u"partitioned", u"firstParty"}},
      {{2, true}, {u"work", u"workPartitioned"}},
      {{7, false}, {}},
  };
  for (const auto& c : cases) {
    RecordedProblems problems;
    FirefoxReader reader(*folder / "cookies.sqlite", c.choice, kNow, problems);
    std::vector<std::u16string> names;
    for (const Cookie& cookie : ReadAll(reader)) names.push_back(cookie.name);
    EXPECT_EQ(names, c.names) << c.choice.userContextId << " " << c.choice.partitioned;
  }
}

TEST(FirefoxReader, ReadsTheWalOfARunningBrowserAndLeavesItsFilesAlone) {
  Folder folder;
  const fs::path file = *folder / "cookies.sqlite";
  MakeFirefox(file, 16, FirefoxRow("", "old", "a.test", kLater * 1000, 0, 0, 256));
  // A running Firefox: the database in WAL mode, new rows only in the -wal.
  sqlite3* browser = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &browser), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(browser, ("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;" +
                                   FirefoxRow("", "new", "a.test", kLater * 1000, 0, 0, 256)).c_str(),
                         nullptr, nullptr, nullptr), SQLITE_OK);
  const fs::path wal = file.string() + "-wal";
  ASSERT_TRUE(fs::exists(wal));
  const std::string mainBefore = ReadBytes(file), walBefore = ReadBytes(wal);
  const auto walTime = fs::last_write_time(wal);
  {
    RecordedProblems problems;
    FirefoxReader reader(file, {}, kNow, problems);
    std::vector<std::u16string> names;
    for (const Cookie& cookie : ReadAll(reader)) names.push_back(cookie.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"old", u"new"}));
    Cookie more;
    EXPECT_FALSE(reader.Next(more)) << "asked again after the end, SQLite would start over";
  }
  EXPECT_EQ(ReadBytes(file), mainBefore);
  EXPECT_EQ(ReadBytes(wal), walBefore);
  EXPECT_EQ(fs::last_write_time(wal), walTime);
  sqlite3_close(browser);
}

// `json` in mozLz40 framing, as Firefox writes its session store.
std::string MozLz4(const std::string& json) {
  std::string block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(json.size()))), '\0');
  block.resize(static_cast<size_t>(
      LZ4_compress_default(json.data(), block.data(), static_cast<int>(json.size()), static_cast<int>(block.size()))));
  std::string size;
  for (int i = 0; i < 4; ++i) size += static_cast<char>(json.size() >> (8 * i) & 0xFF);
  return std::string("mozLz40\0", 8) + size + block;
}

TEST(FirefoxSessions, SessionCookiesOfTheNewestStore) {
  Folder profile;
  const std::string cookies =
      R"({"cookies":[{"host":".shop.test","value":"é","path":"/a","name":"dom","secure":true,"httponly":true,)"
      R"("sameSite":2,"originAttributes":{"userContextId":0,"partitionKey":""}},)"
      R"({"host":"shop.test","value":"v","name":"plain","originAttributes":{"userContextId":0}},)"
      R"({"host":"shop.test","value":"w","name":"work","originAttributes":{"userContextId":3}},)"
      R"x({"host":"shop.test","value":"p","name":"part","originAttributes":{"partitionKey":"(https,top.test)"}}]})x";
  WriteText(*profile / "sessionstore.jsonlz4", MozLz4(R"({"cookies":[{"host":"old.test","name":"stale"}]})"));
  fs::last_write_time(*profile / "sessionstore.jsonlz4", fs::file_time_type::clock::now() - std::chrono::hours(1));
  WriteText(*profile / "sessionstore-backups" / "recovery.jsonlz4", MozLz4(cookies));
  RecordedProblems problems;
  FirefoxSessions sessions(*profile, {}, problems);
  std::vector<std::string> shown;
  for (const Cookie& c : ReadAll(sessions)) shown.push_back(Shown(c));
  EXPECT_EQ(shown, (std::vector<std::string>{".shop.test /a dom=\xE9 secure httpOnly strict session",
                                             "shop.test / plain=v hostOnly none session"}));
  EXPECT_NE(sessions.Summary().find("read 2 session cookies from " +
                                    (*profile / "sessionstore-backups" / "recovery.jsonlz4").string()),
            std::string::npos);
  FirefoxSessions work(*profile, {3, false}, problems);
  EXPECT_EQ(ReadAll(work).size(), 1u);
  EXPECT_TRUE(problems.messages.empty());

  for (const std::string& damaged : {std::string("not lz4"), MozLz4(cookies).substr(0, 40),
                                     MozLz4("not json"), std::string("mozLz40\0\xFF\xFF\xFF\xFF", 12)}) {
    WriteText(*profile / "sessionstore-backups" / "recovery.jsonlz4", damaged);
    RecordedProblems told;
    FirefoxSessions unreadable(*profile, {}, told);
    EXPECT_TRUE(ReadAll(unreadable).empty());
    EXPECT_TRUE(Names(told.messages, u"recovery.jsonlz4: not a readable session store")) << damaged.size();
  }
}

TEST(BrowserProfiles, FirefoxDefaultIsTheInstallsThenDefaultOne) {
  const struct {
    const char* ini;
    const char* chosen;
  } cases[] = {
      {"[Profile1]\nName=fresh\nIsRelative=1\nPath=b.default\nDefault=1\n"
       "[Profile0]\nName=used\nIsRelative=1\nPath=a.default-release\n"
       "[Install4F96D1932A9F858E]\nDefault=a.default-release\nLocked=1\n",
       "used"},
      {"[Profile0]\nName=first\nIsRelative=1\nPath=a\n[Profile1]\nName=marked\nIsRelative=1\nPath=b\nDefault=1\n",
       "marked"},
      {"[Profile0]\nName=only\nIsRelative=1\nPath=a\n", "only"},
  };
  for (const auto& c : cases) {
    Folder root;
    WriteText(*root / "profiles.ini", c.ini);
    EXPECT_EQ(ChooseProfile(Browser::firefox, "", {*root}).name, c.chosen);
  }
}

TEST(BrowserProfiles, ChromiumProfilesByFolderOrPersonsName) {
  Folder root;
  WriteText(*root / "Local State",
            R"({"profile":{"last_used":"Profile 1","info_cache":{"Default":{"name":"Home"},"Profile 1":{"name":"Work"}}}})");
  MakeChromium(*root / "Default" / "Cookies", 24, {});
  MakeChromium(*root / "Profile 1" / "Network" / "Cookies", 24, {});
  const struct {
    const char* wanted;
    const char* folder;
  } cases[] = {{"", "Profile 1"}, {"Home", "Default"}, {"Default", "Default"}, {"Work", "Profile 1"}};
  for (const auto& c : cases)
    EXPECT_EQ(ChooseProfile(Browser::chromium, c.wanted, {*root}).folder, *root / c.folder) << c.wanted;
  EXPECT_EQ(CookieDatabase(ChooseProfile(Browser::chromium, "Work", {*root})),
            *root / "Profile 1" / "Network" / "Cookies");
  try {
    ChooseProfile(Browser::chromium, "Play", {*root});
    ADD_FAILURE() << "no such profile, and no word";
  } catch (const BrowserError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("no chromium profile \"Play\"; profiles found:"), std::string::npos) << message;
    EXPECT_NE(message.find("Profile 1 (Work)"), std::string::npos) << message;
  }
}

TEST(BrowserProfiles, FirefoxContainersByName) {
  Folder profile;
  WriteText(*profile / "containers.json",
            R"({"version":5,"identities":[{"userContextId":1,"public":true,"l10nId":"userContextPersonal.label"},)"
            R"({"userContextId":6,"public":true,"name":"Shopping Spree"},)"
            R"({"userContextId":4294967295,"public":false,"name":"userContextIdInternal.thumbnail"}]})");
  EXPECT_EQ(FirefoxContainer(*profile, "none"), 0);
  EXPECT_EQ(FirefoxContainer(*profile, "Personal"), 1);
  EXPECT_EQ(FirefoxContainer(*profile, "shopping spree"), 6);
  try {
    FirefoxContainer(*profile, "Banking");
    ADD_FAILURE() << "no such container, and no word";
  } catch (const BrowserError& error) {
    EXPECT_NE(std::string(error.what()).find("its containers: Personal, Shopping Spree, and none"), std::string::npos)
        << error.what();
  }
}

TEST(BrowserLocations, FirefoxMovedToTheConfigFolderButOldInstallsStay) {
  Folder home;
  setenv("HOME", (*home).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (*home / "config").c_str(), 1);
  // Firefox 147 and later make new profiles under $XDG_CONFIG_HOME.
  EXPECT_EQ(ProfileRoots(Browser::firefox).front(), *home / "config" / "mozilla" / "firefox");
  fs::create_directories(*home / ".mozilla" / "firefox");
  EXPECT_EQ(ProfileRoots(Browser::firefox).front(), *home / ".mozilla" / "firefox");
  EXPECT_EQ(ProfileRoots(Browser::chromium).front(), *home / "config" / "chromium");
  EXPECT_EQ(ProfileRoots(Browser::brave).front(), *home / "config" / "BraveSoftware" / "Brave-Browser");
}

TEST(BrowserSource, ParsesTheWaysUsersWriteIt) {
  const struct {
    const char* text;
    Browser browser;
    Keyring keyring;
    const char* profile;
    std::optional<std::string> container;
  } cases[] = {
      {"firefox", Browser::firefox, Keyring::automatic, "", std::nullopt},
      {"firefox::Work", Browser::firefox, Keyring::automatic, "", "Work"},
      {"firefox:abc.default::none", Browser::firefox, Keyring::automatic, "abc.default", "none"},
      {"chromium+gnomekeyring:Profile 1", Browser::chromium, Keyring::gnomeKeyring, "Profile 1", std::nullopt},
      {"brave+kwallet6", Browser::brave, Keyring::kwallet6, "", std::nullopt},
      {"Firefox::Work", Browser::firefox, Keyring::automatic, "", "Work"},
      {"Chrome+GnomeKeyring", Browser::chrome, Keyring::gnomeKeyring, "", std::nullopt},
      {"chrome:/home/me/.config/google-chrome/Default", Browser::chrome, Keyring::automatic,
       "/home/me/.config/google-chrome/Default", std::nullopt},
  };
  for (const auto& c : cases) {
    const BrowserSource source = ParseBrowserSource(c.text);
    EXPECT_EQ(source.browser, c.browser) << c.text;
    EXPECT_EQ(source.keyring, c.keyring) << c.text;
    EXPECT_EQ(source.profile, c.profile) << c.text;
    EXPECT_EQ(source.container, c.container) << c.text;
  }
  for (const char* wrong : {"safari", "chromium+wallet", "firefox+basictext", "edge::Work", "firefox::"})
    EXPECT_THROW(ParseBrowserSource(wrong), std::invalid_argument) << wrong;
}
