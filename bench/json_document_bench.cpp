// What a read document costs besides its reading, on the shared benchmark
// files: the memory it holds, in bytes per byte of the UTF-8 file, beside
// RapidJSON's UTF-16 document; and the time its release takes (dropping the
// last handle) beside the time its reading takes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <rapidjson/document.h>
#include <string>
#include <utility>

#include <quorlin/jsonobject.h>
#include "peer_files.h"

namespace {

struct Input {
  explicit Input(std::string bytes) : utf8(std::move(bytes)), utf16(peer::Utf16(utf8)) {}
  bool ready() const { return true; }
  std::string utf8;
  TJsonString utf16;
};

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The heap that `read` leaves in use while its document lives, measured in a
// child process, so that no block cached by an earlier document is reused.
template <class Read>
double HeapPerInputByte(const Input& in, Read readDocument) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const size_t before = HeapInUse();
    const auto document = readDocument(in);
    const double perByte = static_cast<double>(HeapInUse() - before) / in.utf8.size();
    benchmark::DoNotOptimize(document);
    const ssize_t written = write(pipeEnds[1], &perByte, sizeof perByte);
    _exit(written == sizeof perByte ? 0 : 1);
  }
  double perByte = -1;
  if (::read(pipeEnds[0], &perByte, sizeof perByte) != sizeof perByte) perByte = -1;
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  waitpid(child, nullptr, 0);
  return perByte;
}

void Memory(benchmark::State& state, const std::string& file) {
  const Input* in = peer::Load<Input>(file);
  if (!in) {
    state.SkipWithError("file missing");
    return;
  }
  double ours = 0, rapid = 0;
  for (auto _ : state) {
    ours = HeapPerInputByte(*in, [](const Input& input) { return JsonFromText(input.utf16); });
    rapid = HeapPerInputByte(*in, [](const Input& input) {
      auto document = std::make_unique<rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>>();
      document->Parse<rapidjson::kParseFullPrecisionFlag>(input.utf16.c_str());
      return document;
    });
  }
  state.counters["ours_bytes_per_byte"] = ours;
  state.counters["rapidjson_bytes_per_byte"] = rapid;
}

// Reading and releasing timed apart, in turns.
void Release(benchmark::State& state, const std::string& file) {
  const Input* in = peer::Load<Input>(file);
  if (!in) {
    state.SkipWithError("file missing");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration reading{}, releasing{};
  for (auto _ : state) {
    const auto start = Clock::now();
    IJsonObject document = JsonFromText(in->utf16);
    const auto read = Clock::now();
    document.reset();
    releasing += Clock::now() - read;
    reading += read - start;
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / state.iterations();
  };
  state.counters["read_ms"] = ms(reading);
  state.counters["release_ms"] = ms(releasing);
  state.counters["release_of_read"] = ms(releasing) / ms(reading);
}

// The memory first, before this process has read any document.
const bool kRegistered = [] {
  for (const char* file : peer::kFiles)
    benchmark::RegisterBenchmark((std::string("memory/") + file).c_str(), Memory, file)
        ->Iterations(1);
  for (const char* file : peer::kFiles)
    benchmark::RegisterBenchmark((std::string("release/") + file).c_str(), Release, file)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
