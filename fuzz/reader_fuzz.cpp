// Reader fuzz target: the input, taken as UTF-16 and as UTF-8, read in text
// mode in every combination of strict and partial, and fed to ParseEx in two
// pieces at a split point taken from the input; and the input's bytes read as
// UTF-8 by JsonFromUtf8 and in small pieces of bytes and units, and by the
// machine's byte lane whole and in two pieces, which must stop where the
// UTF-16 reading of the decoded text stops, with the same error and the same
// position in UTF-16 units. Every way of reading one text must agree with the
// others.
#include <algorithm>

#include <quorlin/utf8.h>

#include "fuzz_input.h"
#include "reader/bytes.h"
#include "reader/machine.h"

namespace {

using fuzz::Printable;
using fuzz::SameTree;

struct Reading {
  TJsonTokenizerError err;
  IJsonObject value;
  int32_t stop;  // where the machine stopped, from the start of the text
};

std::string Describe(const std::u16string& text, const Reading& a, const Reading& b) {
  return "text: " + Printable(text) + "\nerr " + std::to_string(a.err) + " vs " +
         std::to_string(b.err) + ", stop " + std::to_string(a.stop) + " vs " +
         std::to_string(b.stop) + "\n" + Printable(fuzz::Written(a.value)) + "\n" +
         Printable(fuzz::Written(b.value));
}

Reading ReadWhole(const std::u16string& text, bool strict) {
  TJsonTokenizer tok;
  IJsonObject value = TJsonObject::ParseEx(tok, text.c_str(), -1, strict);
  FUZZ_CHECK(!value == (tok.err != teSuccess), "text: " + Printable(text));
  return {tok.err, std::move(value), tok.char_offset};
}

// The first call may examine `split` characters; the second goes on from
// where the first stopped, up to the end marker.
Reading ReadInTwoPieces(const std::u16string& text, int32_t split, bool strict) {
  TJsonTokenizer tok;
  IJsonObject value = TJsonObject::ParseEx(tok, text.c_str(), split, strict);
  int32_t stop = tok.char_offset;
  if (tok.err == teSuccess || tok.err == teContinue) {
    value = TJsonObject::ParseEx(tok, text.c_str() + stop, -1, strict);
    stop += tok.char_offset;
  }
  return {tok.err, std::move(value), stop};
}

void CheckText(const std::u16string& text, int32_t split) {
  Reading lenient{};
  for (bool strict : {false, true}) {
    const Reading whole = ReadWhole(text, strict);
    const Reading pieces = ReadInTwoPieces(text, split, strict);
    FUZZ_CHECK(pieces.err == whole.err && SameTree(pieces.value, whole.value) &&
                   pieces.stop == whole.stop,
               "split at " + std::to_string(split) + "\n" + Describe(text, whole, pieces));

    // ParseString is the whole reading plus the partial rule.
    const Reading partial{whole.err, TJsonObject::ParseString(text, strict, true), -1};
    FUZZ_CHECK(SameTree(partial.value, whole.value), Describe(text, whole, partial));
    const Reading complete{whole.err, TJsonObject::ParseString(text, strict, false), -1};
    FUZZ_CHECK(!complete.value || SameTree(complete.value, whole.value),
               Describe(text, whole, complete));

    // Strict reads a subset of what the lenient mode reads, the same way.
    if (!strict) lenient = whole;
    else if (whole.err == teSuccess)
      FUZZ_CHECK(SameTree(lenient.value, whole.value), Describe(text, lenient, whole));
  }
}

// The bytes as UTF-8, decoded as they are read: as ParseString reads their
// decoding, whole or in pieces of bytes and of decoded units.
void CheckBytes(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = JsonUtf16FromUtf8(bytes);
  const IJsonObject expected = TJsonObject::ParseString(text, false);
  FUZZ_CHECK(SameTree(JsonFromUtf8(bytes), expected), "UTF-8 text: " + Printable(text));
  const size_t units = size ? 4 + data[0] % 8 : 4, chunk = size > 1 ? 1 + data[1] % 7 : 1;
  json_internal::BytesReader reader(false, json_internal::ByteLayout::kUtf8, units);
  for (size_t at = 0; at < size; at += chunk)
    if (!reader.Feed(data + at, std::min(chunk, size - at))) break;
  FUZZ_CHECK(SameTree(reader.Finish(), expected),
             "UTF-8 text in pieces of " + std::to_string(chunk) + " bytes, " +
                 std::to_string(units) + " units: " + Printable(text));
}

// Where a reading stopped, in the tokenizer's UTF-16 terms.
struct Stop {
  Reading reading;
  int32_t line, col;
};

void CheckSameStop(const std::u16string& text, const Stop& a, const Stop& b,
                   const std::string& how) {
  FUZZ_CHECK(a.reading.err == b.reading.err && SameTree(a.reading.value, b.reading.value) &&
                 a.reading.stop == b.reading.stop && a.line == b.line && a.col == b.col,
             how + "\n" + Describe(text, a.reading, b.reading) + "\nline " +
                 std::to_string(a.line) + " vs " + std::to_string(b.line) + ", col " +
                 std::to_string(a.col) + " vs " + std::to_string(b.col));
}

// Reads `count` units with the machine's lane for `Unit` from where `tok`
// stands, adding where it stopped to `stop`; the units read are returned.
template <class Unit>
size_t ReadLane(TJsonTokenizer& tok, const Unit* units, size_t count, bool strict,
                IJsonObject& value, int32_t& stop) {
  static const IJsonObject kNone;
  json_internal::reader::Machine<Unit> machine(tok, units, static_cast<int32_t>(count), nullptr,
                                               strict, kNone, {}, kNone, stNull);
  value = machine.Run(false);
  stop += tok.char_offset;
  return machine.Read();
}

// `count` units (their end marker included) read by one lane, in two pieces
// when `split` is less than `count`: the second goes on from where the
// first stopped.
template <class Unit>
Stop ReadLaneInPieces(const Unit* units, size_t count, size_t split, bool strict) {
  TJsonTokenizer tok;
  IJsonObject value;
  int32_t stop = 0;
  const size_t read = ReadLane(tok, units, std::min(split, count), strict, value, stop);
  if (split < count && (tok.err == teSuccess || tok.err == teContinue))
    ReadLane(tok, units + read, count - read, strict, value, stop);
  return {{tok.err, std::move(value), stop}, tok.line, tok.col};
}

// The bytes read by the machine's byte lane as the UTF-16 lane reads their
// decoding: whole, and in two pieces cut before the byte at `split` when
// that starts a character, at the same place of the text.
void CheckByteLane(const std::string& bytes, size_t split, bool strict) {
  const std::u16string text = JsonUtf16FromUtf8(bytes);
  const auto* data = reinterpret_cast<const char8_t*>(bytes.c_str());
  const size_t count = bytes.size() + 1, units = text.size() + 1;
  CheckSameStop(text, ReadLaneInPieces(text.c_str(), units, units, strict),
                ReadLaneInPieces(data, count, count, strict), "byte lane");
  if (split >= bytes.size() || (data[split] & 0xC0) == 0x80) return;
  const size_t unitSplit = JsonUtf16FromUtf8(bytes.substr(0, split)).size();
  CheckSameStop(text, ReadLaneInPieces(text.c_str(), units, unitSplit, strict),
                ReadLaneInPieces(data, count, split, strict),
                "byte lane, split at byte " + std::to_string(split));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::u16string& text : {fuzz::Utf16FromBytes(data, size), fuzz::Utf16FromUtf8(data, size)}) {
    const size_t length = std::char_traits<char16_t>::length(text.c_str());
    const int32_t split = size ? static_cast<int32_t>(data[0] * (length + 1) / 256) : 0;
    CheckText(text, split);
  }
  CheckBytes(data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = size ? data[size - 1] * (size + 1) / 256 : 0;
  for (bool strict : {false, true}) CheckByteLane(bytes, split, strict);
  return 0;
}
