// The element is written whole into a buffer first, so that the sink only
// ever receives complete elements.
#include "converter/jsonarrayout.h"

#include <cmath>
#include <new>

void JsonArrayOut::Add(const TJsonObject& element) {
  text_.Reset();
  if (element.WriteTo(text_, /*indent=*/false, /*escape=*/true, 0, /*notShanyin=*/false) < 0)
    throw std::bad_alloc();
  if (empty_) sink_.Write(before_);
  sink_.Write(empty_ ? u"[" : u",");
  sink_.Write(std::u16string_view(text_.Data(), static_cast<size_t>(text_.Position())));
  empty_ = false;
}

void JsonArrayOut::Close() {
  if (empty_) sink_.Write(before_);
  sink_.Write(empty_ ? u"[]" : u"]");
  sink_.Write(after_);
}

void PutSeconds(TJsonTableString& members, std::u16string_view name, double seconds) {
  if (seconds == std::trunc(seconds) && std::fabs(seconds) < 9e15)
    members.PutI(name, static_cast<int64_t>(seconds));
  else
    members.PutD(name, seconds);
}
