// The header writer: a Cookie request header's "name=value; name=value".
#pragma once

#include "cookiestream.h"

// The pairs in input order, joined by "; ". A ";" or line break anywhere, or
// an "=" in the name, cannot be written.
class HeaderWriter : public CookieWriter {
 public:
  HeaderWriter(TextSink& sink, Problems& problems) : sink_(sink), problems_(problems) {}
  void Write(const Cookie& cookie) override;
  void Finish() override {}

 private:
  TextSink& sink_;
  Problems& problems_;
  bool first_ = true;
};
