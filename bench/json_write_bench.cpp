// Writing speed of compact, fully escaped JSON text (AsJSon(false, true,
// false)) on the shared benchmark files, beside RapidJSON (UTF-16 source,
// ASCII target), nlohmann/json (dump with ensure_ascii) and Qt's QJsonDocument
// (compact). Throughput counts the UTF-8 file size; every peer benchmark also
// reports "ours_x", our speed divided by the peer's, from the same run.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>

#include <map>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <utility>

#include <quorlin/jsonobject.h>
#include "peer_files.h"

namespace {

// One file, parsed once by every library.
struct Input {
  explicit Input(std::string bytes) : utf8(std::move(bytes)), utf16(peer::Utf16(utf8)) {
    ours = JsonFromText(utf16);
    rapid.Parse(utf16.c_str());
    nlohmann = nlohmann::json::parse(utf8);
    qt = QJsonDocument::fromJson(QByteArray::fromStdString(utf8));
  }
  bool ready() const { return ours && !rapid.HasParseError(); }
  std::string utf8;
  TJsonString utf16;
  IJsonObject ours;
  rapidjson::GenericDocument<rapidjson::UTF16<char16_t>> rapid;
  nlohmann::json nlohmann;
  QJsonDocument qt;
};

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

const bool kRegistered = peer::RegisterAll<Input, size_t (*)(const Input&)>(
    "write", {{"ours", WriteOurs}, {"rapidjson", WriteRapid}, {"nlohmann", WriteNlohmann}, {"qt", WriteQt}});

}  // namespace
