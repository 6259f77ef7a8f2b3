// Round-trip fuzz target: whatever the lenient reader makes of the input is
// written in all eight layouts; the escaped texts are strict JSON that reads
// back to a tree writing the same compact text, CalcSize counts exactly what
// AsJSon writes, and a clone is the same tree.
#include "fuzz_input.h"

using fuzz::Printable;
using fuzz::Written;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16FromUtf8(data, size);
  const IJsonObject value = JsonFromText(text);
  if (!value) return 0;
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
        if (!notShanyin)
          FUZZ_CHECK(value->CalcSize(indent, escape) == static_cast<int32_t>(out.size()), where());
        if (!escape || notShanyin) continue;
        const IJsonObject back = TJsonObject::ParseString(out, true, false);
        FUZZ_CHECK(back, where());
        FUZZ_CHECK(fuzz::SameText(Written(back), compact),
                   where() + "\nfirst: " + Printable(compact) + "\nagain: " + Printable(Written(back)));
      }
    }
  }
  return 0;
}
