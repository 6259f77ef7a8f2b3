// The element reader: the document is read in pieces of 64 Ki characters by
// ParseEx, whose tokenizer keeps its state between pieces. An array takes in
// each element once it is complete; after each piece the elements it
// completed are moved out and their slots emptied, so that only about a
// piece's worth of elements is held at a time. The whole document is read
// exactly as one read of the text would read it.
#include <algorithm>

#include <quorlin/jsonobject.h>

namespace {

constexpr size_t kPiece = 64 * 1024;

bool IsArray(const IJsonObject& value) { return value && value->IsType(stArray); }

}  // namespace

bool TJsonElementReader::Next(IJsonObject& element) {
  while (FPending.empty() && FStatus == esReading) ReadPiece();
  if (FPending.empty()) return false;
  element = std::move(FPending.front());
  FPending.pop_front();
  return true;
}

void TJsonElementReader::ReadPiece() {
  // After the text the reader gets its end marker, which ends a bare word.
  static constexpr char16_t kEnd[] = u"";
  const size_t length = std::min(kPiece, FText.size() - FRead);
  const IJsonObject document =
      length > 0 ? TJsonObject::ParseEx(FTok, FText.data() + FRead, static_cast<int32_t>(length),
                                        /*strict=*/false)
                 : TJsonObject::ParseEx(FTok, kEnd, 1, /*strict=*/false);
  FRead += length;
  if (FTok.err == teContinue && length > 0) {
    if (const IJsonObject array = ArrayInProgress()) TakeElements(array);
  } else if (FTok.err == teSuccess && document) {
    Finish(document);
  } else {
    FStatus = esFailed;
  }
}

IJsonObject TJsonElementReader::ArrayInProgress() {
  const IJsonObject& top = FTok.stack[0].current;
  if (IsArray(top)) return top;
  // A top-level object's member array is read one level down.
  if (!FMember.empty() && top && top->IsType(stObject) && FTok.depth >= 1 &&
      FTok.stack[0].field_name == FMember && IsArray(FTok.stack[1].current))
    return FTok.stack[1].current;
  return nullptr;
}

void TJsonElementReader::TakeElements(const IJsonObject& array) {
  if (array.get() != FTaking) {
    FTaking = array.get();
    FTaken = 0;
  }
  TJsonArray& elements = *array->AsArray();
  for (; FTaken < elements.Length(); ++FTaken) {
    if (IJsonObject element = elements.GetO(FTaken)) FPending.push_back(std::move(element));
    elements.PutO(FTaken, nullptr);
  }
}

void TJsonElementReader::Finish(const IJsonObject& document) {
  const IJsonObject member =
      !FMember.empty() && document->IsType(stObject) ? document->AsObject()->GetO(FMember) : nullptr;
  if (IsArray(document) || IsArray(member)) {
    TakeElements(IsArray(document) ? document : member);
    FStatus = esDone;
  } else {
    FPending.push_back(document);
    FStatus = esWhole;
  }
  FTaking = nullptr;
}
