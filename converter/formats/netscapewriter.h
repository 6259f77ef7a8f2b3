// The netscape writer: cookies.txt, as curl, wget, yt-dlp and Python's
// http.cookiejar read it.
#pragma once

#include "cookiestream.h"

// "# Netscape HTTP Cookie File", then one line per cookie: include-subdomains
// TRUE exactly when the domain starts with ".", the expiry in whole seconds
// (0 for a session cookie), "#HttpOnly_" in front of an HTTP-only cookie;
// LF line ends. A TAB, CR or LF in a field cannot be written, nor a cookie
// without a domain.
class NetscapeWriter : public CookieWriter {
 public:
  NetscapeWriter(TextSink& sink, Problems& problems);
  void Write(const Cookie& cookie) override;
  void Finish() override {}

 private:
  TextSink& sink_;
  Problems& problems_;
};
