// Member table and array against their standard peers, on the same names in
// the same run: putting N distinct names (table vs std::map insert), walking
// them, looking each one up by name, and appending N elements (TJsonArray::Add
// vs std::vector::push_back). Time per item shows whether put and lookup grow
// as log N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

using Map = std::map<std::u16string, IJsonObject>;

// Names of the kind objects carry, a word and a number, shuffled: sorted or
// numbered input would favour std::map, whose order follows the text.
const std::vector<std::u16string>& Names(size_t n) {
  static std::map<size_t, std::vector<std::u16string>> cache;
  auto& names = cache[n];
  if (names.empty()) {
    for (size_t i = 0; i < n; ++i) {
      const std::string ascii = "field_" + std::to_string(i);
      names.emplace_back(ascii.begin(), ascii.end());
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(12345));
  }
  return names;
}

const IJsonObject& Shared() {
  static const IJsonObject value(new TJsonObject(int64_t{1}));
  return value;
}

void FillTable(TJsonTableString& table, const std::vector<std::u16string>& names) {
  for (const auto& name : names) table.PutO(name, Shared());
}

void FillMap(Map& map, const std::vector<std::u16string>& names) {
  for (const auto& name : names) map.insert_or_assign(name, Shared());
}

void PerItem(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_TablePut(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  for (auto _ : state) {
    TJsonTableString table;
    FillTable(table, names);
    benchmark::DoNotOptimize(table.count());
  }
  PerItem(state);
}

void BM_MapInsert(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  for (auto _ : state) {
    Map map;
    FillMap(map, names);
    benchmark::DoNotOptimize(map.size());
  }
  PerItem(state);
}

void BM_TableWalk(benchmark::State& state) {
  TJsonTableString table;
  FillTable(table, Names(state.range(0)));
  for (auto _ : state) {
    for (TJsonAvlIterator it(table); it.MoveNext();) benchmark::DoNotOptimize(it.Current()->Ptr());
  }
  PerItem(state);
}

void BM_MapWalk(benchmark::State& state) {
  Map map;
  FillMap(map, Names(state.range(0)));
  for (auto _ : state) {
    for (const auto& member : map) benchmark::DoNotOptimize(member.second.get());
  }
  PerItem(state);
}

void BM_TableLookup(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  TJsonTableString table;
  FillTable(table, names);
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(table.FindEntry(name, {stEQual}));
  }
  PerItem(state);
}

void BM_MapFind(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  Map map;
  FillMap(map, names);
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(map.find(name));
  }
  PerItem(state);
}

void BM_ArrayAdd(benchmark::State& state) {
  const auto n = state.range(0);
  for (auto _ : state) {
    IJsonObject value(new TJsonObject(stArray));
    TJsonArray& array = *value->AsArray();
    for (int64_t i = 0; i < n; ++i) array.Add(Shared());
    benchmark::DoNotOptimize(array.Length());
  }
  PerItem(state);
}

void BM_VectorPushBack(benchmark::State& state) {
  const auto n = state.range(0);
  for (auto _ : state) {
    std::vector<IJsonObject> vector;
    for (int64_t i = 0; i < n; ++i) vector.push_back(Shared());
    benchmark::DoNotOptimize(vector.size());
  }
  PerItem(state);
}

#define SIZES ->Arg(10)->Arg(1000)->Arg(100000)->Complexity()
BENCHMARK(BM_TablePut) SIZES;
BENCHMARK(BM_MapInsert) SIZES;
BENCHMARK(BM_TableWalk) SIZES;
BENCHMARK(BM_MapWalk) SIZES;
BENCHMARK(BM_TableLookup) SIZES;
BENCHMARK(BM_MapFind) SIZES;
BENCHMARK(BM_ArrayAdd) SIZES;
BENCHMARK(BM_VectorPushBack) SIZES;

}  // namespace
