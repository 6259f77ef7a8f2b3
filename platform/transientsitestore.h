// A site store that remembers the site only while it lives: for programs that
// show the window without reading or writing the user's settings (the
// screenshot, the window benchmark).
#pragma once

#include "sitestore.h"

class TransientSiteStore : public SiteStore {
 public:
  std::optional<std::u16string> Load() override { return site_; }
  void Save(std::u16string_view site) override { site_ = std::u16string(site); }

 private:
  std::optional<std::u16string> site_;
};
