// Member access by plain name (GetO and PutS, each a run of the reader in
// path mode) on objects of 11 and of 100,000 members, beside find and
// insert_or_assign of the same names in a std::map<std::u16string,
// IJsonObject>. Each of our benchmarks reports "x_map": its time per
// operation divided by the map's, from the same run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "jsonobject.h"

namespace {

// The eleven names of a cookie record, or `count` generated names.
std::vector<std::u16string> Names(int count) {
  if (count == 11)
    return {u"domain", u"expirationDate", u"hostOnly", u"httpOnly", u"name", u"path",
            u"sameSite", u"secure", u"session", u"source_scheme", u"value"};
  std::vector<std::u16string> names;
  for (int i = 0; i < count; ++i) {
    const std::string name = "member" + std::to_string(i * 7919 % count);
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

struct Fixture {
  std::vector<std::u16string> names;
  IJsonObject object{new TJsonObject(stObject)};
  std::map<std::u16string, IJsonObject> map;
  explicit Fixture(int count) : names(Names(count)) {
    for (const auto& name : names) {
      object->PutS(name, u"v");
      map.emplace(name, IJsonObject(new TJsonObject(TJsonString(u"v"))));
    }
  }
};

Fixture& FixtureOf(int count) {
  static std::map<int, Fixture> fixtures;
  return fixtures.try_emplace(count, count).first->second;
}

// Seconds of processor time per operation of each (case, library).
std::map<std::string, double>& Times() {
  static std::map<std::string, double> times;
  return times;
}

template <class Operation>
void Run(benchmark::State& state, const std::string& key, bool ours, Operation operation) {
  Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
  const size_t count = fixture.names.size();
  size_t i = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    operation(fixture, fixture.names[i]);
    if (++i == count) i = 0;
  }
  const double seconds =
      static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
  const std::string mapKey = key + "/" + std::to_string(count);
  if (!ours) Times()[mapKey] = seconds;
  if (ours && Times().count(mapKey)) state.counters["x_map"] = seconds / Times()[mapKey];
}

// The map runs first so that ours can report the ratio.
void MapFind(benchmark::State& state) {
  Run(state, "get", false, [](Fixture& f, const std::u16string& name) {
    benchmark::DoNotOptimize(f.map.find(name));
  });
}
void OursGetO(benchmark::State& state) {
  Run(state, "get", true, [](Fixture& f, const std::u16string& name) {
    benchmark::DoNotOptimize(f.object->GetO(name));
  });
}
void MapInsert(benchmark::State& state) {
  Run(state, "put", false, [](Fixture& f, const std::u16string& name) {
    f.map.insert_or_assign(name, IJsonObject(new TJsonObject(TJsonString(u"v"))));
  });
}
void OursPutS(benchmark::State& state) {
  Run(state, "put", true, [](Fixture& f, const std::u16string& name) { f.object->PutS(name, u"v"); });
}

BENCHMARK(MapFind)->Arg(11)->Arg(100000);
BENCHMARK(OursGetO)->Arg(11)->Arg(100000);
BENCHMARK(MapInsert)->Arg(11)->Arg(100000);
BENCHMARK(OursPutS)->Arg(11)->Arg(100000);

}  // namespace
