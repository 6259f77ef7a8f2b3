// The json writer: the shape browser cookie extensions export and import.
#pragma once

#include "formats/jsonarrayout.h"

// The shape browser cookie extensions export and import: domain,
// expirationDate (absent for a session cookie), hostOnly, httpOnly, name,
// path, sameSite ("unspecified", "no_restriction", "lax", "strict"), secure,
// session and value.
class JsonWriter : public CookieWriter {
 public:
  JsonWriter(TextSink& sink, Problems& problems) : array_(sink), problems_(problems) {}
  void Write(const Cookie& cookie) override;
  void Finish() override { array_.Close(); }

 private:
  JsonArrayOut array_;
  Problems& problems_;
};
