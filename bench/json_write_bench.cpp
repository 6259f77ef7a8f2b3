// Writing speed of compact, fully escaped JSON text (AsJSon(false, true,
// false)) on the shared benchmark files, beside RapidJSON (UTF-16 source,
// ASCII target), nlohmann/json (dump with ensure_ascii) and Qt's QJsonDocument
// (compact). Throughput counts the UTF-8 file size; every peer benchmark also
// reports "ours_x", our speed divided by the peer's, from the same run.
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
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <utility>

#include "jsonobject.h"

namespace {

const char* const kFiles[] = {"twitter", "citm_catalog", "canada"};

std::filesystem::path FilePath(const std::string& name) {
  return std::filesystem::path(QUORLIN_SHARED_DATA) / "bench" / (name + ".json");
}

TJsonString Utf16(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

// One file, parsed once by every library.
struct Input {
  std::string utf8;
  TJsonString utf16;
  IJsonObject ours;
  rapidjson::GenericDocument<rapidjson::UTF16<char16_t>> rapid;
  nlohmann::json nlohmann;
  QJsonDocument qt;
};

const Input* Load(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Input>> cache;
  auto& slot = cache[name];
  if (!slot) {
    std::ifstream file(FilePath(name), std::ios::binary);
    if (!file) return nullptr;
    slot = std::make_unique<Input>();
    slot->utf8.assign(std::istreambuf_iterator<char>(file), {});
    slot->utf16 = Utf16(slot->utf8);
    slot->nlohmann = nlohmann::json::parse(slot->utf8);
    slot->ours = JsonFromText(slot->utf16);
    slot->rapid.Parse(slot->utf16.c_str());
    slot->qt = QJsonDocument::fromJson(QByteArray::fromStdString(slot->utf8));
  }
  return slot.get();
}

// Bytes of input per second of each (file, library), for the ratios.
std::map<std::pair<std::string, std::string>, double>& Rates() {
  static std::map<std::pair<std::string, std::string>, double> rates;
  return rates;
}

template <class Write>
void Run(benchmark::State& state, const std::string& file, const std::string& library,
         Write write) {
  const Input* input = Load(file);
  if (!input) {
    state.SkipWithError(("no " + FilePath(file).string()).c_str());
    return;
  }
  if (!input->ours || input->rapid.HasParseError()) {
    state.SkipWithError(("unreadable " + FilePath(file).string()).c_str());
    return;
  }
  // Processor time, as the benchmark's own CPU column: the machine is shared.
  const std::clock_t start = std::clock();
  for (auto _ : state) benchmark::DoNotOptimize(write(*input));
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double bytes = static_cast<double>(state.iterations()) * input->utf8.size();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  const double rate = bytes / seconds;
  Rates()[{file, library}] = rate;
  if (library != "ours" && Rates().count({file, "ours"}))
    state.counters["ours_x"] = Rates()[{file, "ours"}] / rate;
}

size_t WriteOurs(const Input& in) { return in.ours->AsJSon(false, true, false).size(); }

size_t WriteRapid(const Input& in) {
  using Buffer = rapidjson::GenericStringBuffer<rapidjson::ASCII<>>;
  Buffer buffer;
  rapidjson::Writer<Buffer, rapidjson::UTF16<char16_t>, rapidjson::ASCII<>> writer(buffer);
  in.rapid.Accept(writer);
  return buffer.GetSize();
}

size_t WriteNlohmann(const Input& in) { return in.nlohmann.dump(-1, ' ', true).size(); }

size_t WriteQt(const Input& in) {
  return static_cast<size_t>(in.qt.toJson(QJsonDocument::Compact).size());
}

// Ours first for each file, so the peers can report the ratio.
const bool kRegistered = [] {
  const std::pair<const char*, size_t (*)(const Input&)> libraries[] = {
      {"ours", WriteOurs}, {"rapidjson", WriteRapid}, {"nlohmann", WriteNlohmann}, {"qt", WriteQt}};
  for (const char* file : kFiles)
    for (const auto& [library, write] : libraries)
      benchmark::RegisterBenchmark(
          ("write/" + std::string(file) + "/" + library).c_str(),
          [file = std::string(file), library = std::string(library), write = write](
              benchmark::State& state) { Run(state, file, library, write); })
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
