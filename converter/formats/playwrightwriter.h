// The playwright writer: a Playwright storage state.
#pragma once

#include "formats/jsonarrayout.h"

// A Playwright storage state, {"cookies":[...],"origins":[]}: name, value,
// domain, path, expires (-1 for a session cookie), httpOnly, secure and
// sameSite "Strict", "Lax" or "None" (unspecified gives Lax, Playwright's
// default).
class PlaywrightWriter : public CookieWriter {
 public:
  explicit PlaywrightWriter(TextSink& sink) : array_(sink, u"cookies") {}
  void Write(const Cookie& cookie) override;
  void Finish() override;

 private:
  JsonArrayOut array_;
};
