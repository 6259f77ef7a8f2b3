// What the benchmarks that run us beside peer libraries share: the standard
// benchmark files, and timing each (file, library) pair in processor time so
// that every peer's row also reports "ours_x", our speed divided by the
// peer's, from the same run. Processor time holds steadier than wall time on
// a shared machine.
#pragma once

#include <benchmark/benchmark.h>

#include <QString>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Runs `work` on the file's Input (which has a `utf8` member and a `ready()`
// test), counting the UTF-8 size as the bytes processed.
template <class Input, class Work>
void Run(benchmark::State& state, const std::string& file, const std::string& library, Work work) {
  static std::map<std::pair<std::string, std::string>, double> rates;
  const Input* input = Load<Input>(file);
  if (!input || !input->ready()) {
    state.SkipWithError(("cannot read " + FilePath(file).string()).c_str());
    return;
  }
  const std::clock_t start = std::clock();
  for (auto _ : state) benchmark::DoNotOptimize(work(*input));
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double bytes = static_cast<double>(state.iterations()) * input->utf8.size();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  const double rate = bytes / seconds;
  rates[{file, library}] = rate;
  if (library != "ours" && rates.count({file, "ours"}))
    state.counters["ours_x"] = rates[{file, "ours"}] / rate;
}

// Registers "<operation>/<file>/<library>" for every file and library, ours
// first for each file so that the peers can report the ratio.
template <class Input, class Work>
bool RegisterAll(const char* operation, const std::vector<std::pair<const char*, Work>>& libraries) {
  for (const char* file : kFiles)
    for (const auto& [library, work] : libraries)
      benchmark::RegisterBenchmark(
          (std::string(operation) + "/" + file + "/" + library).c_str(),
          [file = std::string(file), library = std::string(library), work = work](
              benchmark::State& state) { Run<Input>(state, file, library, work); })
          ->Unit(benchmark::kMillisecond);
  return true;
}

}  // namespace peer
