// The cookie-list conversion: trim, filter through the code page, check for
// braces, read with the lenient reader, one record per qualifying element.
#include "converter/cookielist.h"

#include <exception>

#include "converter/cookierecord.h"
#include "converter/text.h"

namespace {

// The cookie list read from `input`, or nil when the text is not one.
IJsonObject ReadCookieList(const TJsonString& input) {
  if (input.find(u'{') == TJsonString::npos || input.find(u'}') == TJsonString::npos) return {};
  IJsonObject value;
  try {
    value = JsonFromText(input);
  } catch (const std::exception&) {
    return {};
  }
  if (!value) return {};
  if (value->IsType(stArray)) return value;
  // A single cookie object pasted without the enclosing brackets is taken as a
  // list of that one cookie. Any other value (the lenient reader makes a bare
  // word or a number of text that merely contains braces) is not a cookie list.
  if (value->IsType(stObject)) return JsonArrayOf(value);
  return {};
}

// The record member for an input member: the value itself when it is a
// string (records only share it), else a new string of its text.
IJsonObject TextOf(const IJsonObject& value) {
  return value->IsType(stString) ? value : TextValue(value->AsString());
}

// Appends the record for `element` when it has the members Domain, name and
// value; Path is optional.
void AppendCookie(CookieRecords& records, const IJsonObject& element,
                  const IJsonObject& defaultPath) {
  if (!element) return;
  const IJsonObject domain = element->GetO(u"Domain");
  if (!domain) return;
  const IJsonObject name = element->GetO(u"name");
  if (!name) return;
  const IJsonObject value = element->GetO(u"value");
  if (!value) return;
  const IJsonObject path = element->GetO(u"Path");
  records.Append({TextOf(domain), path ? TextOf(path) : defaultPath, TextOf(name), TextOf(value)});
}

}  // namespace

TJsonString ConvertCookieList(std::u16string_view text, const Clock& clock,
                              const CodePage& codePage) {
  const IJsonObject list = ReadCookieList(codePage.Filter(Trim(text)));
  if (!list) return TJsonString(kNotJsonMessage);

  TJsonArray& elements = *list->AsArray();
  const IJsonObject defaultPath = TextValue(u"/");
  CookieRecords records(clock);
  const int32_t count = elements.Length();
  for (int32_t index = 0; index < count; ++index) {
    // The list is this conversion's own: each element is let go once its
    // record is made, and its memory serves the records that follow.
    const IJsonObject element = elements.GetO(index);
    elements.PutO(index, nullptr);
    // A failing element is skipped; the others still give their records.
    try {
      AppendCookie(records, element, defaultPath);
    } catch (const std::exception&) {
    }
  }
  return records.Text();
}
