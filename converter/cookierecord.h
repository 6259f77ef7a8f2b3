// The cookie record both conversions produce, the result array that collects
// the records, and the final text written into the lower text area.
#pragma once

#include "clock.h"
#include "jsonobject.h"

// The four members of a record that come from the input; the others are fixed.
struct CookieFields {
  TJsonString domain;
  TJsonString path;
  TJsonString name;
  TJsonString value;
};

// A new record object with all eleven members. The expiry is read from `clock`
// now, so records built across a change of the second differ by one second.
IJsonObject NewCookieRecord(const CookieFields& cookie, const Clock& clock);

// An empty result array.
inline IJsonObject NewResultArray() { return JsonArrayOf(); }

// Appends `record` at the end of `results`.
inline void AppendRecord(const IJsonObject& results, const IJsonObject& record) {
  results->AsArray()->Add(record);
}

// The compact, fully escaped JSON text of the result array.
inline TJsonString ResultText(const IJsonObject& results) {
  return results->AsJSon(/*indent=*/false, /*escape=*/true, /*notShanyin=*/false);
}
