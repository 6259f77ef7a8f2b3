// The command line of quorlin-convert: its options, their parsing and the
// help text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "browsers/browsersource.h"
#include "clock.h"
#include "formats/formats.h"

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  bool help = false;
  bool version = false;
  InputFormat from = InputFormat::automatic;
  OutputFormat to = OutputFormat::records;
  bool windowRules = false;  // the header or list shorthand
  std::string site;  // UTF-8
  std::optional<LocalDateTime> now;
  std::optional<int> codePage;
  std::optional<std::string> file;
  std::optional<BrowserSource> browser;  // --from BROWSER[+KEYRING][:PROFILE][::CONTAINER]
  bool partitioned = false;
  bool listProfiles = false;
  std::optional<std::string> output;  // -o FILE
};

// The options of argv[1] to argv[argc - 1]; throws UsageError.
Options ParseArguments(int argc, char* argv[]);

extern const char* const kHelp;
