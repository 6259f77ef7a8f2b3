// What the benchmarks that run us beside peer libraries share: the standard
// benchmark files, and timing each (file, library) pair in processor time, as
// the fastest of several batches. A peer's batches take turns with batches of
// ours, and its row also reports "ours_x", our speed divided by the peer's:
// both sides see the same load of a shared machine, and the fastest batch is
// the one that load disturbed least. Processor time holds steadier than wall
// time.
#pragma once

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <quorlin/jsonobject.h>

namespace peer {

inline const char* const kFiles[] = {"twitter", "citm_catalog", "canada"};

inline std::filesystem::path FilePath(const std::string& name) {
  return std::filesystem::path(QUORLIN_SHARED_DATA) / "bench" / (name + ".json");
}

inline TJsonString Utf16(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

// The file's bytes, read once per name; null when the file is absent.
template <class Input>
const Input* Load(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Input>> cache;
  auto& slot = cache[name];
  if (!slot) {
    std::ifstream file(FilePath(name), std::ios::binary);
    if (!file) return nullptr;
    slot = std::make_unique<Input>(std::string(std::istreambuf_iterator<char>(file), {}));
  }
  return slot.get();
}

// Times one library's work on one input in batches of about kBatchSeconds and
// keeps the fastest time of a single run.
template <class Input, class Work>
class Batches {
 public:
  static constexpr double kBatchSeconds = 0.02;
  static constexpr double kWarmUpSeconds = 0.1;

  // Runs for about kWarmUpSeconds first, which the first runs of a library
  // need to reach their pace (caches, heap, pages); the last of those runs
  // sets the batch size.
  Batches(const Input& input, Work work) : input_(input), work_(work), count_(WarmUp()) {}

  void Run() { best_ = std::min(best_, Time(count_) / static_cast<double>(count_)); }
  double Best() const { return best_; }

 private:
  int64_t WarmUp() const {
    double run = 0;
    for (double spent = 0; spent < kWarmUpSeconds; spent += run) run = Time(1);
    return std::max<int64_t>(1, static_cast<int64_t>(kBatchSeconds / std::max(run, 1e-9)));
  }

  double Time(int64_t count) const {
    const std::clock_t start = std::clock();
    for (int64_t i = 0; i < count; ++i) benchmark::DoNotOptimize(work_(input_));
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  }

  const Input& input_;
  const Work work_;
  const int64_t count_;
  double best_ = std::numeric_limits<double>::infinity();
};

// Runs `work` on the file's Input (which has a `utf8` member and a `ready()`
// test) in kRounds batches, counting the UTF-8 size as the bytes processed. A
// peer's batches (`ours` given) take turns with batches of ours.
template <class Input, class Work>
void Run(benchmark::State& state, const std::string& file, Work work, const Work* ours) {
  constexpr int kRounds = 7;
  const Input* input = Load<Input>(file);
  if (!input || !input->ready()) {
    state.SkipWithError(("cannot read " + FilePath(file).string()).c_str());
    return;
  }
  for (auto _ : state) {
    Batches<Input, Work> batches(*input, work);
    if (ours) {
      Batches<Input, Work> ourBatches(*input, *ours);
      for (int round = 0; round < kRounds; ++round) {
        ourBatches.Run();
        batches.Run();
      }
      state.counters["ours_x"] = batches.Best() / ourBatches.Best();
    } else {
      for (int round = 0; round < kRounds; ++round) batches.Run();
    }
    state.SetIterationTime(batches.Best());
  }
  state.SetBytesProcessed(static_cast<int64_t>(input->utf8.size()));
}

// Registers "<operation>/<file>/<library>" for every file and library; the
// first library is ours, which the others are set against.
template <class Input, class Work>
bool RegisterAll(const char* operation, const std::vector<std::pair<const char*, Work>>& libraries) {
  const Work ours = libraries.front().second;
  for (const char* file : kFiles)
    for (const auto& [library, work] : libraries) {
      const bool isOurs = &library == &libraries.front().first;
      benchmark::RegisterBenchmark(
          (std::string(operation) + "/" + file + "/" + library).c_str(),
          [file = std::string(file), work = work, ours, isOurs](benchmark::State& state) {
            Run<Input>(state, file, work, isOurs ? nullptr : &ours);
          })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  return true;
}

}  // namespace peer
