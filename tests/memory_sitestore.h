// A site store in memory that records what the window asks of it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sitestore.h"

class MemorySiteStore : public SiteStore {
 public:
  std::optional<std::u16string> Load() override {
    if (invalidType) throw std::runtime_error(kInvalidHostType);
    return stored;
  }
  void Save(std::u16string_view site) override {
    if (failSaves) throw std::runtime_error(kHostWriteFailed);
    stored = std::u16string(site);
    saves.push_back(*stored);
  }
  std::optional<std::u16string> stored;
  std::vector<std::u16string> saves;
  bool failSaves = false;
  bool invalidType = false;
};
