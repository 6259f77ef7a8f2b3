// Member access by name on objects of 11 and of 100,000 members, beside find
// and insert_or_assign of the same names in a std::map<std::u16string,
// IJsonObject>: GetO and PutS by plain name (done directly on the member
// table), and GetO of the same names behind a leading space, which the reader
// evaluates in path mode. Ours and the map run in alternating batches over the
// same names, so that both see the same load on a shared machine; each row
// reports both times per operation and "x_map", ours divided by the map's.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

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
  std::vector<std::u16string> spacedNames;  // " name": the reader's way to the same member
  IJsonObject object{new TJsonObject(stObject)};
  std::map<std::u16string, IJsonObject> map;
  explicit Fixture(int count) : names(Names(count)) {
    for (const auto& name : names) {
      spacedNames.push_back(u" " + name);
      object->PutS(name, u"v");
      map.emplace(name, IJsonObject(new TJsonObject(TJsonString(u"v"))));
    }
  }
};

Fixture& FixtureOf(int64_t count) {
  static std::map<int64_t, Fixture> fixtures;
  return fixtures.try_emplace(count, static_cast<int>(count)).first->second;
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr size_t kBatch = 512;  // long enough that reading the clock costs little

// Each iteration runs one batch of `ours` and one of `onMap` over the next
// kBatch names, each batch timed in the thread's processor time.
template <class Ours, class OnMap>
void Compare(benchmark::State& state, bool spaced, Ours ours, OnMap onMap) {
  Fixture& f = FixtureOf(state.range(0));
  const std::vector<std::u16string>& paths = spaced ? f.spacedNames : f.names;
  const size_t count = f.names.size();
  double oursSeconds = 0, mapSeconds = 0;
  size_t next = 0;
  for (auto _ : state) {
    const size_t first = next;
    double start = ThreadSeconds();
    for (size_t k = 0, i = first; k < kBatch; ++k, i = i + 1 == count ? 0 : i + 1)
      ours(*f.object, paths[i]);
    double end = ThreadSeconds();
    oursSeconds += end - start;
    start = end;
    for (size_t k = 0, i = first; k < kBatch; ++k, i = i + 1 == count ? 0 : i + 1)
      onMap(f.map, f.names[i]);
    end = ThreadSeconds();
    mapSeconds += end - start;
    next = (first + kBatch) % count;
  }
  const double operations = static_cast<double>(state.iterations() * kBatch);
  state.counters["ours_ns"] = oursSeconds / operations * 1e9;
  state.counters["map_ns"] = mapSeconds / operations * 1e9;
  state.counters["x_map"] = oursSeconds / mapSeconds;
}

using Map = std::map<std::u16string, IJsonObject>;

void MapFind(Map& map, const std::u16string& name) { benchmark::DoNotOptimize(map.find(name)); }

void MapInsert(Map& map, const std::u16string& name) {
  map.insert_or_assign(name, IJsonObject(new TJsonObject(TJsonString(u"v"))));
}

void GetO(TJsonObject& object, const std::u16string& path) {
  benchmark::DoNotOptimize(object.GetO(path));
}

void GetOByName(benchmark::State& state) { Compare(state, false, GetO, MapFind); }
void GetOThroughReader(benchmark::State& state) { Compare(state, true, GetO, MapFind); }
void PutSByName(benchmark::State& state) {
  Compare(
      state, false, [](TJsonObject& object, const std::u16string& path) { object.PutS(path, u"v"); },
      MapInsert);
}

BENCHMARK(GetOByName)->Arg(11)->Arg(100000);
BENCHMARK(GetOThroughReader)->Arg(11)->Arg(100000);
BENCHMARK(PutSByName)->Arg(11)->Arg(100000);

}  // namespace
