// Round-trip fuzz target: whatever the readers make of the input (the lenient
// reader of UTF-16 text and the reader of UTF-8 bytes) is written in all eight
// layouts into the text buffer, whose pieces are guarded on both sides under
// AddressSanitizer, so that a piece written beyond its room fails at once.
// The buffer's text is the one a plain sink gets piece by piece; the escaped
// texts are strict JSON that reads back to a tree writing the same compact
// text, CalcSize counts exactly what AsJSon writes, and a clone is the same
// tree.
#include "fuzz_input.h"

using fuzz::Printable;
using fuzz::Written;

namespace {

// Not exactly the text buffer, so the writer hands it every piece through
// Append.
struct PlainSink : TJsonWriterString {};

void CheckLayouts(const IJsonObject& value, const std::u16string& text) {
  const std::u16string compact = Written(value);
  FUZZ_CHECK(fuzz::SameTree(value->Clone(), value), "clone of " + Printable(text));
  for (bool indent : {false, true}) {
    for (bool escape : {false, true}) {
      for (bool notShanyin : {false, true}) {
        // The compact escaped layout is the text already written.
        const std::u16string out = !indent && escape && !notShanyin
                                       ? compact
                                       : value->AsJSon(indent, escape, notShanyin);
        auto where = [&] {
          return "layout " + std::to_string(indent) + std::to_string(escape) +
                 std::to_string(notShanyin) + " of " + Printable(text) +
                 "\nwritten: " + Printable(out);
        };
        PlainSink plain;
        value->WriteTo(plain, indent, escape, 0, notShanyin);
        FUZZ_CHECK(fuzz::SameText(plain.GetString(), out),
                   where() + "\nthrough Append: " + Printable(plain.GetString()));
        if (!notShanyin)
          FUZZ_CHECK(value->CalcSize(indent, escape) == static_cast<int64_t>(out.size()), where());
        if (!escape || notShanyin) continue;
        const IJsonObject back = TJsonObject::ParseString(out, true, false);
        FUZZ_CHECK(back, where());
        FUZZ_CHECK(fuzz::SameText(Written(back), compact),
                   where() + "\nfirst: " + Printable(compact) + "\nagain: " + Printable(Written(back)));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16FromUtf8(data, size);
  if (const IJsonObject value = JsonFromText(text)) CheckLayouts(value, text);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const IJsonObject value = JsonFromUtf8(bytes)) CheckLayouts(value, text);
  return 0;
}
