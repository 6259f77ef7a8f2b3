// The element reader: the document is read in pieces of 64 Ki characters by
// the reader's machine, whose tokenizer keeps its state between pieces. An
// array takes in each element once it is complete; after each piece the
// elements that the array in progress (which the machine tells, see
// ContainerWatch) completed are moved out and their slots emptied, so that
// only about a piece's worth of elements is held at a time. The whole document is read
// exactly as one read of the text would read it.
#include <algorithm>

#include <quorlin/jsonobject.h>

#include "reader/machine.h"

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
  // The array in progress is the one the machine opened on level 0, or on
  // level 1 under the member asked for, and has not closed yet.
  struct InProgress final : json_internal::reader::ContainerWatch {
    explicit InProgress(TJsonElementReader& reader) : reader(reader) {}
    void Opened(int32_t depth, const IJsonObject& container, std::u16string_view member) override {
      if (IsArray(container) && (depth == 0 || (!reader.FMember.empty() && member == reader.FMember))) {
        reader.FInProgress = container;
        reader.FInProgressDepth = depth;
      }
    }
    void Closing(int32_t depth) override {
      if (depth == reader.FInProgressDepth) reader.FInProgress.reset();
    }
    TJsonElementReader& reader;
  } inProgress(*this);

  // After the text the reader gets its end marker, which ends a bare word.
  static constexpr char16_t kEnd[] = u"";
  static const IJsonObject kNone;
  const size_t length = std::min(kPiece, FText.size() - FRead);
  json_internal::reader::Machine<char16_t> machine(
      FTok, length > 0 ? FText.data() + FRead : kEnd, length > 0 ? static_cast<int32_t>(length) : 1,
      nullptr, /*strict=*/false, kNone, {}, kNone, stNull);
  machine.Watch(&inProgress);
  const IJsonObject document = machine.Run(false);
  FRead += length;
  if (FTok.err == teContinue && length > 0) {
    if (FInProgress) TakeElements(FInProgress);
  } else if (FTok.err == teSuccess && document) {
    Finish(document);
  } else {
    FStatus = esFailed;
    FInProgress.reset();
  }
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
  FInProgress.reset();
}
