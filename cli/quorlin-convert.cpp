// quorlin-convert: the window's two conversions on the command line. Reads
// UTF-8 cookie text from a file or standard input and writes the JSON text, or
// the rejection message, as UTF-8.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

#include "platform/ansicodepage.h"
#include "converter/cookieheader.h"
#include "converter/cookielist.h"
#include "converter/expiry.h"
#include "platform/localclock.h"

namespace {

constexpr const char* kHelp = R"(Usage: quorlin-convert header [--site SITE] [OPTIONS] [FILE]
       quorlin-convert list [OPTIONS] [FILE]

Converts browser cookies into a JSON array of cookie records, exactly as the
Quorlin window does, and prints the result on one line.

  header   cookie header text: name=value pairs separated by ";"; every record
           gets the site as its domain (with a leading ".")
  list     a JSON array of cookie objects with Domain, name, value and Path

FILE is read as UTF-8; without FILE, standard input is read. Line breaks are
taken as the window takes pasted text (CR LF).

Options:
  --site SITE            the site the cookies belong to (header only; default empty)
  --now DATE             the moment of conversion as local wall-clock time,
                         YYYY-MM-DDTHH:MM:SS[.mmm] (default: the system clock)
  --codepage N           the ANSI code page the input passes through: 1252, 936,
                         950, 932, 949, 874, 1250 to 1258, or 65001 (UTF-8, keeps
                         every character); default: the one of the system locale
  --help                 show this text

Exit status: 0 converted; 1 the input is not a JSON cookie list (the message
goes to standard error); 2 wrong usage or an unreadable FILE.
)";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string mode;
  std::u16string site;
  std::optional<LocalDateTime> now;
  std::optional<int> codePage;
  std::optional<std::string> file;
};

int ParseNumber(const std::string& text, const std::string& what) {
  try {
    size_t used = 0;
    const int number = std::stoi(text, &used);
    if (used == text.size()) return number;
  } catch (const std::logic_error&) {
  }
  throw UsageError(what + " is not a number: " + text);
}

// "YYYY-MM-DDTHH:MM:SS" with an optional ".mmm".
LocalDateTime ParseNow(const std::string& text) {
  LocalDateTime when;
  int used = 0;
  const bool read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &when.year, &when.month,
                                &when.day, &when.hour, &when.minute, &when.second, &used) == 6;
  std::string rest = read ? text.substr(static_cast<size_t>(used)) : "";
  if (read && rest.size() == 4 && rest[0] == '.' &&
      rest.find_first_not_of("0123456789", 1) == std::string::npos) {
    when.millisecond = std::stoi(rest.substr(1));
    rest.clear();
  }
  // Moving by no months clamps the day to the month's length.
  const bool valid = read && rest.empty() && when.month >= 1 && when.month <= 12 &&
                     when.day >= 1 && AddMonths(when, 0).day == when.day && when.hour >= 0 &&
                     when.hour <= 23 && when.minute >= 0 && when.minute <= 59 &&
                     when.second >= 0 && when.second <= 59;
  if (!valid) throw UsageError("--now wants a date such as 2024-02-29T10:20:30.789, not: " + text);
  return when;
}

Options ParseArguments(int argc, char* argv[], const CodePage& utf8) {
  Options options;
  bool siteGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(argument + " needs a value");
      return argv[++i];
    };
    if (argument == "--site") {
      options.site = utf8.Widen(value());
      siteGiven = true;
    } else if (argument == "--now") {
      options.now = ParseNow(value());
    } else if (argument == "--codepage") {
      options.codePage = ParseNumber(value(), "--codepage");
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else if (options.mode.empty()) {
      if (argument != "header" && argument != "list")
        throw UsageError("the conversion is header or list, not " + argument);
      options.mode = argument;
    } else if (!options.file) {
      options.file = argument;
    } else {
      throw UsageError("only one FILE can be converted, got also " + argument);
    }
  }
  if (options.mode.empty()) throw UsageError("name the conversion: header or list");
  if (siteGiven && options.mode != "header")
    throw UsageError("--site belongs to the header conversion");
  return options;
}

std::string ReadInput(const std::optional<std::string>& file) {
  if (!file || *file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw UsageError("cannot read " + *file + ": " + std::strerror(errno));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text as the window's memo gives it: UTF-16 without a byte-order mark,
// every line break as CR LF.
std::u16string MemoText(const std::string& utf8Input, const CodePage& utf8) {
  std::u16string text = utf8.Widen(utf8Input);
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  std::u16string memo;
  memo.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) memo += u'\r';
    memo += text[i];
  }
  return memo;
}

int Run(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kHelp;
      return 0;
    }
  const std::unique_ptr<CodePage> utf8 = OpenCodePage(kUtf8CodePage);
  const Options options = ParseArguments(argc, argv, *utf8);

  std::unique_ptr<CodePage> codePage;
  try {
    codePage = OpenCodePage(options.codePage.value_or(SystemAnsiCodePage()));
  } catch (const std::invalid_argument& error) {
    throw UsageError(std::string("--codepage: ") + error.what());
  }
  const LocalClock localClock;
  const std::optional<FixedClock> fixedClock =
      options.now ? std::optional<FixedClock>(FixedClock(*options.now)) : std::nullopt;
  const Clock& clock = fixedClock ? static_cast<const Clock&>(*fixedClock) : localClock;

  const std::u16string text = MemoText(ReadInput(options.file), *utf8);
  const std::u16string result = options.mode == "header"
                                    ? ConvertCookieHeader(text, options.site, clock, *codePage)
                                    : ConvertCookieList(text, clock, *codePage);
  if (result == kNotJsonMessage) {
    std::cerr << utf8->Narrow(result) << '\n';
    return 1;
  }
  std::cout << utf8->Narrow(result) << '\n';
  return 0;
}

#ifdef _WIN32
// Windows hands main() its arguments in the ANSI code page, which loses every
// character that code page lacks; the UTF-16 command line has them all.
std::vector<std::string> Utf8Arguments() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) throw std::runtime_error("cannot read the command line");
  const std::unique_ptr<CodePage> utf8 = OpenCodePage(kUtf8CodePage);
  std::vector<std::string> utf8Arguments;
  for (int i = 0; i < count; ++i)
    utf8Arguments.push_back(utf8->Narrow(reinterpret_cast<const char16_t*>(arguments[i])));
  LocalFree(arguments);
  return utf8Arguments;
}
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
  try {
#ifdef _WIN32
    // UTF-8 in and out byte for byte: no CR LF translation, no end of input
    // at a Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments = Utf8Arguments();
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return Run(static_cast<int>(arguments.size()), pointers.data());
#else
    return Run(argc, argv);
#endif
  } catch (const UsageError& error) {
    std::cerr << "quorlin-convert: " << error.what() << "\nTry 'quorlin-convert --help'.\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "quorlin-convert: " << error.what() << '\n';
    return 2;
  }
}
