// Path fuzz target: the input is a document, a path and a value, separated by
// U+001E. Every member operation, and the reader in path mode with a set of
// find options taken from the input, runs on the document in turn, each on
// what the earlier ones left (one copy instead of one each keeps a run
// cheap); none may crash, hang or leak, and the document must still write
// afterwards. The fuzzer reaches every set of options through the input, as
// it does every other choice, rather than each input paying for all sixteen.
// Members named "sum" and "me" become method values, so that call steps reach
// a callback. A path that is one plain name is done straight on the member
// table; the same operations through the reader must give the same results.
#include <algorithm>
#include <bit>

#include "fuzz_input.h"
#include "reader/machine.h"

namespace {

void Sum(const IJsonObject&, const IJsonObject& Params, IJsonObject& Result) {
  int64_t total = 0;
  if (Params && Params->AsArray()) {
    for (int32_t i = 0; i < Params->AsArray()->Length(); ++i) total += Params->AsArray()->GetI(i);
  } else if (Params) {
    total = Params->AsInteger();
  }
  Result = IJsonObject(new TJsonObject(total));
}

void Me(const IJsonObject& This, const IJsonObject&, IJsonObject& Result) { Result = This; }

IJsonObject Document(const std::u16string& text) {
  IJsonObject doc = JsonFromText(text);
  if (!doc) doc = JsonFromText(u"{}");
  if (doc->IsType(stObject)) {
    if (doc->AsObject()->Exists(u"sum")) doc->AsObject()->PutM(u"sum", Sum);
    if (doc->AsObject()->Exists(u"me")) doc->AsObject()->PutM(u"me", Me);
  }
  return doc;
}

// A put at index n grows an array to n + 1 slots, as asked; numbers of five
// digits or more, in the path or in the document (whose elements can serve
// as indexes), would only measure memory and the time to write it.
bool HasLargeNumber(const std::u16string& text) {
  int digits = 0;
  for (char16_t c : text) {
    digits = c >= u'0' && c <= u'9' ? digits + 1 : 0;
    if (digits >= 5) return true;
  }
  return false;
}

// TJsonFindOptions holds its members as bits 0 to 3 of one 32-bit word.
TJsonFindOptions OptionsFromMask(uint32_t mask) { return std::bit_cast<TJsonFindOptions>(mask); }

// Whether the member operations may take `path` straight to the member table:
// only a path with no delimiter before its end (the first U+0000, where the
// reader stops too) can be a plain name. Any other path goes to the reader
// either way, so comparing the two ways would compare the reader with itself.
bool MayBePlainName(const std::u16string& path) {
  const auto stop = std::find_if(path.begin(), path.end(), json_internal::reader::IsDelimiter);
  return stop == path.end() || *stop == u'\0';
}

// Runs the member operations that take a plain name straight to the member
// table on one copy of the document, and the reader in path mode with the
// same arguments on another: results and documents must stay the same.
void CheckDirectWay(const std::u16string& text, const std::u16string& path,
                    const IJsonObject& value, TJsonType dt) {
  const IJsonObject direct = Document(text), read = Document(text);
  auto check = [&](const IJsonObject& a, const IJsonObject& b, const char* operation) {
    FUZZ_CHECK(fuzz::SameTree(a, b) && fuzz::SameTree(direct, read),
               std::string(operation) + " " + fuzz::Printable(path) + "\n" +
                   fuzz::Printable(fuzz::Written(direct)) + "\n" +
                   fuzz::Printable(fuzz::Written(read)));
  };
  check(direct->GetO(path), TJsonObject::ParseString(path, false, true, read), "GetO");
  direct->PutO(path, value);
  TJsonObject::ParseString(path, true, false, read, {foCreatePath, foPutValue}, value);
  check(nullptr, nullptr, "PutO");
  check(direct->ForcePath(path, dt),
        TJsonObject::ParseString(path, false, true, read, {foCreatePath}, nullptr, dt),
        "ForcePath");
  check(direct->Delete(path), TJsonObject::ParseString(path, false, true, read, {foDelete}),
        "Delete");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::SplitParts(fuzz::Utf16FromUtf8(data, size), 3);
  const std::u16string& path = parts[1];
  if (HasLargeNumber(parts[0]) || HasLargeNumber(path)) return 0;
  const IJsonObject value = JsonFromText(parts[2]);
  // Each put gets its own copy: putting one value twice could make it hold
  // itself, a cycle only Clear(true) breaks.
  auto copy = [&] { return value ? value->Clone() : value; };

  // How the reader is driven in path mode, taken from the last two bytes.
  const uint8_t mode = size ? data[size - 1] : 0;
  const bool strict = mode & 1, partial = mode & 2;
  const TJsonType dt = static_cast<TJsonType>((mode >> 2) % (stMethod + 1));
  const TJsonFindOptions options = OptionsFromMask(size > 1 ? data[size - 2] % 16 : 0);

  if (MayBePlainName(path)) CheckDirectWay(parts[0], path, value, dt);

  const IJsonObject document = Document(parts[0]);
  TJsonObject& doc = *document;
  doc.GetO(path);
  doc.GetN(path);
  doc.PutO(path, copy());
  doc.PutS(path, parts[2]);
  doc.PutN(path, copy());
  doc.Delete(path);
  doc.ForcePath(path, dt);
  doc.call(path, value);
  TJsonObject::ParseString(path, strict, partial, document, options, copy(), dt);
  doc.AsJSon(false, true, false);
  return 0;
}
