// Options as usual on the command line: "--name value" or "--name=value",
// "-h" for --help, "--" before a FILE that begins with "-". "header" and
// "list" as the first word stay the shorthands they were for the window's
// two conversions.
#include "cli/options.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "requesturl.h"
#include "browsers/browsersource.h"
#include "text/expiry.h"

const char* const kHelp = R"(Usage: quorlin-convert [--from FORMAT] [--to FORMAT] [OPTIONS] [FILE]
  or:  quorlin-convert --from BROWSER[+KEYRING][:PROFILE][::CONTAINER] [OPTIONS]
  or:  quorlin-convert --list-profiles
  or:  quorlin-convert header [--site SITE] [OPTIONS] [FILE]
  or:  quorlin-convert list [OPTIONS] [FILE]

Converts browser cookies from one format to another. FILE is read as UTF-8,
or as UTF-16 when it begins with a byte-order mark or its zero bytes show it
(a NUL byte anywhere else is an error); without FILE, or with "-", standard
input is read. The result goes to standard output. Format names may be
written in any case.

Input formats (--from):
  auto        the default: chosen by the content, line by line:
                - "[" or "{" first: JSON (elements with a "Domain" member by
                  the list rules, any other as json); an object whose first
                  member is "log": har
                - "# Netscape HTTP Cookie File", or a line of seven
                  TAB-separated fields: netscape
                - "#LWP-Cookies-2.0", or a "Set-Cookie3:" line: lwp
                - a row of the DevTools cookie table: devtools
                - Set-Cookie lines, alone or in a response's headers
                  (curl -D, HTTP/2's lower-case names): set-cookie
                - a request's header block (only its Cookie lines count), or
                  name=value pairs: header
              Input with nothing cookie-shaped is an error that says what it
              looks like.
  header      name=value pairs separated by ";" or line breaks, as a Cookie
              request header or a pasted request (only its Cookie lines
              count); every cookie belongs to --site
  list        the Quorlin window's JSON list: objects with Domain, name, value
              and optionally Path
  json        a cookie export: extensions' (domain, name, value, path,
              expirationDate, hostOnly, secure, httpOnly, sameSite),
              Puppeteer's and DevTools' (expires, -1 for a session cookie),
              Selenium's (expiry), tough-cookie's (key, expires, maxAge),
              Cookie Quick Manager's ("Name raw", "Host raw", ...), or a
              Playwright storage state ({"cookies": [...]}); an expiry may
              also be a number in a text, an HTTP date or ISO 8601 text
  netscape    cookies.txt, as curl, wget, yt-dlp and Python's http.cookiejar
              use it
  set-cookie  one Set-Cookie response header a line ("Set-Cookie:" optional),
              received from --site and kept as a browser keeps it: a Domain
              must match the site's host and not be a public suffix, a later
              cookie of the same name, domain and path replaces an earlier
              one, an expired one deletes it, Secure needs an https site (a
              site without scheme counts as https), __Secure- and __Host-
              names keep their rules, expiries reach at most 400 days ahead;
              without Domain a cookie is host-only, and Path defaults from
              the site's path. Each cookie left out is named with its reason.
              Status and other header lines are passed over
  lwp         Python's LWPCookieJar file ("Set-Cookie3:" lines)
  har         a HAR recording: the cookies the browser held at its end
  devtools    rows of the DevTools Application panel's cookie table, as it
              copies them (TAB- or comma-separated, header row optional)

From a browser's profile (--from BROWSER..., Linux):
  BROWSER     firefox, chromium, chrome, brave, edge, vivaldi or opera; the
              cookies are read from a private copy of its cookie database
  +KEYRING    where Chromium's password is: basictext, gnomekeyring,
              kwallet5 or kwallet6 (default: the one of this desktop)
  :PROFILE    a profile folder or a profile's name (default: the browser's
              default profile)
  ::CONTAINER a Firefox container's name; "none" (the default) reads the
              cookies outside any container
  Expired cookies are left out, and so are partitioned ones unless
  --partitioned is given.

Output formats (--to):
  records     the default: the Quorlin window's JSON cookie records, one line
  json        a cookie extension's import shape
  netscape    cookies.txt (for curl -b, wget --load-cookies, yt-dlp --cookies)
  header      name=value; name=value, for a Cookie request header: of one site
              only, unless --url or --domain chooses the cookies
  playwright  a Playwright storage state (the input's origins kept when it is
              one); what Chromium refuses is mended (SameSite=None without
              Secure becomes Lax) or left out
  lwp         Python's LWPCookieJar file

  header   is short for --from header --to records, the window's conversion:
           the text is one header (line breaks stay in values), any site is
           taken as typed, and empty input gives []
  list     is short for --from list --to records, the window's other
           conversion: empty input gives [], text that is not JSON the
           window's message

Options:
  --site SITE            the site the cookies belong to: a host (example.com,
                         localhost:8080, [::1]) or a URL
                         (https://example.com/path), of which the host is
                         taken; https:// makes header cookies secure. Header
                         and set-cookie input need it unless the output is
                         records or header; other input ignores it, with a note
  --now DATE             the moment of conversion as local wall-clock time,
                         YYYY-MM-DDTHH:MM:SS[.mmm] (default: the system clock)
  --codepage N           the ANSI code page the input passes through: 1252, 936,
                         950, 932, 949, 874, 1250 to 1258, or 65001 (UTF-8, keeps
                         every character); default: the one of the system locale.
                         Applies to records, or to any output when given; how
                         many characters it replaced is told on standard error.
  --url URL              keep only the cookies a browser sends with a request
                         for URL at --now, in the order it sends them: with
                         --to header, the very Cookie header
  --domain DOMAIN        keep only the cookies of DOMAIN and its subdomains
  --max-input SIZE       the largest input converted, in bytes, or with K, M or G
                         for KiB, MiB or GiB (default: 1G); larger input stops
                         the conversion with exit status 1
  --partitioned          with --from BROWSER: also the partitioned cookies
  --list-profiles        list each browser profile found, with its folder and
                         number of cookies
  -h, --help             show this text
  -o, --output FILE      write the result to FILE (mode 0600, as cookies are
                         secrets), whole or not at all: a failed conversion
                         leaves an existing FILE as it was
  --version              show the program's version

A cookie that the output format cannot carry, and an input line that is not
a cookie, are left out with a line on standard error.

Exit status: 0 converted; 1 the input holds no cookie (the header and list
shorthands give an empty result instead, and list says
"原始数据非JSON格式,不能转换" for text that is not a JSON cookie list), is
not text, or is larger than --max-input; 2 wrong usage, an input that cannot
be read (FILE or standard input), an output that cannot be written, or a
header asked of several sites' cookies without --url or --domain. With --from
BROWSER: 1 when the profile, its database or its keyring cannot be read.
)";

namespace {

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

std::string ParseUrl(const std::string& text) {
  const std::u16string wide(text.begin(), text.end());  // only the ASCII parts are looked at
  if (!IsWebUrl(wide))
    throw UsageError("--url wants an http, https, ws or wss URL such as https://example.com/path, not: " +
                     text);
  return text;
}

// A domain in lower case without its leading dots.
std::string ParseDomain(std::string text) {
  text.erase(0, text.find_first_not_of('.'));
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (text.empty()) throw UsageError("--domain wants a domain such as example.com");
  return text;
}

// Bytes, or KiB, MiB or GiB with the suffix K, M or G.
uint64_t ParseSize(const std::string& text) {
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  const std::string_view unit = std::string_view(text).substr(digits);
  const int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
  // Ten digits at most, so that no size in GiB wraps 64 bits.
  if (digits == 0 || digits > 10 || shift < 0)
    throw UsageError("--max-input wants a size such as 1048576, 512K, 200M or 1G, not: " + text);
  return std::stoull(text.substr(0, digits)) << shift;
}

template <class Format>
Format FormatNamed(std::optional<Format> format, const std::string& option,
                   const std::string& name) {
  if (!format) throw UsageError("unknown format for " + option + ": " + name);
  return *format;
}

}  // namespace

Options ParseArguments(int argc, char* argv[]) {
  Options options;
  std::optional<InputFormat> from;
  std::optional<std::string> shorthand;
  bool siteGiven = false;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    std::optional<std::string> attached;  // the value of --name=value
    if (!onlyFiles && argument.starts_with("--"))
      if (const size_t equals = argument.find('='); equals != std::string::npos) {
        attached = argument.substr(equals + 1);
        argument.resize(equals);
      }
    auto value = [&]() -> std::string {
      if (attached) return *attached;
      if (i + 1 >= argc) throw UsageError(argument + " needs a value");
      return argv[++i];
    };
    if (onlyFiles || argument == "-" || !argument.starts_with("-")) {
      if (!onlyFiles && !shorthand && !options.file && (argument == "header" || argument == "list"))
        shorthand = argument;
      else if (!options.file)
        options.file = argument;
      else
        throw UsageError("only one FILE can be converted, got also " + argument);
    } else if (argument == "--") {
      onlyFiles = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "-o" || argument == "--output") {
      options.output = value();
    } else if (argument == "--from") {
      const std::string name = value();
      if (NamesBrowser(name)) {
        try {
          options.browser = ParseBrowserSource(name);
        } catch (const std::invalid_argument& error) {
          throw UsageError("--from: " + std::string(error.what()));
        }
        from = InputFormat::automatic;
      } else {
        from = FormatNamed(InputFormatNamed(name), argument, name);
      }
    } else if (argument == "--partitioned") {
      options.partitioned = true;
    } else if (argument == "--list-profiles") {
      options.listProfiles = true;
    } else if (argument == "--to") {
      const std::string name = value();
      options.to = FormatNamed(OutputFormatNamed(name), argument, name);
    } else if (argument == "--site") {
      options.site = value();
      siteGiven = true;
    } else if (argument == "--now") {
      options.now = ParseNow(value());
    } else if (argument == "--codepage") {
      options.codePage = ParseNumber(value(), "--codepage");
    } else if (argument == "--url") {
      options.url = ParseUrl(value());
    } else if (argument == "--domain") {
      options.domain = ParseDomain(value());
    } else if (argument == "--max-input") {
      options.maxInput = ParseSize(value());
    } else {
      throw UsageError("unknown option " + argument);
    }
    if (attached && argument != "--from" && argument != "--to" && argument != "--site" &&
        argument != "--output" && argument != "--now" && argument != "--codepage" &&
        argument != "--url" && argument != "--domain" && argument != "--max-input")
      throw UsageError(argument + " takes no value");
  }
  if (shorthand && from) throw UsageError(*shorthand + " already names the input format; drop --from");
  options.from = shorthand ? *InputFormatNamed(*shorthand) : from.value_or(InputFormat::automatic);
  options.windowRules = shorthand.has_value();
  if (options.browser && options.file)
    throw UsageError("--from BROWSER reads the browser's profile, not " + *options.file);
  if (options.partitioned && !options.browser)
    throw UsageError("--partitioned belongs to --from BROWSER");
  if (siteGiven && options.browser)
    throw UsageError("--site is not used with --from BROWSER: the profile names each cookie's domain");
  return options;
}
