// Both conversions on 10, 1,000 and 100,000 cookies: header text, and the
// equivalent JSON cookie list. After the runs it tells whether the time grows
// linearly (100,000 cookies within 150 times 1,000) and whether 100,000
// cookies convert in under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "cookie_texts.h"
#include "platform/ansicodepage.h"
#include "converter/cookieheader.h"
#include "converter/cookielist.h"

namespace {

const FixedClock kClock({2024, 2, 29, 10, 20, 30, 789});

void Header(benchmark::State& state) {
  const auto codePage = OpenCodePage(1252);
  const std::u16string text = HeaderText(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertCookieHeader(text, u"example.com", kClock, *codePage));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void List(benchmark::State& state) {
  const auto codePage = OpenCodePage(1252);
  const std::u16string text = ListText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertCookieList(text, kClock, *codePage));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Header)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(List)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each run's CPU time per iteration, in seconds:
// on a shared machine the wall-clock time also counts the other processes.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.benchmark_name()] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"Header", "List"}) {
    const std::string base = name;
    if (!reporter.seconds.count(base + "/1000") || !reporter.seconds.count(base + "/100000")) continue;
    const double thousand = reporter.seconds[base + "/1000"];
    const double hundredThousand = reporter.seconds[base + "/100000"];
    const double ratio = hundredThousand / thousand;
    std::printf("%-6s 100,000 / 1,000 cookies: %.1fx (%s); 100,000 cookies in %.3f s CPU (%s)\n", name,
                ratio, ratio <= 150 ? "linear" : "NOT linear", hundredThousand,
                hundredThousand < 1.0 ? "under a second" : "OVER a second");
  }
  benchmark::Shutdown();
}
