#include "browsers/browsersource.h"

#include <algorithm>
#include <stdexcept>

namespace {

struct BrowserName {
  Browser browser;
  std::string_view name;
  KeyringNames keyring;
};

constexpr BrowserName kBrowsers[] = {
    {Browser::firefox, "firefox", {}},
    {Browser::chromium, "chromium", {"chromium", "Chromium Keys", "Chromium Safe Storage"}},
    {Browser::chrome, "chrome", {"chrome", "Chrome Keys", "Chrome Safe Storage"}},
    {Browser::brave, "brave", {"brave", "Brave Keys", "Brave Safe Storage"}},
    {Browser::edge,
     "edge",
     {"microsoft-edge", "Microsoft Edge Keys", "Microsoft Edge Safe Storage"}},
    {Browser::vivaldi, "vivaldi", {"vivaldi", "Vivaldi Keys", "Vivaldi Safe Storage"}},
    {Browser::opera, "opera", {"opera", "Opera Keys", "Opera Safe Storage"}},
};

constexpr std::pair<Keyring, std::string_view> kKeyrings[] = {
    {Keyring::basicText, "basictext"},
    {Keyring::gnomeKeyring, "gnomekeyring"},
    {Keyring::kwallet5, "kwallet5"},
    {Keyring::kwallet6, "kwallet6"},
};

// Names are taken in any case, as format names are.
bool SameName(std::string_view given, std::string_view name) {
  return given.size() == name.size() &&
         std::equal(given.begin(), given.end(), name.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b;
         });
}

const BrowserName& EntryOf(Browser browser) {
  for (const BrowserName& entry : kBrowsers)
    if (entry.browser == browser) return entry;
  return kBrowsers[0];
}

}  // namespace

std::vector<Browser> AllBrowsers() {
  std::vector<Browser> browsers;
  for (const BrowserName& entry : kBrowsers) browsers.push_back(entry.browser);
  return browsers;
}

std::optional<Browser> BrowserNamed(std::string_view name) {
  for (const BrowserName& entry : kBrowsers)
    if (SameName(name, entry.name)) return entry.browser;
  return std::nullopt;
}

std::string_view NameOf(Browser browser) { return EntryOf(browser).name; }

std::optional<Keyring> KeyringNamed(std::string_view name) {
  for (const auto& [keyring, keyringName] : kKeyrings)
    if (SameName(name, keyringName)) return keyring;
  return std::nullopt;
}

KeyringNames KeyringNamesOf(Browser browser) { return EntryOf(browser).keyring; }

bool NamesBrowser(std::string_view text) {
  return BrowserNamed(text.substr(0, text.find_first_of("+:"))).has_value();
}

BrowserSource ParseBrowserSource(std::string_view text) {
  BrowserSource source;
  const size_t colon = text.find(':');
  std::string_view head = text.substr(0, colon);
  std::string_view rest = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  const size_t plus = head.find('+');
  const std::optional<Browser> browser = BrowserNamed(head.substr(0, plus));
  if (!browser)
    throw std::invalid_argument("unknown browser " + std::string(head.substr(0, plus)) +
                                " (firefox, chromium, chrome, brave, edge, vivaldi, opera)");
  source.browser = *browser;
  if (plus != std::string_view::npos) {
    const std::string_view name = head.substr(plus + 1);
    const std::optional<Keyring> keyring = KeyringNamed(name);
    if (!keyring)
      throw std::invalid_argument("unknown keyring " + std::string(name) +
                                  " (basictext, gnomekeyring, kwallet5, kwallet6)");
    if (source.browser == Browser::firefox)
      throw std::invalid_argument("firefox keeps no key in a keyring; drop +" + std::string(name));
    source.keyring = *keyring;
  }
  if (colon != std::string_view::npos) {
    // "::CONTAINER" follows the profile, which may be empty.
    const size_t separator = rest.starts_with(':') ? 0 : rest.find("::");
    source.profile = rest.substr(0, separator);
    if (separator != std::string_view::npos) {
      const std::string_view container = rest.substr(separator + (separator == 0 ? 1 : 2));
      if (source.browser != Browser::firefox)
        throw std::invalid_argument("containers belong to firefox; drop ::" +
                                    std::string(container));
      if (container.empty()) throw std::invalid_argument("no container named after ::");
      source.container = container;
    }
  }
  return source;
}
