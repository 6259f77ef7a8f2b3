// Reading speed of JsonFromText on the shared benchmark files, beside
// RapidJSON (the same UTF-16 text, UTF-16 document; by default and with full
// precision), nlohmann/json and Qt's QJsonDocument (both on the UTF-8 file);
// and of JsonFromUtf8 beside RapidJSON's UTF-8 document on the UTF-8 file
// and beside JsonFromText on the same document's UTF-16 text ("ours_utf16").
// Throughput counts the UTF-8 file size; every peer benchmark also reports "ours_x", our speed divided by the
// peer's, from the same run. Then how reading and writing scale from a 5 MB
// to a 50 MB document, and how 100 MB of hostile text ends.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <string>
#include <utility>

#include <quorlin/jsonobject.h>
#include "peer_files.h"

namespace {

struct Input {
  explicit Input(std::string bytes)
      : utf8(std::move(bytes)), qtBytes(QByteArray::fromStdString(utf8)), utf16(peer::Utf16(utf8)) {}
  bool ready() const { return true; }
  std::string utf8;
  QByteArray qtBytes;
  TJsonString utf16;
};

bool ReadOurs(const Input& in) { return static_cast<bool>(JsonFromText(in.utf16)); }

// RapidJSON's default reading rounds some doubles off by a unit; with the
// full-precision flag its doubles are exact, as ours are.
template <unsigned kFlags>
bool ReadRapid(const Input& in) {
  rapidjson::GenericDocument<rapidjson::UTF16<char16_t>> document;
  document.Parse<kFlags>(in.utf16.c_str());
  return !document.HasParseError();
}

bool ReadUtf8Ours(const Input& in) { return static_cast<bool>(JsonFromUtf8(in.utf8)); }

template <unsigned kFlags>
bool ReadUtf8Rapid(const Input& in) {
  rapidjson::Document document;
  document.Parse<kFlags>(in.utf8.c_str());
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

const bool kRegistered = peer::RegisterAll<Input, bool (*)(const Input&)>(
    "read", {{"ours", ReadOurs}, {"rapidjson", ReadRapid<rapidjson::kParseDefaultFlags>},
             {"rapidjson_full", ReadRapid<rapidjson::kParseFullPrecisionFlag>},
               {"nlohmann", ReadNlohmann}, {"qt", ReadQt}});
const bool kRegisteredUtf8 = peer::RegisterAll<Input, bool (*)(const Input&)>(
    "read_utf8", {{"ours", ReadUtf8Ours},
                  {"ours_utf16", ReadOurs},
                  {"rapidjson", ReadUtf8Rapid<rapidjson::kParseDefaultFlags>},
                  {"rapidjson_full", ReadUtf8Rapid<rapidjson::kParseFullPrecisionFlag>}});

}  // namespace
