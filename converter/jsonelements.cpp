// Reading in pieces of 64 Ki characters: the reader keeps its state in the
// tokenizer between pieces, an array takes in each element once it is
// complete, and a taken element's slot is emptied, so that only about a
// piece's worth of cookies is held at a time. The whole document is read
// exactly as one read of the text would read it.
#include "converter/jsonelements.h"

#include <algorithm>

namespace {

constexpr size_t kPiece = 64 * 1024;
constexpr std::u16string_view kCookies = u"cookies";

bool IsArray(const IJsonObject& value) { return value && value->IsType(stArray); }

}  // namespace

bool JsonElements::Next(IJsonObject& element) {
  while (pending_.empty() && !done_) ReadPiece();
  if (pending_.empty()) return false;
  element = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

void JsonElements::ReadPiece() {
  // After the text the reader gets its end marker, which ends a bare word.
  static constexpr char16_t kEnd[] = u"";
  const size_t length = std::min(kPiece, text_.size() - read_);
  const IJsonObject document =
      length > 0 ? TJsonObject::ParseEx(tok_, text_.data() + read_, static_cast<int32_t>(length),
                                        /*strict=*/false)
                 : TJsonObject::ParseEx(tok_, kEnd, 1, /*strict=*/false);
  read_ += length;
  if (tok_.err == teContinue && length > 0) {
    if (const IJsonObject array = ArrayInProgress()) TakeElements(array);
  } else if (tok_.err == teSuccess) {
    Finish(document);
  } else {
    failed_ = done_ = true;
  }
}

IJsonObject JsonElements::ArrayInProgress() {
  const IJsonObject& top = tok_.stack[0].current;
  if (IsArray(top)) return top;
  // A top-level object's "cookies" array is read one level down.
  if (cookiesMember_ && top && top->IsType(stObject) && tok_.depth >= 1 && tok_.stack[0].field_name == kCookies &&
      IsArray(tok_.stack[1].current))
    return tok_.stack[1].current;
  return nullptr;
}

void JsonElements::TakeElements(const IJsonObject& array) {
  if (array.get() != taking_) {
    taking_ = array.get();
    taken_ = 0;
  }
  TJsonArray& elements = *array->AsArray();
  for (; taken_ < elements.Length(); ++taken_) {
    if (IJsonObject element = elements.GetO(taken_)) pending_.push_back(std::move(element));
    elements.PutO(taken_, nullptr);
  }
}

void JsonElements::Finish(const IJsonObject& document) {
  done_ = true;
  if (IsArray(document)) {
    TakeElements(document);
  } else if (document && document->IsType(stObject)) {
    const IJsonObject cookies = cookiesMember_ ? document->AsObject()->GetO(kCookies) : nullptr;
    if (IsArray(cookies))
      TakeElements(cookies);
    else
      pending_.push_back(document);
  } else {
    failed_ = true;  // a string or a number: the lenient reader's reading of plain text
  }
  taking_ = nullptr;
}
