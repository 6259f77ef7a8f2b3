// The remembered site in the registry: first run without the key, the value's
// stored form, the string types read and the others refused, text up to the
// first NUL, and a key that cannot be created. Everything happens under a test
// key of HKEY_CURRENT_USER that is deleted before and after each test.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter_support.h"
#include "platform/registrysitestore.h"
#include "converter/text.h"

namespace {

constexpr const wchar_t* kTestKey = L"SOFTWARE\\Quorlin Tests";

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

class RegistrySiteStoreTest : public testing::Test {
 protected:
  RegistrySiteStoreTest() { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
  ~RegistrySiteStoreTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }

  static bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  static void WriteRaw(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"host", type, data, size), ERROR_SUCCESS);
  }

  static void WriteRawText(DWORD type, std::u16string_view bytes) {
    WriteRaw(type, bytes.data(), static_cast<DWORD>(bytes.size() * sizeof(char16_t)));
  }

  static RawValue ReadRaw() {
    RawValue value;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kTestKey, L"host", RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                     nullptr, &size) != ERROR_SUCCESS)
      return value;
    value.bytes.resize(size);
    RegGetValueW(HKEY_CURRENT_USER, kTestKey, L"host", RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                 value.bytes.data(), &size);
    value.bytes.resize(size);
    return value;
  }

  RegistrySiteStore store_{kTestKey};
};

std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

TEST(RegistrySiteStore, DefaultKeyIsSoftwareQuorlin) {
  EXPECT_STREQ(RegistrySiteStore::kDefaultKey, L"SOFTWARE\\Quorlin");
  EXPECT_STREQ(RegistrySiteStore::kValueName, L"host");
}

TEST_F(RegistrySiteStoreTest, FirstRunFindsNothingAndCreatesNothing) {
  EXPECT_EQ(store_.Load(), std::nullopt);
  EXPECT_FALSE(KeyExists()) << "loading opens the key without creating it";
}

TEST_F(RegistrySiteStoreTest, KeyWithoutTheValueGivesNothing) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"other", REG_SZ, L"x", 4), ERROR_SUCCESS);
  EXPECT_EQ(store_.Load(), std::nullopt);
}

TEST_F(RegistrySiteStoreTest, SavesTheTrimmedSiteAsRegSzWithItsNul) {
  // The window saves its site box's text trimmed.
  store_.Save(Trim(u" \t a b \r\n"));
  const RawValue raw = ReadRaw();
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(raw.bytes, (std::vector<BYTE>{'a', 0, ' ', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(store_.Load(), u"a b");

  store_.Save(u"");
  EXPECT_EQ(ReadRaw().bytes, (std::vector<BYTE>{0, 0}));
  EXPECT_EQ(store_.Load(), u"");
}

TEST_F(RegistrySiteStoreTest, SavedTextComesBackUnchanged) {
  // Unicode in the registry: characters outside the ANSI code page survive.
  for (std::u16string_view site : {u"abc", u"\u7f51\u7ad9.\u4e2d\u56fd", u"a;b=c\\d\"e\u03a9\U0001F600"}) {
    store_.Save(site);
    EXPECT_EQ(RegistrySiteStore(kTestKey).Load(), std::u16string(site)) << Printable(site);
  }
}

TEST_F(RegistrySiteStoreTest, StringValuesAreReadUpToTheirFirstNul) {
  const struct {
    DWORD type;
    std::u16string_view bytes;
    std::u16string_view expected;
  } cases[] = {
      {REG_SZ, std::u16string_view(u"ab\0cd\0", 6), u"ab"},
      {REG_SZ, u"abc", u"abc"},  // stored without a terminating NUL
      {REG_SZ, std::u16string_view(u"\0x", 2), u""},
      {REG_EXPAND_SZ, std::u16string_view(u"%TEMP%\\x\0", 9), u"%TEMP%\\x"},  // not expanded
      {REG_EXPAND_SZ, std::u16string_view(u"a\0b\0", 4), u"a"},
  };
  for (const auto& c : cases) {
    WriteRawText(c.type, c.bytes);
    EXPECT_EQ(Printable(store_.Load().value_or(u"<nothing>")), Printable(c.expected)) << Printable(c.bytes);
  }
  // An odd number of bytes: the half character at the end is dropped.
  WriteRaw(REG_SZ, "a\0b", 3);
  EXPECT_EQ(store_.Load(), u"a");
}

TEST_F(RegistrySiteStoreTest, ValueOfAnotherTypeIsRefused) {
  const DWORD number = 42;
  WriteRaw(REG_DWORD, &number, sizeof number);
  EXPECT_EQ(Message([&] { store_.Load(); }), "Invalid data type for 'host'");
  for (DWORD type : {REG_BINARY, REG_MULTI_SZ, REG_QWORD, REG_NONE}) {
    WriteRawText(type, std::u16string_view(u"abc\0", 4));
    EXPECT_EQ(Message([&] { store_.Load(); }), "Invalid data type for 'host'") << type;
  }
  // Saving replaces the value with a string again.
  store_.Save(u"abc");
  EXPECT_EQ(store_.Load(), u"abc");
}

TEST_F(RegistrySiteStoreTest, KeyThatCannotBeCreatedLeavesTheSiteUnsaved) {
  // A volatile key cannot have a non-volatile child.
  HKEY volatileKey = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &volatileKey, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(volatileKey);
  RegistrySiteStore child(std::wstring(kTestKey) + L"\\child");
  EXPECT_EQ(Message([&] { child.Save(u"abc"); }), "no error");
  EXPECT_EQ(child.Load(), std::nullopt);
}
