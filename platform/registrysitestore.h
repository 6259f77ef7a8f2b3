// The remembered site in the Windows registry: the string value host under
// HKEY_CURRENT_USER\SOFTWARE\Quorlin.
#pragma once

#include <string>

#include "sitestore.h"

class RegistrySiteStore : public SiteStore {
 public:
  // `key` is relative to HKEY_CURRENT_USER; tests pass a key of their own.
  explicit RegistrySiteStore(std::wstring key = kDefaultKey);

  // Opens the key without creating it: no key or no value gives nothing.
  // REG_SZ and REG_EXPAND_SZ values are read up to their first NUL.
  std::optional<std::u16string> Load() override;
  // Creates the key when it is missing and writes `site` as REG_SZ with its
  // terminating NUL. A key that can be neither opened nor created (no rights)
  // leaves the site unsaved without a message.
  void Save(std::u16string_view site) override;

  static constexpr const wchar_t* kDefaultKey = L"SOFTWARE\\Quorlin";
  static constexpr const wchar_t* kValueName = L"host";

 private:
  std::wstring key_;
};
