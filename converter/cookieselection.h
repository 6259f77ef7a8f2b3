// Which of the cookies read go to the writer: those a browser sends with a
// request for a URL (in its order), those of one domain, and, for a Cookie
// header made without either, the rule that a header goes to one site.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cookie.h"
#include "cookiestream.h"
#include "requesturl.h"

struct SelectionSetting {
  std::optional<RequestUrl> url;         // --url
  std::optional<std::u16string> domain;  // --domain: lower case, no leading dot
  bool oneSite = false;  // all cookies must be of one site (taken with neither url nor domain)
};

class CookieSelection {
 public:
  // `now` is the moment of the request, in seconds since 1970.
  CookieSelection(SelectionSetting setting, int64_t now) : setting_(std::move(setting)), now_(now) {}

  // Writes `cookie` now, holds it for Finish, or leaves it out.
  void Take(const Cookie& cookie, CookieWriter& writer);

  // Writes the cookies held back, in the order a browser sends them. When
  // they belong to several sites and one was asked for, writes nothing and
  // gives the sites, in the order they came.
  std::vector<std::u16string> Finish(CookieWriter& writer);

 private:
  const SelectionSetting setting_;
  const int64_t now_;
  std::vector<Cookie> held_;
};
