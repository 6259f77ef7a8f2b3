// The lwp writer: a file Python's http.cookiejar.LWPCookieJar loads.
#pragma once

#include "cookiestream.h"

// "#LWP-Cookies-2.0", then one "Set-Cookie3:" line per cookie, its words as
// LWPCookieJar.save writes them: the value, path and domain quoted, the
// expiry as "YYYY-MM-DD hh:mm:ssZ", "discard" for a session cookie,
// "HTTPOnly=\"\"" for an HTTP-only one (the name Python's jars test for),
// "version=0" last. A name that the
// loader would split (empty, or with a blank, "=", ";", "," or a quote)
// cannot be written.
class LwpWriter : public CookieWriter {
 public:
  LwpWriter(TextSink& sink, Problems& problems);
  void Write(const Cookie& cookie) override;
  void Finish() override {}

 private:
  TextSink& sink_;
  Problems& problems_;
};
