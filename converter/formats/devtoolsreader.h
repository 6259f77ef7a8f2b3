// The devtools reader: rows of the DevTools Application panel's cookie table
// as it copies them, TAB- or comma-separated, with or without its header
// row: Name, Value, Domain, Path, Expires / Max-Age, Size, HttpOnly, Secure,
// SameSite, Partition Key Site, Cross Site, Priority. A header row sets the
// order of the columns; "✓" (or "true") is a set flag; "Session" a session
// cookie; a domain with a leading "." includes subdomains.
#pragma once

#include <array>
#include <string_view>

#include "cookiestream.h"
#include "text/lines.h"

class DevToolsReader : public CookieReader {
 public:
  // `text` must outlive the reader; rows that are not a cookie go to
  // `problems` with their line number.
  DevToolsReader(std::u16string_view text, Problems& problems) : lines_(text), problems_(problems) {}

  bool Next(Cookie& cookie) override;

  // The columns the reader takes, in the table's own order.
  enum Column { name, value, domain, path, expires, size, httpOnly, secure, sameSite, columns };

 private:
  Lines lines_;
  Problems& problems_;
  // The field index of each column.
  std::array<size_t, columns> where_{0, 1, 2, 3, 4, 5, 6, 7, 8};
};
