// Reading speed of JsonFromText on the shared benchmark files, beside
// RapidJSON (the same UTF-16 text, UTF-16 document), nlohmann/json and Qt's
// QJsonDocument (both on the UTF-8 file). Throughput counts the UTF-8 file
// size; every peer benchmark also reports "ours_x", our speed divided by the
// peer's, from the same run. Then how reading and writing scale from a 5 MB
// to a 50 MB document, and how 100 MB of hostile text ends.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <string>
#include <utility>

#include "jsonobject.h"

namespace {

const char* const kFiles[] = {"twitter", "citm_catalog", "canada"};

std::filesystem::path FilePath(const std::string& name) {
  return std::filesystem::path(QUORLIN_SHARED_DATA) / "bench" / (name + ".json");
}

struct Input {
  std::string utf8;
  QByteArray qtBytes;
  TJsonString utf16;
};

const Input* Load(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Input>> cache;
  auto& slot = cache[name];
  if (!slot) {
    std::ifstream file(FilePath(name), std::ios::binary);
    if (!file) return nullptr;
    slot = std::make_unique<Input>();
    slot->utf8.assign(std::istreambuf_iterator<char>(file), {});
    slot->qtBytes = QByteArray::fromStdString(slot->utf8);
    slot->utf16 = QString::fromUtf8(slot->qtBytes).toStdU16String();
  }
  return slot.get();
}

// Bytes of input per second of processor time of each (file, library), for
// the ratios: processor time holds steadier than wall time on a shared machine.
std::map<std::pair<std::string, std::string>, double>& Rates() {
  static std::map<std::pair<std::string, std::string>, double> rates;
  return rates;
}

template <class Read>
void Run(benchmark::State& state, const std::string& file, const std::string& library, Read read) {
  const Input* input = Load(file);
  if (!input) {
    state.SkipWithError(("no " + FilePath(file).string()).c_str());
    return;
  }
  const std::clock_t start = std::clock();
  for (auto _ : state) benchmark::DoNotOptimize(read(*input));
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double bytes = static_cast<double>(state.iterations()) * input->utf8.size();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  const double rate = bytes / seconds;
  Rates()[{file, library}] = rate;
  if (library != "ours" && Rates().count({file, "ours"}))
    state.counters["ours_x"] = Rates()[{file, "ours"}] / rate;
}

bool ReadOurs(const Input& in) { return static_cast<bool>(JsonFromText(in.utf16)); }

bool ReadRapid(const Input& in) {
  rapidjson::GenericDocument<rapidjson::UTF16<char16_t>> document;
  document.Parse(in.utf16.c_str());
  return !document.HasParseError();
}

bool ReadNlohmann(const Input& in) { return !nlohmann::json::parse(in.utf8).is_discarded(); }

bool ReadQt(const Input& in) { return !QJsonDocument::fromJson(in.qtBytes).isNull(); }

// A generated document of about `megabytes` MB: an array of small records.
const TJsonString& Generated(int megabytes) {
  static std::map<int, TJsonString> cache;
  TJsonString& text = cache[megabytes];
  if (text.empty()) {
    text = u"[";
    for (int i = 0; text.size() < static_cast<size_t>(megabytes) << 20; ++i) {
      const std::string record =
          (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"name\":\"item " +
          std::to_string(i) + "\",\"price\":12.5,\"ratio\":0.123456789,\"ok\":true," +
          "\"tags\":[\"a\",\"b\\n\"],\"nested\":{\"x\":" + std::to_string(i * 7) + ",\"y\":null}}";
      text.append(record.begin(), record.end());
    }
    text += u"]";
  }
  return text;
}

// Read and written back; the 50 MB case reports its time as a multiple of
// the 5 MB case ("x_of_5MB", about 10 when both scale linearly).
void ReadWriteScaling(benchmark::State& state) {
  static double secondsOf5MB = 0;
  const int megabytes = static_cast<int>(state.range(0));
  const TJsonString& text = Generated(megabytes);
  const std::clock_t start = std::clock();
  for (auto _ : state) benchmark::DoNotOptimize(JsonFromText(text)->AsJSon(false, true, false));
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC /
                         static_cast<double>(state.iterations());
  if (megabytes == 5) secondsOf5MB = seconds;
  if (megabytes != 5 && secondsOf5MB > 0) state.counters["x_of_5MB"] = seconds / secondsOf5MB;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadWriteScaling)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

// 100 MB of '[' stops at the nesting limit; a 100 MB string is read whole.
void Hostile100MB(benchmark::State& state) {
  const bool brackets = state.range(0) == 0;
  TJsonString text(100u << 20, brackets ? u'[' : u'x');
  if (!brackets) text.front() = text.back() = u'"';
  for (auto _ : state) benchmark::DoNotOptimize(JsonFromText(text));
}
BENCHMARK(Hostile100MB)->ArgName("string")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ours first for each file, so the peers can report the ratio.
const bool kRegistered = [] {
  const std::pair<const char*, bool (*)(const Input&)> libraries[] = {
      {"ours", ReadOurs}, {"rapidjson", ReadRapid}, {"nlohmann", ReadNlohmann}, {"qt", ReadQt}};
  for (const char* file : kFiles)
    for (const auto& [library, read] : libraries)
      benchmark::RegisterBenchmark(
          ("read/" + std::string(file) + "/" + library).c_str(),
          [file = std::string(file), library = std::string(library), read = read](
              benchmark::State& state) { Run(state, file, library, read); })
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
