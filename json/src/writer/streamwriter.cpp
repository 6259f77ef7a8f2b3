// The stream writer: values are written whole by WriteTo, member names as
// WriteTo writes them; the writer only tracks, per open container, whether a
// comma is due.
#include <quorlin/jsonobject.h>
#include "writer/writeoutput.h"

bool TJsonStreamWriter::TakeComma() noexcept {
  if (FAfterName) {  // a member's value follows its name without one
    FAfterName = false;
    return false;
  }
  if (FEmpty.empty()) return false;
  const bool comma = !FEmpty.back();
  FEmpty.back() = false;
  return comma;
}

int32_t TJsonStreamWriter::Open(char16_t bracket) {
  const char16_t text[] = {u',', bracket};
  const bool comma = TakeComma();
  FEmpty.push_back(true);
  return FWriter.Append(comma ? text : text + 1, comma ? 2 : 1);
}

int32_t TJsonStreamWriter::Close(char16_t bracket) {
  if (!FEmpty.empty()) FEmpty.pop_back();
  return FWriter.Append(&bracket, 1);
}

int32_t TJsonStreamWriter::BeginArray() { return Open(u'['); }
int32_t TJsonStreamWriter::EndArray() { return Close(u']'); }
int32_t TJsonStreamWriter::BeginObject() { return Open(u'{'); }
int32_t TJsonStreamWriter::EndObject() { return Close(u'}'); }

int32_t TJsonStreamWriter::Name(std::u16string_view name) {
  const bool comma = TakeComma();
  FAfterName = true;
  return json_internal::WriteMemberName(FWriter, name, FEscape, comma);
}

int32_t TJsonStreamWriter::Value(const TJsonObject& value) {
  if (TakeComma()) {
    const int32_t result = FWriter.Append(u",", 1);
    if (result < 0) return result;
  }
  return value.WriteTo(FWriter, /*indent=*/false, FEscape, 0, /*notShanyin=*/false);
}
