// Reader fuzz target: the input, taken as UTF-16 and as UTF-8, read in text
// mode in every combination of strict and partial, and fed to ParseEx in two
// pieces at a split point taken from the input. Every way of reading one text
// must agree with the others.
#include "fuzz_input.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::u16string& text : {fuzz::Utf16FromBytes(data, size), fuzz::Utf16FromUtf8(data, size)}) {
    const size_t length = std::char_traits<char16_t>::length(text.c_str());
    const int32_t split = size ? static_cast<int32_t>(data[0] * (length + 1) / 256) : 0;
    CheckText(text, split);
  }
  return 0;
}
