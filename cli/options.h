// The command line of quorlin-convert: its options, their parsing and the
// help text.
#pragma once

#include <cstdint>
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
  uint64_t maxInput = uint64_t{1} << 30;  // bytes
  std::optional<BrowserSource> browser;  // --from BROWSER[+KEYRING][:PROFILE][::CONTAINER]
  bool partitioned = false;
  bool listProfiles = false;
  std::optional<std::string> output;  // -o FILE
  std::optional<std::string> url;     // UTF-8, an http(s) or ws(s) URL
  std::optional<std::string> domain;  // UTF-8, lower case, without a leading dot
};

// The options of argv[1] to argv[argc - 1]; throws UsageError.
Options ParseArguments(int argc, char* argv[]);

extern const char* const kHelp;
