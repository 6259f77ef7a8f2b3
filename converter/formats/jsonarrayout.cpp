// The text waits in the buffer until an element is complete, so that the sink
// only ever receives whole elements.
#include "formats/jsonarrayout.h"

#include <cmath>
#include <new>

// The object's opening and member name only enter the buffer; nothing reaches the sink until the
// first Add or Close.
JsonArrayOut::JsonArrayOut(TextSink& sink, std::u16string_view member)
    : sink_(sink), member_(!member.empty()) {
  if (member_) {
    json_.BeginObject();
    json_.Name(member);
  }
  json_.BeginArray();
}

void JsonArrayOut::Add(const TJsonObject& element) {
  // A negative result from the stream writer is treated as an allocation failure.
  if (json_.Value(element) < 0) throw std::bad_alloc();
  Flush();
}

// following is written only when the array is a member; otherwise it is ignored.
void JsonArrayOut::Close(Members following) {
  json_.EndArray();
  if (member_) {
    for (const auto& [name, value] : following) {
      json_.Name(name);
      // Each following value is dereferenced, so it must not be null.
      json_.Value(*value);
    }
    json_.EndObject();
  }
  Flush();
}

void JsonArrayOut::Flush() {
  // Reset after each write means every flush sends only the text added since the previous one.
  sink_.Write(std::u16string_view(text_.Data(), static_cast<size_t>(text_.Position())));
  text_.Reset();
}

void PutSeconds(TJsonTableString& members, std::u16string_view name, double seconds) {
  // A whole value below 9e15 in magnitude becomes an integer: 1700000000.0 is written as
  // 1700000000. A value of 1.5 or 1e16, infinity or NaN (which fails the trunc comparison) stays a
  // double.
  if (seconds == std::trunc(seconds) && std::fabs(seconds) < 9e15)
    members.PutI(name, static_cast<int64_t>(seconds));
  else
    members.PutD(name, seconds);
}
