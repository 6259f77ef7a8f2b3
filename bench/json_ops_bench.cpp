// Speed of Clone and Validate on citm_catalog.json, beside reading the same
// file with JsonFromText in the same run (a clone should cost less than a
// read), and beside the deep copies of nlohmann/json and RapidJSON.
// Throughput counts the UTF-8 file size.
#include <benchmark/benchmark.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <string>

#include <quorlin/jsonobject.h>

namespace {

// The top level of the catalogue, with the performance records described in
// full: 243 records, about 50,000 values checked.
const char16_t kCatalogueRules[] = uR"({
  type: "map",
  mapping: {
    areaNames: {type: "any"}, audienceSubCategoryNames: {type: "any"}, blockNames: {type: "any"},
    events: {type: "any"}, seatCategoryNames: {type: "any"}, subTopicNames: {type: "any"},
    subjectNames: {type: "any"}, topicNames: {type: "any"}, topicSubTopics: {type: "any"},
    venueNames: {type: "any"},
    performances: {type: "seq", sequence: {type: "map", mapping: {
      eventId: {type: "int"}, id: {type: "int", unique: true}, start: {type: "int", range: {min: 0}},
      logo: {type: "any"}, name: {type: "any"}, seatMapImage: {type: "any"},
      venueCode: {type: "str", length: {min: 1}},
      prices: {type: "seq", sequence: {type: "map", mapping: {
        amount: {type: "int"}, audienceSubCategoryId: {type: "int"}, seatCategoryId: {type: "int"}}}},
      seatCategories: {type: "seq", sequence: {type: "map", mapping: {
        seatCategoryId: {type: "int"},
        areas: {type: "seq", sequence: {type: "map", mapping: {
          areaId: {type: "int"}, blockIds: {type: "seq", sequence: {type: "int"}}}}}}}}
    }}}
  }
})";

// The same file in each form the benchmarks need, made once. It holds the UTF-8 bytes for
// throughput and nlohmann, UTF-16 text for our reader, our tree and its rules, and both peers'
// documents.
struct Input {
  std::string utf8;
  TJsonString utf16;
  IJsonObject tree;
  IJsonObject rules;
  nlohmann::json nlohmann;
  rapidjson::Document rapid;
};

// The file read and parsed once; null (and the benchmark skipped) when the
// shared data folder is absent.
const Input* Catalogue(benchmark::State& state) {
  // Built on the first call only and shared by every benchmark; a missing file leaves it null for
  // every later call too.
  static const std::unique_ptr<Input> input = []() -> std::unique_ptr<Input> {
    std::ifstream file(std::filesystem::path(QUORLIN_SHARED_DATA) / "bench" / "citm_catalog.json",
                       std::ios::binary);
    if (!file) return nullptr;
    auto in = std::make_unique<Input>();
    // Read whole in binary mode, so the byte count equals the file size.
    in->utf8.assign(std::istreambuf_iterator<char>(file), {});
    // Converted through QString; this UTF-16 text is what BM_Read parses on every iteration.
    in->utf16 = QString::fromUtf8(in->utf8.data(), static_cast<qsizetype>(in->utf8.size())).toStdU16String();
    in->tree = JsonFromText(in->utf16);
    // The rules text uses unquoted member names. If JsonFromText does not accept it, rules stays
    // null and every benchmark skips at the check below.
    in->rules = JsonFromText(kCatalogueRules);
    // nlohmann's parse throws on a malformed file, and the exception escapes this first call.
    in->nlohmann = nlohmann::json::parse(in->utf8);
    in->rapid.Parse(in->utf8.c_str());
    return in;
  }();
  if (!input) {
    state.SkipWithError("citm_catalog.json not found under QUORLIN_SHARED_DATA/bench");
    return nullptr;
  }
  // Checked on every call, so no benchmark times a tree that did not read or that fails the rules.
  if (!input->tree || !input->rules || !input->tree->Validate(input->rules)) {
    state.SkipWithError("citm_catalog.json did not read, or does not validate");
    return nullptr;
  }
  return input.get();
}

void Throughput(benchmark::State& state, const Input& input) {
  // Every benchmark counts the UTF-8 size, so bytes per second compare across ours and both peers
  // even though ours reads UTF-16.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.utf8.size()));
}

void BM_Read(benchmark::State& state) {
  const Input* input = Catalogue(state);
  if (!input) return;
  for (auto _ : state) benchmark::DoNotOptimize(JsonFromText(input->utf16));
  Throughput(state, *input);
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_Clone(benchmark::State& state) {
  const Input* input = Catalogue(state);
  if (!input) return;
  // Each clone is a temporary destroyed within the iteration, so its release is timed as well.
  for (auto _ : state) benchmark::DoNotOptimize(input->tree->Clone());
  Throughput(state, *input);
}
BENCHMARK(BM_Clone)->Unit(benchmark::kMillisecond);

void BM_Validate(benchmark::State& state) {
  const Input* input = Catalogue(state);
  if (!input) return;
  // The result is the same every time, since Catalogue has already checked that the tree passes.
  for (auto _ : state) benchmark::DoNotOptimize(input->tree->Validate(input->rules));
  Throughput(state, *input);
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);

void BM_CopyNlohmann(benchmark::State& state) {
  const Input* input = Catalogue(state);
  if (!input) return;
  for (auto _ : state) {
    // Copy construction makes a deep copy; its destruction at the end of the loop body is timed
    // too.
    nlohmann::json copy = input->nlohmann;
    benchmark::DoNotOptimize(copy);
  }
  Throughput(state, *input);
}
BENCHMARK(BM_CopyNlohmann)->Unit(benchmark::kMillisecond);

void BM_CopyRapidJson(benchmark::State& state) {
  const Input* input = Catalogue(state);
  if (!input) return;
  for (auto _ : state) {
    rapidjson::Document copy;
    // Every value is placed in the copy's own allocator, so the copy shares no memory with the
    // source.
    copy.CopyFrom(input->rapid, copy.GetAllocator());
    benchmark::DoNotOptimize(copy);
  }
  Throughput(state, *input);
}
BENCHMARK(BM_CopyRapidJson)->Unit(benchmark::kMillisecond);

}  // namespace
