// The cookie jar: which cookies of Set-Cookie headers a browser keeps, as
// current browsers do it (the storage model of RFC 6265 section 5.3 with
// the changes of RFC 6265bis, and Chromium's choices where they leave
// room). A cookie with the name, domain and path of one kept before
// replaces it; one that arrives expired deletes it.
//
// The jar keeps each cookie as the line it came from, and reads the line
// again to give the cookie out: a few words a cookie, however many there
// are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookie.h"
#include "requesturl.h"
#include "setcookieline.h"

// The cookie one Set-Cookie value (without "Set-Cookie:") makes in answer
// to `request` at `now` (seconds since 1970), by the jar's rules: true, the
// cookie perhaps already expired (it deletes its namesake then), or false
// with the reason in `why`. What was read but not taken goes to `notes`,
// when given.
bool MakeCookie(std::u16string_view line, const RequestUrl& request, int64_t now, Cookie& cookie,
                std::vector<std::u16string>* notes, std::u16string& why);

class CookieJar {
 public:
  enum class Outcome { stored, deleted, refused };

  // A jar for the headers received in answer to `request` at `now`
  // (seconds since 1970).
  CookieJar(RequestUrl request, int64_t now)
      : request_(std::move(request)), now_(now), slots_(16, 0) {}

  // Takes the cookie of one Set-Cookie value (without "Set-Cookie:"), which
  // must outlive the jar. What was read but not taken goes to `notes`; a
  // refused cookie's reason to `why`.
  Outcome Store(std::u16string_view line, std::vector<std::u16string>& notes, std::u16string& why);

  // Room for `cookies` cookies at once, so that the jar takes no more memory
  // than they need (the reader knows how many lines it has).
  void Reserve(size_t cookies) { entries_.reserve(cookies); }

  // The next cookie kept, in creation order; false after the last.
  bool Next(Cookie& cookie);

 private:
  struct Entry {
    std::u16string_view line;
    uint64_t key;  // the hash of name, domain and path
    bool deleted;
  };

  bool Make(std::u16string_view line, Cookie& cookie, std::vector<std::u16string>* notes,
            std::u16string& why) const {
    return MakeCookie(line, request_, now_, cookie, notes, why);
  }
  struct Place {
    size_t slot;
    bool found;
  };
  // The slot of the live entry of `cookie`'s name, domain and path (found),
  // or the slot where a new one goes.
  Place Find(const Cookie& cookie, uint64_t key) const;
  // Twice the slots, for the live entries only.
  void Grow();

  const RequestUrl request_;
  const int64_t now_;
  std::vector<Entry> entries_;   // in creation order
  std::vector<uint32_t> slots_;  // open addressing: 1 + an index of entries_, or 0
  size_t used_ = 0;              // slots not 0
  size_t next_ = 0;              // the entry Next gives next
};

// The longest a cookie lives: 400 days.
inline constexpr int64_t kMaxCookieLifetime = 400 * 86400;
