// The remembered site in the registry: the site-store contract
// (sitestore_contract.h), the value's stored form, the string types read and
// the others refused, and a key that cannot be created. Everything happens
// under a test key of HKEY_CURRENT_USER that is deleted before and after each
// test.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "converter_support.h"
#include "registrysitestore.h"
#include "sitestore_contract.h"
#include "text/text.h"

namespace {

constexpr const wchar_t* kTestKey = L"SOFTWARE\\Quorlin Tests";

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

// The test key, deleted before and after.
class RegistryPlace {
 public:
  static constexpr int kNonTextKinds = 5;

  RegistryPlace() { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
  ~RegistryPlace() { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }

  std::unique_ptr<SiteStore> Open() const { return std::make_unique<RegistrySiteStore>(kTestKey); }

  static bool Exists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  static void WriteRaw(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"host", type, data, size), ERROR_SUCCESS);
  }

  static void WriteRawText(std::u16string_view units, DWORD type = REG_SZ) {
    WriteRaw(type, units.data(), static_cast<DWORD>(units.size() * sizeof(char16_t)));
  }

  static void WriteRawNonText(int kind) {
    if (kind == 0) {
      const DWORD number = 42;
      WriteRaw(REG_DWORD, &number, sizeof number);
      return;
    }
    const DWORD types[] = {REG_BINARY, REG_MULTI_SZ, REG_QWORD, REG_NONE};
    WriteRawText(std::u16string_view(u"abc\0", 4), types[kind - 1]);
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
};

INSTANTIATE_TYPED_TEST_SUITE_P(Registry, SiteStoreContract, RegistryPlace);

class RegistrySiteStoreTest : public testing::Test {
 protected:
  RegistryPlace place_;
  RegistrySiteStore store_{kTestKey};
};

}  // namespace

TEST(RegistrySiteStore, DefaultKeyIsSoftwareQuorlin) {
  EXPECT_STREQ(RegistrySiteStore::kDefaultKey, L"SOFTWARE\\Quorlin");
  EXPECT_STREQ(RegistrySiteStore::kValueName, L"host");
}

TEST_F(RegistrySiteStoreTest, KeyWithoutTheValueGivesNothing) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"other", REG_SZ, L"x", 4), ERROR_SUCCESS);
  EXPECT_EQ(store_.Load(), std::nullopt);
}

TEST_F(RegistrySiteStoreTest, SavesTheTrimmedSiteAsRegSzWithItsNul) {
  // The window saves its site box's text trimmed.
  store_.Save(Trim(u" \t a b \r\n"));
  const RawValue raw = place_.ReadRaw();
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(raw.bytes, (std::vector<BYTE>{'a', 0, ' ', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(store_.Load(), u"a b");

  store_.Save(u"");
  EXPECT_EQ(place_.ReadRaw().bytes, (std::vector<BYTE>{0, 0}));
  EXPECT_EQ(store_.Load(), u"");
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
    place_.WriteRawText(c.bytes, c.type);
    EXPECT_EQ(Printable(store_.Load().value_or(u"<nothing>")), Printable(c.expected)) << Printable(c.bytes);
  }
  // An odd number of bytes: the half character at the end is dropped.
  place_.WriteRaw(REG_SZ, "a\0b", 3);
  EXPECT_EQ(store_.Load(), u"a");
}

TEST_F(RegistrySiteStoreTest, KeyThatCannotBeCreatedLeavesTheSiteUnsaved) {
  // A volatile key cannot have a non-volatile child.
  HKEY volatileKey = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &volatileKey, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(volatileKey);
  RegistrySiteStore child(std::wstring(kTestKey) + L"\\child");
  EXPECT_EQ(ErrorOf([&] { child.Save(u"abc"); }), "no error");
  EXPECT_EQ(child.Load(), std::nullopt);
}
