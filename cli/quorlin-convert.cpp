// quorlin-convert: cookies from one format to another on the command line,
// the window's two conversions among them. Reads a file or standard input
// (UTF-8, or UTF-16 with its byte-order mark) and writes UTF-8, one cookie
// at a time: no tree of all the cookies is ever held.
#include <filesystem>
#include <iostream>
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

#include "ansicodepage.h"
#include "browsers/browsererror.h"
#include "cli/browserinput.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "conversion.h"
#include "cookielist.h"
#include "requesturl.h"
#include "localclock.h"
#include "text/numbertext.h"
#include "text/site.h"
#include "text/text.h"
#include "wholefile.h"

namespace {

// Problems go to standard error, one line each, as they are met.
class StandardErrorProblems : public Problems {
 public:
  explicit StandardErrorProblems(const CodePage& utf8) : utf8_(utf8) {}
  void Report(std::u16string_view message) override {
    std::cerr << "quorlin-convert: " << utf8_.Narrow(message) << '\n';
  }

 private:
  const CodePage& utf8_;
};

constexpr std::u16string_view kNameTheFormat =
    u", nothing in it looks like cookies: --from names its format (header, set-cookie, json, "
    u"netscape, lwp, har or devtools)";

// The site as given, without user info and port; a usage error when its
// host cannot be one. The shorthands take the site as the window does.
std::u16string CommandLineSite(const std::u16string& site, bool windowRules) {
  if (windowRules || Trim(site).empty()) return site;
  const std::optional<std::u16string> checked = CheckedSite(Trim(site));
  if (!checked) throw UsageError("--site is not a host name, an IP address or a URL");
  return *checked;
}

// Header and Set-Cookie input takes its domain from the site, which every
// output but the records (the window's, with its own rules) and a Cookie
// header (which has no domain) must have; other input has its own domains.
void CheckSiteFor(InputFormat from, std::u16string_view site, const Options& options,
                  Problems& problems) {
  if (!NeedsSite(from)) {
    if (!site.empty()) problems.Report(u"--site is not used for this input, which names its own domains");
    return;
  }
  if (options.windowRules) return;
  if (site.empty() && options.to != OutputFormat::records && options.to != OutputFormat::header)
    throw UsageError(std::string(from == InputFormat::header ? "header" : "set-cookie") +
                     " input needs --site: its cookies take their domain from it");
}

int Run(int argc, char* argv[]) {
  const std::unique_ptr<CodePage> utf8 = OpenCodePage(kUtf8CodePage);
  const Options options = ParseArguments(argc, argv);
  if (options.help) {
    WriteOut(stdout, kHelp);
    return 0;
  }
  if (options.listProfiles) {
    std::cout << BrowserProfiles();
    return 0;
  }
  if (options.version) {
    WriteOut(stdout, "quorlin-convert " QUORLIN_VERSION "\n");
    return 0;
  }
  const int codePageNumber = options.codePage.value_or(SystemAnsiCodePage());
  std::unique_ptr<CodePage> codePage;
  try {
    codePage = OpenCodePage(codePageNumber);
  } catch (const std::invalid_argument& error) {
    throw UsageError(std::string("--codepage: ") + error.what());
  }
  const LocalClock localClock;
  const std::optional<FixedClock> fixedClock =
      options.now ? std::optional<FixedClock>(FixedClock(*options.now)) : std::nullopt;
  const Clock& clock = fixedClock ? static_cast<const Clock&>(*fixedClock) : localClock;

  // The code page belongs to the window's records, or to whoever asks for it.
  const bool filter = options.to == OutputFormat::records || options.codePage;
  const std::u16string site = CommandLineSite(utf8->Widen(options.site), options.windowRules);
  StandardErrorProblems problems(*utf8);
  std::optional<WholeFile> file;
  if (options.output)
    file.emplace(std::filesystem::path(std::u8string(options.output->begin(), options.output->end())));
  Utf8Output output(*utf8, file ? file->Stream() : stdout);
  SelectionSetting selection;
  if (options.url) selection.url = RequestUrlOf(utf8->Widen(*options.url));
  if (options.domain) selection.domain = utf8->Widen(*options.domain);
  selection.oneSite = options.to == OutputFormat::header && !options.url && !options.domain;
  const ConversionSetting setting{options.from, options.to, site, clock,
                                  filter ? codePage.get() : nullptr, problems, options.windowRules,
                                  std::move(selection)};
  std::u16string text;
  std::optional<Conversion> conversion;
  const BrowserInput* profile = nullptr;
  if (options.browser) {
    std::unique_ptr<BrowserInput> input =
        OpenBrowserInput(*options.browser, options.partitioned, problems);
    profile = input.get();
    conversion.emplace(std::move(input), setting, output);
  } else {
    text = InputText(ReadInput(options.file, options.maxInput), *utf8);
    conversion.emplace(text, setting, output);
    // Through the code page the conversion reads its own copy: the input text
    // goes now, so that a large input is not held twice.
    if (filter) std::u16string().swap(text);
  }
  if (!conversion->Unrecognised().empty()) {
    problems.Report(std::u16string(conversion->Unrecognised()).append(kNameTheFormat));
    return 1;
  }
  CheckSiteFor(conversion->From(), site, options, problems);
  if (const size_t lost = conversion->LostToCodePage())
    problems.Report(utf8->Widen(std::to_string(lost) + " character" + (lost == 1 ? "" : "s") +
                                " not in code page " + std::to_string(codePageNumber) +
                                " replaced, as the window replaces them"));
  // The output is held back while a later part of the input could still
  // turn it into an error, and goes out as it comes from the first cookie on
  // when nothing can (a line format).
  do
    if (conversion->Settled()) output.Release();
  while (conversion->Step());
  const Outcome outcome = conversion->Finish();
  if (profile) {
    std::istringstream lines(profile->Summary());
    for (std::string line; std::getline(lines, line);) std::cerr << "quorlin-convert: " << line << '\n';
  }
  switch (outcome) {
    case Outcome::notCookies:
      if (conversion->From() == InputFormat::list)
        std::cerr << utf8->Narrow(kNotJsonMessage) << '\n';  // the window's message, alone
      else
        problems.Report(u"the input is not a JSON document that holds cookies");
      return 1;
    case Outcome::noCookie:
      problems.Report(profile ? u"no cookie could be read from the profile"
                              : u"no cookie could be read from the input");
      return 1;
    case Outcome::severalSites: {
      std::u16string sites;
      for (const std::u16string& site : conversion->Sites()) sites += (sites.empty() ? u"" : u", ") + site;
      problems.Report(u"a Cookie header goes to one site, and these cookies are of " +
                      WholeNumberText(static_cast<double>(conversion->Sites().size())) + u" (" + sites +
                      u"): choose the cookies with --url URL or --domain DOMAIN");
      return 2;
    }
    case Outcome::unrecognised:  // told before the conversion began
      return 1;
    case Outcome::converted:
      break;
  }
  output.Close();
  if (file) file->Commit();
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
  } catch (const BrowserError& error) {
    std::cerr << "quorlin-convert: " << error.what() << '\n';
    return 1;
  } catch (const NotTextError& error) {
    std::cerr << "quorlin-convert: " << error.what() << '\n';
    return 1;
  } catch (const InputTooLarge& error) {
    std::cerr << "quorlin-convert: " << error.what() << '\n';
    return 1;
  } catch (const UsageError& error) {
    std::cerr << "quorlin-convert: " << error.what() << "\nTry 'quorlin-convert --help'.\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "quorlin-convert: " << error.what() << '\n';
    return 2;
  }
}
