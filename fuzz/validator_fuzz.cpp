// Validator fuzz target: the input is a value, a rule document and optional
// named rules ("defs"), separated by U+001E. Validate must end, report
// through the callback exactly when it finds the value invalid, and give the
// same answer without a callback.
#include "fuzz_input.h"

namespace {

void Count(void* sender, TJsonValidateError, const TJsonString&) { ++*static_cast<int*>(sender); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::SplitParts(fuzz::Utf16FromUtf8(data, size), 3);
  IJsonObject value = JsonFromText(parts[0]);
  if (!value) value = IJsonObject(new TJsonObject(stNull));

  int reports = 0;
  const bool valid = value->Validate(parts[1], parts[2], Count, &reports);
  auto where = [&] {
    return "value " + fuzz::Printable(parts[0]) + "\nrules " + fuzz::Printable(parts[1]) +
           "\ndefs " + fuzz::Printable(parts[2]) + "\nreports " + std::to_string(reports);
  };
  FUZZ_CHECK(valid == (reports == 0), where());
  FUZZ_CHECK(value->Validate(parts[1], parts[2]) == valid, where());
  return 0;
}
