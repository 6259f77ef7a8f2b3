// Linux: Firefox under ~/.mozilla/firefox while that folder exists (older
// installs and Firefox before 147), else under $XDG_CONFIG_HOME; the Chromium
// family under $XDG_CONFIG_HOME. Flatpak keeps each app's home under
// ~/.var/app/ID, Snap under ~/snap/NAME.
#include "browserlocations.h"

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path("/");
}

fs::path ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return config && *config == '/' ? fs::path(config) : Home() / ".config";
}

struct ChromiumPlaces {
  Browser browser;
  const char* configFolder;  // under $XDG_CONFIG_HOME
  const char* flatpak;       // the Flatpak app id
  const char* snap;          // the user data folder under ~/snap
};

constexpr ChromiumPlaces kChromium[] = {
    {Browser::chromium, "chromium", "org.chromium.Chromium", "chromium/common/chromium"},
    {Browser::chrome, "google-chrome", "com.google.Chrome", nullptr},
    {Browser::brave, "BraveSoftware/Brave-Browser", "com.brave.Browser",
     "brave/current/.config/BraveSoftware/Brave-Browser"},
    {Browser::edge, "microsoft-edge", "com.microsoft.Edge", nullptr},
    {Browser::vivaldi, "vivaldi", "com.vivaldi.Vivaldi", nullptr},
    {Browser::opera, "opera", "com.opera.Opera", "opera/current/.config/opera"},
};

}  // namespace

std::vector<fs::path> ProfileRoots(Browser browser) {
  const fs::path home = Home();
  if (browser == Browser::firefox) {
    std::error_code error;
    const fs::path classic = home / ".mozilla" / "firefox";
    const fs::path flatpak = home / ".var" / "app" / "org.mozilla.firefox";
    return {fs::is_directory(classic, error) ? classic : ConfigHome() / "mozilla" / "firefox",
            flatpak / ".mozilla" / "firefox", flatpak / "config" / "mozilla" / "firefox",
            home / "snap" / "firefox" / "common" / ".mozilla" / "firefox"};
  }
  for (const ChromiumPlaces& places : kChromium) {
    if (places.browser != browser) continue;
    std::vector<fs::path> roots = {
        ConfigHome() / places.configFolder,
        home / ".var" / "app" / places.flatpak / "config" / places.configFolder};
    if (places.snap) roots.push_back(home / "snap" / places.snap);
    return roots;
  }
  return {};
}
