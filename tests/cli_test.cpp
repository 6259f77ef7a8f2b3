// quorlin-convert as a user runs it: arguments and standard input in, text on
// standard output or standard error and an exit status out.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `program` directly, with no shell between (a shell under Wine now
// and then fails to start it), standard streams on the three files; gives
// its exit status, or -1 when it could not be started or did not exit.
#ifdef _WIN32
HANDLE InheritableFile(const std::filesystem::path& path, bool writing) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, &inherit,
                     writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& in, const std::filesystem::path& out, const std::filesystem::path& err) {
  // Every argument (UTF-8) in double quotes; none of the tests' arguments
  // holds one.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  for (const std::string& argument : arguments)
    commandLine += L" \"" + std::filesystem::path(std::u8string(argument.begin(), argument.end())).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableFile(in, false);
  startup.hStdOutput = InheritableFile(out, true);
  startup.hStdError = InheritableFile(err, true);
  PROCESS_INFORMATION process{};
  DWORD status = DWORD(-1);
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE file : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(file);
  return int(status);
}
#else
int Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& in, const std::filesystem::path& out, const std::filesystem::path& err) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&streams, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child;
  int status = -1;
  const bool started = posix_spawn(&child, program.c_str(), &streams, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&streams);
  if (!started || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

class CliTest : public testing::Test {
 protected:
  CliTest() : dir_(std::filesystem::temp_directory_path() / ("quorlin_cli_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~CliTest() override { std::filesystem::remove_all(dir_); }

  Outcome Run(const std::vector<std::string>& arguments, const std::string& input = "") {
    std::ofstream(dir_ / "in", std::ios::binary) << input;
    const int status = Spawn(std::filesystem::absolute(QUORLIN_CONVERT).make_preferred(), arguments, dir_ / "in",
                             dir_ / "out", dir_ / "err");
    return {status, ReadFile(dir_ / "out"), ReadFile(dir_ / "err")};
  }

  std::filesystem::path dir_;
};

const std::string kWorkedExample =
    R"([{"hostOnly":false,"secure":false,"httpOnly":false,"domain":".abc","session":false,"source_scheme":2,"expirationDate":1740738030,"value":"v","path":"\/","name":"n","sameSite":"no_restriction"}])";
const std::string kNow = "2024-02-29T10:20:30.789";

}  // namespace

TEST_F(CliTest, HeaderGivesTheWorkedExample) {
  const Outcome outcome = Run({"header", "--site", "abc", "--now", kNow, "--codepage", "1252"}, "n=v");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, kWorkedExample + "\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(CliTest, ReadsAFileAndTakesLineBreaksAsTheWindowDoes) {
  std::ofstream(dir_ / "cookies.txt", std::ios::binary) << "\xEF\xBB\xBF" "a=1\nb=2\n";
  const Outcome outcome =
      Run({"header", "--now", kNow, "--codepage", "1252", (dir_ / "cookies.txt").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find(R"("domain":"","session")"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(R"("value":"1\r\nb=2")"), std::string::npos) << outcome.out;
}

TEST_F(CliTest, CodePageDecidesWhichCharactersSurvive) {
  const struct {
    const char* codePage;
    const char* expected;
  } cases[] = {
#ifdef _WIN32
      // Windows replaces each UTF-16 half of the emoji, ICU the whole.
      {"936", R"("value":"\u503c??")"}, {"1252", R"("value":"???")"},
#else
      {"936", R"("value":"\u503c?")"}, {"1252", R"("value":"??")"},
#endif
      {"65001", R"("value":"\u503c\ud83d\ude00")"}};
  for (const auto& c : cases) {
    const Outcome outcome =
        Run({"header", "--now", kNow, "--codepage", c.codePage}, "\xE5\x90\x8D=\xE5\x80\xBC\xF0\x9F\x98\x80");
    EXPECT_EQ(outcome.status, 0) << c.codePage;
    EXPECT_NE(outcome.out.find(c.expected), std::string::npos) << c.codePage << ": " << outcome.out;
  }
}

TEST_F(CliTest, ListConvertsAndRejects) {
  const Outcome converted = Run({"list", "--now", kNow, "--codepage", "1252"},
                                R"([{"Domain":".abc","name":"n","value":"v"}])");
  EXPECT_EQ(converted.status, 0);
  EXPECT_EQ(converted.out, kWorkedExample + "\n");

  const Outcome rejected = Run({"list"}, "a=1; b=2");
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(rejected.out, "");
  EXPECT_EQ(rejected.err, "原始数据非JSON格式,不能转换\n");
}

TEST_F(CliTest, Help) {
  const Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out.rfind("Usage: quorlin-convert [--from FORMAT]", 0), 0u) << outcome.out;
  EXPECT_NE(outcome.out.find("--codepage"), std::string::npos);
}

TEST_F(CliTest, UsageErrorsSayWhatWasWrong) {
  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{"convert"}, "quorlin-convert: convert: No such file or directory"},
      {{"header", "--bogus"}, "unknown option --bogus"},
      {{"header", "--site"}, "--site needs a value"},
      {{"header", "--now", "2023-02-29T00:00:00"}, "--now wants a date"},
      {{"header", "--now", "2024-02-29 10:20:30"}, "--now wants a date"},
      {{"header", "--now", "2024-02-29T10:20:30.7"}, "--now wants a date"},
      {{"header", "--codepage", "abc"}, "--codepage is not a number"},
      {{"header", "--codepage", "12345"}, "unknown code page 12345"},
      {{"header", "a.txt", "b.txt"}, "only one FILE"},
      {{"header", "/nonexistent/cookies.txt"},
       "quorlin-convert: /nonexistent/cookies.txt: No such file or directory"},
      {{"--from", "chromium+bogus"}, "unknown keyring bogus"},
      {{"--from", "firefox", "--site", "a"}, "--site is not used with --from BROWSER"},
      {{"--from", "firefox+gnomekeyring"}, "firefox keeps no key in a keyring"},
      {{"--from", "chromium::Work"}, "containers belong to firefox"},
      {{"--from", "firefox::"}, "no container named"},
      {{"--from", "firefox", "cookies.txt"}, "--from BROWSER reads the browser's profile, not cookies.txt"},
      {{"--partitioned"}, "--partitioned belongs to --from BROWSER"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.says;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "") << c.says;
  }
}

TEST_F(CliTest, AProfileThatCannotBeReadEndsWithStatusOne) {
  std::filesystem::create_directories(dir_ / "empty-profile");
  const struct {
    std::string source;
    const char* says;
  } cases[] = {
#ifdef _WIN32
      {"firefox", "not in the Windows build"},
#else
      {"firefox:" + (dir_ / "no-such-profile").string(), "no such profile folder"},
      {"chromium:" + (dir_ / "empty-profile").string(), "no cookie database"},
#endif
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run({"--from", c.source, "--to", "netscape"});
    EXPECT_EQ(outcome.status, 1) << c.source;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "") << c.source;
  }
#ifndef _WIN32
  // A home without browsers.
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", dir_.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  const Outcome listed = Run({"--list-profiles"});
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(listed.status, 1);
  EXPECT_NE(listed.err.find("no browser profile found"), std::string::npos) << listed.err;
#endif
}

TEST_F(CliTest, FromAndToBetweenFormats) {
  const std::string netscape =
      "# Netscape HTTP Cookie File\n"
      ".example.com\tTRUE\t/\tTRUE\t1740738030\ta\t1\n"
      "example.com\tFALSE\t/\tTRUE\t1740738030\t__Host-b\t2\n";
  const struct {
    std::vector<std::string> arguments;
    std::string input, out;
  } cases[] = {
      // DevTools' header to cookies.txt; the URL's host without its port.
      {{"--from", "header", "--to", "netscape", "--site", "https://example.com:8443/x", "--now", kNow},
       "Cookie: a=1; __Host-b=2",
       netscape},
      {{"--to=header"}, netscape, "a=1; __Host-b=2\n"},  // auto-detected cookies.txt
      {{"--from=netscape", "--to=json"}, "#HttpOnly_a.com\tFALSE\t/\tFALSE\t0\tn\tv",
       R"([{"hostOnly":true,"secure":false,"httpOnly":true,"domain":"a.com","session":true,"value":"v","path":"\/","name":"n","sameSite":"unspecified"}])"
       "\n"},
      {{"--to", "netscape"}, R"([{"domain":".a.com","name":"n","value":"v","expirationDate":1740738030.9}])",
       "# Netscape HTTP Cookie File\n.a.com\tTRUE\t/\tFALSE\t1740738030\tn\tv\n"},
      {{"--to", "header"}, "Set-Cookie: n=v; Path=/; HttpOnly\nSet-Cookie: m=w", "n=v; m=w\n"},
      {{"header", "--to", "header", "--site", "abc"}, "Cookie: a=1", "a=1\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments, c.input);
    EXPECT_EQ(outcome.status, 0) << c.input << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << c.input;
    EXPECT_EQ(outcome.err, "") << c.input;
  }
}

TEST_F(CliTest, ReadsUtf16WithItsByteOrderMark) {
  for (const std::string& input : {std::string("\xFF\xFE" "a\0=\0" "\x3C\x50", 8),
                                   std::string("\xFE\xFF\0a\0=" "\x50\x3C", 8)}) {
    const Outcome outcome = Run({"--to", "header"}, input);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "a=\xE5\x80\xBC\n");  // U+503C
  }
}

// The code page filters the window's records; other outputs keep every
// character unless --codepage asks for it.
TEST_F(CliTest, CodePageBelongsToTheRecords) {
  const std::string value = "n=\xE5\x80\xBC";
  EXPECT_EQ(Run({"--to", "header"}, value).out, value + "\n");
  EXPECT_EQ(Run({"--to", "header", "--codepage", "1252"}, value).out, "n=?\n");
  EXPECT_NE(Run({"--codepage", "1252", "--now", kNow}, value).out.find(R"("value":"?")"), std::string::npos);
}

TEST_F(CliTest, NothingIsLostInSilence) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--from", "netscape", "--to", "header"}, "a.com\tFALSE\t/\tFALSE\t0\tn\tv\njunk\n", 0, "n=v\n",
       "quorlin-convert: line 2 is neither a cookie nor a comment, skipped\n"},
      {{"--to", "header"}, R"([{"domain":"a","name":"n","value":"x;y"},{"domain":"a","name":"m","value":"w"}])", 0,
       "m=w\n",
       "quorlin-convert: cookie \"n\" left out: a \";\" or line break, or an \"=\" in the name, cannot be "
       "written to a Cookie header\n"},
      {{"--from", "netscape"}, "junk", 1, "",
       "quorlin-convert: line 1 is neither a cookie nor a comment, skipped\n"
       "quorlin-convert: no cookie could be read from the input\n"},
      {{"--from", "json", "--to", "netscape"}, "[]", 1, "", "quorlin-convert: no cookie could be read from the input\n"},
      {{"--from", "json"}, R"([{"domain":"a","name":"n"})", 1, "",
       "quorlin-convert: the input is not a JSON document that holds cookies\n"},
      {{"--from", "set-cookie"}, "", 1, "", "quorlin-convert: no cookie could be read from the input\n"},
      {{}, "[]", 1, "", "quorlin-convert: no cookie could be read from the input\n"},  // auto: JSON
      // The window's conversions keep their empty results.
      {{"header"}, "", 0, "[]\n", ""},
      {{"list"}, R"([{"domain":".a","name":"n","value":"v"}])", 0, "[]\n",
       "quorlin-convert: the elements have a lower-case \"domain\", as a cookie extension exports "
       "them: read them with --from json\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments, c.input);
    EXPECT_EQ(outcome.status, c.status) << c.input;
    EXPECT_EQ(outcome.out, c.out) << c.input;
    EXPECT_EQ(outcome.err, c.err) << c.input;
  }
}

// A whole browser's cookies.txt: a Cookie header goes to one site, chosen by
// --url (what a browser sends, in its order) or --domain.
TEST_F(CliTest, ChoosesTheCookiesOfOneSite) {
  const std::string browser =
      "# Netscape HTTP Cookie File\n"
      "github.com\tFALSE\t/\tTRUE\t0\tuser_session\tGH\n"
      ".bank.example\tTRUE\t/\tTRUE\t0\tsession\tBANK\n"
      "www.shop.example.com\tFALSE\t/\tFALSE\t0\tadmin\tA\n"
      ".shop.example.com\tTRUE\t/cart\tTRUE\t0\tcart\tC\n"
      "example.com\tFALSE\t/\tFALSE\t1000\tsession\tSHOP\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--to", "header"}, 2, "",
       "quorlin-convert: a Cookie header goes to one site, and these cookies are of 3 (github.com, "
       "bank.example, example.com): choose the cookies with --url URL or --domain DOMAIN\n"},
      {{"--to", "header", "--url", "https://github.com/settings"}, 0, "user_session=GH\n", ""},
      // Longer paths first; Secure only over https.
      {{"--to", "header", "--url", "https://www.shop.example.com/cart/1"}, 0, "cart=C; admin=A\n", ""},
      {{"--to", "header", "--url", "http://www.shop.example.com/cart/1"}, 0, "admin=A\n", ""},
      // Expired at --now.
      {{"--to", "header", "--url", "https://example.com/", "--now", "1970-01-01T00:16:40"}, 0, "", ""},
      {{"--to", "header", "--url", "https://example.com/", "--now", "1970-01-01T00:16:39"}, 0, "session=SHOP\n", ""},
      {{"--to", "json", "--url", "https://nowhere.test/"}, 0, "[]\n", ""},
      {{"--to", "netscape", "--domain", ".Shop.Example.com"}, 0,
       "# Netscape HTTP Cookie File\n"
       "www.shop.example.com\tFALSE\t/\tFALSE\t0\tadmin\tA\n"
       ".shop.example.com\tTRUE\t/cart\tTRUE\t0\tcart\tC\n",
       ""},
      {{"--to", "header", "--domain", "example.com"}, 0, "admin=A; cart=C; session=SHOP\n", ""},
      {{"--url", "ftp://example.com/"}, 2, "",
       "quorlin-convert: --url wants an http, https, ws or wss URL such as https://example.com/path, not: "
       "ftp://example.com/\nTry 'quorlin-convert --help'.\n"},
      {{"--domain", "."}, 2, "",
       "quorlin-convert: --domain wants a domain such as example.com\nTry 'quorlin-convert --help'.\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments, browser);
    EXPECT_EQ(outcome.status, c.status) << c.arguments.back();
    EXPECT_EQ(outcome.out, c.out) << c.arguments.back();
    EXPECT_EQ(outcome.err, c.err) << c.arguments.back();
  }
  // One site of several hosts is one header.
  EXPECT_EQ(Run({"--to", "header"},
                "www.shop.example.com\tFALSE\t/\tFALSE\t0\ta\t1\n.shop.example.com\tTRUE\t/\tFALSE\t0\tb\t2\n"
                "example.com\tFALSE\t/\tFALSE\t0\tc\t3\n")
                .out,
            "a=1; b=2; c=3\n");
}

// Set-Cookie headers kept as a browser keeps them: refusals are named, and
// --url gives the header the browser then sends.
TEST_F(CliTest, SetCookieThroughTheJar) {
  const Outcome outcome = Run({"--from", "set-cookie", "--to", "header", "--site", "https://shop.example.test/a/b",
                               "--url", "https://shop.example.test/a/b", "--now", kNow},
                              "Set-Cookie: a=1\nSet-Cookie: b=2; Domain=evil.example\nc=3; Path=/\n"
                              "Set-Cookie: a=; Max-Age=0\nnameless\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "nameless; c=3\n");
  EXPECT_EQ(outcome.err,
            "quorlin-convert: line 2: Domain evil.example does not match shop.example.test, cookie \"b\" not stored\n");
  const Outcome refused = Run({"--from", "set-cookie", "--site", "http://h.test/"}, "a=1; Secure\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "quorlin-convert: line 1: a Secure cookie from an http:// site, cookie \"a\" not stored\n"
            "quorlin-convert: no cookie could be read from the input\n");
}

TEST_F(CliTest, UsualConventions) {
  EXPECT_EQ(Run({"-h"}).out, Run({"--help"}).out);
  EXPECT_NE(Run({"-h"}).out.find("--from FORMAT"), std::string::npos);

  std::ofstream(dir_ / "-cookies", std::ios::binary) << "a=1";
  const Outcome dashed = Run({"--to", "header", "--", (dir_ / "-cookies").string()});
  EXPECT_EQ(dashed.out, "a=1\n") << dashed.err;

  const Outcome directory = Run({dir_.string()});
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.err, "quorlin-convert: " + dir_.string() + ": Is a directory\n");
  EXPECT_EQ(directory.out, "");

  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{"--from", "xml"}, "unknown format for --from: xml"},
      {{"--to=csv"}, "unknown format for --to: csv"},
      {{"--help=yes"}, "--help takes no value"},
      {{"list", "--from", "json"}, "list already names the input format"},
      {{"--", "header"}, "quorlin-convert: header: No such file or directory"},
      {{"--max-input", "1X"}, "--max-input wants a size such as 1048576, 512K, 200M or 1G, not: 1X"},
      {{"--max-input="}, "--max-input wants a size"},
      {{"--max-input", "99999999999G"}, "--max-input wants a size"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.says;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
}

// Input beyond --max-input stops the conversion with its own message and
// nothing written; input of just that size is converted.
TEST_F(CliTest, InputBeyondTheLimitStops) {
  const std::string input = "a=" + std::string(2046, 'b');
  const Outcome beyond = Run({"--from", "header", "--to", "header", "--max-input", "2047"}, input);
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.out, "");
  EXPECT_EQ(beyond.err, "quorlin-convert: the input is larger than --max-input (2047 bytes); give a "
                        "larger --max-input to convert it\n");
  EXPECT_EQ(Run({"--from", "header", "--to", "header", "--max-input", "1K"}, input).status, 1);
  const Outcome at = Run({"--from", "header", "--to", "header", "--max-input=2K"}, input);
  EXPECT_EQ(at.status, 0) << at.err;
  EXPECT_EQ(at.out, input + "\n");
}

#ifndef _WIN32
// A standard stream that fails is an error with its reason, exit status 2:
// standard input that is a directory or closed, and standard output on a
// full disk, for the help text too.
TEST_F(CliTest, StreamsThatFailAreErrors) {
  std::ofstream(dir_ / "in", std::ios::binary) << "a=1";
  const struct {
    const char* arguments;
    const char* redirections;
    const char* says;
  } cases[] = {
      {"--from header", "< /", "quorlin-convert: standard input: Is a directory\n"},
      {"--from header", "<&-", "quorlin-convert: standard input: Bad file descriptor\n"},
      {"--help", "> /dev/full", "quorlin-convert: standard output: No space left on device\n"},
      {"--from header --to header", "< in > /dev/full",
       "quorlin-convert: standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    const std::string command = "cd '" + dir_.string() + "' && '" +
                                std::filesystem::absolute(QUORLIN_CONVERT).string() + "' " +
                                c.arguments + " " + c.redirections + " 2> err";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
    EXPECT_EQ(ReadFile(dir_ / "err"), c.says) << command;
  }
}
#endif
TEST_F(CliTest, InputIsReadRightOrRefusedByName) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out, err;
  } cases[] = {
      // A response's headers saved by curl -D, and a pasted request.
      {{"--to", "netscape", "--site", "http://x.test:8080/", "--now", kNow},
       "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: a=1; Max-Age=60\r\n\r\n", 0,
       "# Netscape HTTP Cookie File\nx.test\tFALSE\t/\tFALSE\t1709202090\ta\t1\n", ""},
      {{"--to", "header"}, "GET / HTTP/1.1\nUser-Agent: M/5.0 (X; a=b)\nCookie: a=1; b=2\n", 0, "a=1; b=2\n", ""},
      {{"--from", "HEADER", "--to", "Netscape", "--site", "x.test", "--now", kNow}, "sid=abc\ntheme=dark\n", 0,
       "# Netscape HTTP Cookie File\n.x.test\tTRUE\t/\tFALSE\t1740738030\tsid\tabc\n"
       ".x.test\tTRUE\t/\tFALSE\t1740738030\ttheme\tdark\n",
       ""},
      // UTF-16 without a byte-order mark, either order.
      {{"--to", "header"}, std::string("a\0=\0b\0", 6), 0, "a=b\n", ""},
      {{"--to", "header"}, std::string("\0a\0=\0b", 6), 0, "a=b\n", ""},
      {{"--to", "header"}, std::string("a=b\0c", 5), 1, "", "quorlin-convert: the input holds a NUL byte at offset 3: it is not text\n"},
      {{}, "hello world", 1, "",
       "quorlin-convert: the input is text without a name=value pair, nothing in it looks like cookies: --from "
       "names its format (header, set-cookie, json, netscape, lwp, har or devtools)\n"},
      {{"--to", "json"}, "", 1, "",
       "quorlin-convert: the input is empty, nothing in it looks like cookies: --from names its format (header, "
       "set-cookie, json, netscape, lwp, har or devtools)\n"},
      {{"--from", "list"}, "[{}]", 1, "", "quorlin-convert: no cookie could be read from the input\n"},
      {{"--from", "list"}, R"([{"domain":".a","name":"n","value":"v"}])", 1, "",
       "quorlin-convert: the elements have a lower-case \"domain\", as a cookie extension exports them: read "
       "them with --from json\nquorlin-convert: no cookie could be read from the input\n"},
      {{"--site", "a.test", "--to", "header"}, "a.test\tFALSE\t/\tFALSE\t0\tn\tv", 0, "n=v\n",
       "quorlin-convert: --site is not used for this input, which names its own domains\n"},
      {{"--from", "netscape", "--site", "a.test", "--to", "header"}, "a.test\tFALSE\t/\tFALSE\t0\tn\tv", 0,
       "n=v\n", "quorlin-convert: --site is not used for this input, which names its own domains\n"},
      {{"--from", "json", "--site", "a.test", "--to", "header"}, R"([{"domain":"a.test","name":"n","value":"v"}])",
       0, "n=v\n", "quorlin-convert: --site is not used for this input, which names its own domains\n"},
      {{"--codepage", "1252", "--to", "header", "--from", "header"}, "n=\xE4\xB8\xAD\xE6\x96\x87", 0, "n=??\n",
       "quorlin-convert: 2 characters not in code page 1252 replaced, as the window replaces them\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments, c.input);
    EXPECT_EQ(outcome.status, c.status) << c.input;
    EXPECT_EQ(outcome.out, c.out) << c.input;
    EXPECT_EQ(outcome.err, c.err) << c.input;
  }
}

// Header and Set-Cookie input takes its domain from --site: without one
// only the records (the window's rules) and a Cookie header can be written.
TEST_F(CliTest, SitesAreNeededWhereCookiesTakeTheirDomainFromThem) {
  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{"--to", "netscape"}, "header input needs --site"},
      {{"--from", "set-cookie", "--to", "json"}, "set-cookie input needs --site"},
      {{"--to", "playwright", "--site", "not a site"}, "--site is not a host name, an IP address or a URL"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments, "a=1");
    EXPECT_EQ(outcome.status, 2) << c.says;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  const Outcome shorthand = Run({"header", "--site", "not a site", "--now", kNow, "--codepage", "1252"}, "n=v");
  EXPECT_EQ(shorthand.status, 0);
  EXPECT_NE(shorthand.out.find(R"("domain":".not a site")"), std::string::npos) << shorthand.out;
}

TEST_F(CliTest, PlaywrightToPlaywrightKeepsTheOriginsAndVersionIsTold) {
  const Outcome outcome = Run(
      {"--to", "playwright"},
      R"({"cookies":[{"name":"a","value":"1","domain":"x.test","path":"/","expires":-1,"secure":true,"sameSite":"Strict"}],)"
      R"("origins":[{"origin":"https://x.test","localStorage":[{"name":"k","value":"v"}]}]})");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find(R"("origins":[{"localStorage":[{"value":"v","name":"k"}],"origin":"https:\/\/x.test"}])"),
            std::string::npos)
      << outcome.out;
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quorlin-convert ", 0), 0u) << version.out;
}

// -o FILE is written whole or not at all, readable by its owner only.
TEST_F(CliTest, OutputFileIsWrittenWholeOrNotAtAll) {
  const std::filesystem::path file = dir_ / "cookies.txt";
  std::ofstream(file, std::ios::binary) << "kept";
  const Outcome failed = Run({"--from", "netscape", "-o", file.string()}, "junk");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadFile(file), "kept");
  const Outcome written = Run({"--to", "header", "--output=" + file.string()}, "a=1");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadFile(file), "a=1\n");
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".quorlin-"), std::string::npos) << "left behind";
}

// -o FILE takes any name the command line can carry; a FILE that cannot be
// written fails with the reason, keeps a folder in its place, and leaves
// nothing beside it.
TEST_F(CliTest, OutputFileNamesAnyFileAndSaysWhyItCannotBeWritten) {
  const std::filesystem::path named = dir_ / u8"饼干.txt";
  const std::u8string name = named.u8string();
  const Outcome written = Run({"--to", "header", "-o", std::string(name.begin(), name.end())}, "a=1");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(ReadFile(named), "a=1\n");

  const std::filesystem::path folder = dir_ / "folder";
  std::filesystem::create_directory(folder);
  const struct {
    std::filesystem::path file;
    const char* reason;
  } cases[] = {{folder, "Is a directory"}, {dir_ / "missing" / "cookies.txt", "No such file or directory"}};
  for (const auto& c : cases) {
    const Outcome failed = Run({"--to", "header", "-o", c.file.string()}, "a=1");
    EXPECT_EQ(failed.status, 2) << c.file;
    const std::string told = "quorlin-convert: " + c.file.string() + ": ";
    EXPECT_EQ(failed.err.substr(0, told.size()), told) << failed.err;
#ifndef _WIN32
    EXPECT_EQ(failed.err, told + c.reason + "\n");
#endif
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().u8string().find(u8".quorlin-"), std::u8string::npos) << "left behind";
}
