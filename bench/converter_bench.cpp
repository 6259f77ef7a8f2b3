// The window's two conversions on 10, 1,000 and 100,000 cookies: header
// text, and the equivalent JSON cookie list. After the runs it tells whether
// the time grows linearly (100,000 cookies within 150 times 1,000) and
// whether 100,000 cookies convert in under a second. Then every reader and
// every writer on its own, on 100,000 and 1,000,000 cookies: a reader reads
// its format's text (made by that format's writer) to the end, a writer
// writes the cookies into a sink that only counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ansicodepage.h"
#include "cookie_texts.h"
#include "cookieheader.h"
#include "cookielist.h"
#include "formats/formats.h"

namespace {

// A fixed instant, so every run converts against the same time and the outputs do not vary between
// runs.
const FixedClock kClock({2024, 2, 29, 10, 20, 30, 789});

void Header(benchmark::State& state) {
  // Code page 1252 is used in every run, so the results do not depend on the machine's ANSI code
  // page.
  const auto codePage = OpenCodePage(1252);
  // The input is built before the loop; only the conversion is timed.
  const std::u16string text = HeaderText(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertCookieHeader(text, u"example.com", kClock, *codePage));
  // Items are cookies, so the report shows cookies per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void List(benchmark::State& state) {
  const auto codePage = OpenCodePage(1252);
  const std::u16string text = ListText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertCookieList(text, kClock, *codePage));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// These produce names such as "Header/1000" and "Header/100000", which main looks up afterwards.
BENCHMARK(Header)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(List)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Discards every report, so the timing does not include collecting messages.
class IgnoredProblems : public Problems {
 public:
  void Report(std::u16string_view) override {}
};

// Adds up the UTF-16 units written and keeps no text, so a writer is timed without any string
// growth.
class CountingSink : public TextSink {
 public:
  void Write(std::u16string_view text) override { length += text.size(); }
  size_t length = 0;
};

// Cookies as a browser holds them: every attribute set, values of a
// session id's length.
std::vector<Cookie> Cookies(int64_t count) {
  // Attributes cycle with i. For i = 0 the cookie is host-only on "example.com", not secure,
  // HTTP-only, with SameSite value 0 and marked as a session cookie. For i = 1 it is on
  // ".example.com", secure, not HTTP-only, with SameSite value 1. Names and values match
  // HeaderText's for the same i.
  std::vector<Cookie> cookies(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    Cookie& cookie = cookies[static_cast<size_t>(i)];
    cookie.name = u"session_" + Number(i);
    cookie.value = u"8f3a2c" + Number(i * 7919);
    cookie.domain = i % 3 ? u".example.com" : u"example.com";
    cookie.hostOnly = i % 3 == 0;
    cookie.secure = i % 2;
    cookie.httpOnly = i % 5 == 0;
    cookie.sameSite = static_cast<SameSite>(i % 4);
    cookie.session = i % 7 == 0;
    // Expiry grows by one second per cookie, so no two cookies share it.
    cookie.expiry = 1740738030 + static_cast<double>(i);
  }
  return cookies;
}

// Finish is called before the sink's text is taken.
std::u16string Written(OutputFormat format, const std::vector<Cookie>& cookies) {
  IgnoredProblems problems;
  StringSink sink;
  const auto writer = OpenWriter(format, sink, kClock, problems);
  for (const Cookie& cookie : cookies) writer->Write(cookie);
  writer->Finish();
  return sink.Text();
}

// Every line carries the same attribute set; only the name and value differ.
std::u16string SetCookieText(const std::vector<Cookie>& cookies) {
  std::u16string text;
  for (const Cookie& cookie : cookies)
    text += u"Set-Cookie: " + cookie.name + u"=" + cookie.value +
            u"; Domain=example.com; Path=/; Max-Age=31536000; Secure; HttpOnly; SameSite=Lax\n";
  return text;
}

// The input text of `format` for `count` cookies.
std::u16string InputText(InputFormat format, int64_t count) {
  const std::vector<Cookie> cookies = Cookies(count);
  switch (format) {
    case InputFormat::header: return Written(OutputFormat::header, cookies);
    // The list input comes from ListText, not from a writer.
    case InputFormat::list: return ListText(count);
    case InputFormat::json: return Written(OutputFormat::json, cookies);
    case InputFormat::netscape: return Written(OutputFormat::netscape, cookies);
    case InputFormat::setCookie: return SetCookieText(cookies);
    // Any other format yields empty text, and Read then reports that not every cookie was read.
    default: return {};
  }
}

void Read(benchmark::State& state, InputFormat format) {
  const std::u16string text = InputText(format, state.range(0));
  IgnoredProblems problems;
  for (auto _ : state) {
    // A new reader is opened each iteration, since Next consumes the text; opening it is timed
    // too.
    const auto reader =
        OpenReader(format, text, {u"https://example.com/", kClock, problems});
    int64_t read = 0;
    for (Cookie cookie; reader->Next(cookie);) ++read;
    // Reading fewer or more cookies than were made marks the run as failed, and RecordingReporter
    // then ignores it.
    if (read != state.range(0)) state.SkipWithError("not every cookie was read");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Write(benchmark::State& state, OutputFormat format) {
  const std::vector<Cookie> cookies = Cookies(state.range(0));
  IgnoredProblems problems;
  for (auto _ : state) {
    CountingSink sink;
    // A new sink each iteration, so the lengths do not carry over.
    const auto writer = OpenWriter(format, sink, kClock, problems);
    for (const Cookie& cookie : cookies) writer->Write(cookie);
    writer->Finish();
    benchmark::DoNotOptimize(sink.length);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(Read, header, InputFormat::header)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, list, InputFormat::list)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, json, InputFormat::json)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, netscape, InputFormat::netscape)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, set_cookie, InputFormat::setCookie)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, records, OutputFormat::records)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, json, OutputFormat::json)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, netscape, OutputFormat::netscape)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, header, OutputFormat::header)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, playwright, OutputFormat::playwright)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each run's CPU time per iteration, in seconds:
// on a shared machine the wall-clock time also counts the other processes.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps only iteration rows that ran without error; mean, median and other aggregate rows are
  // skipped. GetAdjustedCPUTime is in the run's unit, so 12 in milliseconds divided by 1,000 gives
  // 0.012 s.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.benchmark_name()] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  // Keyed by benchmark name, such as "List/100000".
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"Header", "List"}) {
    const std::string base = name;
    // A filter or a failed run can leave out either size; that name is then skipped.
    if (!reporter.seconds.count(base + "/1000") || !reporter.seconds.count(base + "/100000")) continue;
    const double thousand = reporter.seconds[base + "/1000"];
    const double hundredThousand = reporter.seconds[base + "/100000"];
    // Linear growth would give 100, and up to 150 is accepted. For 2 ms and 250 ms the ratio is
    // 125, which prints as linear.
    const double ratio = hundredThousand / thousand;
    std::printf("%-6s 100,000 / 1,000 cookies: %.1fx (%s); 100,000 cookies in %.3f s CPU (%s)\n", name,
                ratio, ratio <= 150 ? "linear" : "NOT linear", hundredThousand,
                hundredThousand < 1.0 ? "under a second" : "OVER a second");
  }
  benchmark::Shutdown();
}
