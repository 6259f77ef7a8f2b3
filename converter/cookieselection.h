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

  // Writes `cookie` now, holds it for Finish (the cookies a URL is sent,
  // whose order is known at the end), or leaves it out.
  void Take(const Cookie& cookie, CookieWriter& writer);

  // Writes the cookies held back, in the order a browser sends them.
  void Finish(CookieWriter& writer);

  // The sites of the cookies written, in the order they came, when one site
  // was asked for (the output is to be used only when there is one).
  const std::vector<std::u16string>& Sites() const { return sites_; }

 private:
  const SelectionSetting setting_;
  const int64_t now_;
  std::vector<Cookie> held_;
  std::vector<std::u16string> sites_;
  std::u16string lastDomain_;  // the domain whose site was looked up last
};
