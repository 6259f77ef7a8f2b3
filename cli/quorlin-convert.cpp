// quorlin-convert: cookies from one format to another on the command line,
// the window's two conversions among them. Reads a file or standard input
// (UTF-8, or UTF-16 with its byte-order mark) and writes UTF-8, one cookie
// at a time: no tree of all the cookies is ever held.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

#include "cli/browserinput.h"
#include "cli/options.h"
#include "cli/output.h"
#include "converter/browsers/browsererror.h"
#include "converter/codepagefilter.h"
#include "converter/cookielist.h"
#include "converter/formats.h"
#include "converter/listreader.h"
#include "converter/text.h"
#include "platform/ansicodepage.h"
#include "platform/localclock.h"

namespace {

// The bytes of FILE, or of standard input. A FILE that cannot be read is told
// as "FILE: reason".
std::string ReadInput(const std::optional<std::string>& file) {
  if (!file || *file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::error_code error;
  if (std::filesystem::is_directory(*file, error))
    throw std::runtime_error(*file + ": " + std::strerror(EISDIR));
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw std::runtime_error(*file + ": " + std::strerror(errno));
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) throw std::runtime_error(*file + ": " + std::strerror(errno));
  return bytes;
}

// Appends `piece` to `memo` as the window's memo gives text: every line
// break as CR LF.
void AppendMemoText(std::u16string& memo, std::u16string_view piece) {
  for (const char16_t c : piece) {
    if (c == u'\n' && (memo.empty() || memo.back() != u'\r')) memo += u'\r';
    memo += c;
  }
}

// The input as the window's memo would hold it: UTF-16 when it begins with
// that byte-order mark (either byte order), else UTF-8 without its mark. The
// bytes are let go as soon as they are decoded, and UTF-8 is decoded in
// pieces, so that the bytes and the text are never held twice.
std::u16string InputText(std::string bytes, const CodePage& utf8) {
  const bool little = bytes.starts_with("\xFF\xFE");
  const bool utf16 = little || bytes.starts_with("\xFE\xFF");
  // Room for every unit and the CR each line break gains, reserved once.
  std::u16string text;
  text.reserve((utf16 ? bytes.size() / 2 : bytes.size()) +
               static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  if (utf16) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto first = static_cast<unsigned char>(bytes[i]);
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      const char16_t c = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
      AppendMemoText(text, std::u16string_view(&c, 1));
    }
    if (bytes.size() % 2) text += u'\uFFFD';  // a byte left over
    return text;
  }
  constexpr size_t kPiece = 1 << 20;
  std::string_view rest(bytes);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (!rest.empty()) {
    size_t end = std::min(kPiece, rest.size());
    while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
    AppendMemoText(text, utf8.Widen(rest.substr(0, end)));
    rest.remove_prefix(end);
  }
  return text;
}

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

// Every cookie of `reader` through `writer`; the output is held back while a
// later part of the input could still turn it into an error. Returns the
// number of cookies.
size_t WriteCookies(CookieReader& reader, CookieWriter& writer, Utf8Output& output) {
  size_t count = 0;
  for (Cookie cookie; reader.Next(cookie);) {
    writer.Write(cookie);
    ++count;
    if (reader.Settled()) output.Release();
  }
  return count;
}

// The cookies of a browser's profile in the format asked for, with a line
// on standard error telling from which file they came.
int ConvertBrowserCookies(const Options& options, const Clock& clock, const CodePage& utf8,
                          Problems& problems) {
  const std::unique_ptr<BrowserInput> input =
      OpenBrowserInput(*options.browser, options.partitioned, problems);
  Utf8Output output(utf8);
  const std::unique_ptr<CookieWriter> writer = OpenWriter(options.to, output, clock, problems);
  WriteCookies(input->Reader(), *writer, output);
  writer->Finish();
  output.Close();
  std::cerr << "quorlin-convert: " << input->Summary() << '\n';
  return 0;
}

int Run(int argc, char* argv[]) {
  const std::unique_ptr<CodePage> utf8 = OpenCodePage(kUtf8CodePage);
  const Options options = ParseArguments(argc, argv);
  if (options.help) {
    std::cout << kHelp;
    return 0;
  }
  if (options.listProfiles) {
    std::cout << BrowserProfiles();
    return 0;
  }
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
  StandardErrorProblems problems(*utf8);
  if (options.browser) return ConvertBrowserCookies(options, clock, *utf8, problems);

  // The code page belongs to the window's records, or to whoever asks for it.
  const bool recordsOut = options.to == OutputFormat::records;
  const bool filter = recordsOut || options.codePage;
  std::u16string text = InputText(ReadInput(options.file), *utf8);
  const InputFormat from =
      options.from == InputFormat::automatic ? DetectFormat(text) : options.from;
  if (from == InputFormat::header || from == InputFormat::list) {
    const std::u16string_view trimmed = Trim(text);
    text.erase(static_cast<size_t>(trimmed.data() - text.data()) + trimmed.size());
    text.erase(0, static_cast<size_t>(trimmed.data() - text.data()));
  }
  if (filter) text = FilterText(*codePage, text);
  std::u16string site = utf8->Widen(options.site);
  site = filter ? codePage->Filter(Trim(site)) : std::u16string(Trim(site));

  const std::unique_ptr<CookieReader> reader =
      OpenReader(from, text, {site, clock, recordsOut, problems});
  Utf8Output output(*utf8);
  const std::unique_ptr<CookieWriter> writer = OpenWriter(options.to, output, clock, problems);
  const size_t count = WriteCookies(*reader, *writer, output);
  if (reader->Rejected()) {
    if (from == InputFormat::list)
      std::cerr << utf8->Narrow(kNotJsonMessage) << '\n';  // the window's message, alone
    else
      problems.Report(u"the input is not a JSON document that holds cookies");
    return 1;
  }
  if (count == 0 && IsNewReader(from)) {
    problems.Report(u"no cookie could be read from the input");
    return 1;
  }
  if (count == 0 && from == InputFormat::list &&
      static_cast<const ListReader&>(*reader).LowerCaseDomains() > 0)
    problems.Report(u"the elements have a lower-case \"domain\", as a cookie extension "
                    u"exports them: read them with --from json");
  writer->Finish();
  output.Close();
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
  } catch (const UsageError& error) {
    std::cerr << "quorlin-convert: " << error.what() << "\nTry 'quorlin-convert --help'.\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "quorlin-convert: " << error.what() << '\n';
    return 2;
  }
}
