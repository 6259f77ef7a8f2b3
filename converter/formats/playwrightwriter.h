// The playwright writer: a Playwright storage state.
#pragma once

#include "clock.h"
#include "formats/jsonarrayout.h"

// A Playwright storage state, {"cookies":[...],"origins":[]}: name, value,
// domain, path, expires (-1 for a session cookie), httpOnly, secure and
// sameSite "Strict", "Lax" or "None" (unspecified gives Lax, Playwright's
// default). What Chromium would refuse is mended where one answer is plainly
// right (SameSite=None without Secure is written as Lax, as Chromium takes a
// cookie without SameSite) and left out otherwise (a broken __Secure- or
// __Host- prefix, a name and value over 4096 bytes, an expiry before the
// clock's now, no domain), each told.
class PlaywrightWriter : public CookieWriter {
 public:
  PlaywrightWriter(TextSink& sink, const Clock& clock, Problems& problems)
      : array_(sink, u"cookies"), clock_(clock), problems_(problems) {}
  void Write(const Cookie& cookie) override;
  void Finish() override;
  // The origins (local storage) of a storage state read as input, written
  // in place of none.
  void KeepOrigins(IJsonObject origins) { origins_ = std::move(origins); }

 private:
  // Why Chromium refuses the cookie; empty when it takes it.
  std::u16string_view Refusal(const Cookie& cookie) const;

  JsonArrayOut array_;
  const Clock& clock_;
  Problems& problems_;
  IJsonObject origins_;
};
