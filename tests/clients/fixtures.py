"""The cookies the real-client tests convert: one input for each reader the
clients' outputs come from, and the cookies each must give, in the json
output's shape.

The inputs share one set of cookies for shop.example.test, chosen so that
each client's rules show: host-only and domain cookies, a path that the
fetched page is under and one that it is not, Secure (never sent over plain
http), HTTP-only (wget drops them), SameSite=None with and without Secure
and a __Secure- cookie without Secure (Chromium refuses both), an expired
cookie (curl, wget and Chromium drop it) and a cookie of another host.
"""
import calendar
import json
import time
from collections import namedtuple

from harness import HOST, convert

# The moment of conversion: now, to the minute, so that the expiries counted
# from it (12 months for a header, Max-Age) lie ahead when the clients read
# them. Local time is UTC for the converter (see harness.convert).
NOW_SECONDS = int(time.time()) // 60 * 60
NOW = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(NOW_SECONDS))

FAR = 4102444800  # 2100-01-01T00:00:00Z
PAST = 946684800  # 2000-01-01T00:00:00Z


def in_twelve_months(seconds):
    """The same wall-clock time twelve months on, the day clamped to the
    month's length (29 February gives 28 February)."""
    t = time.gmtime(seconds)
    day = min(t.tm_mday, calendar.monthrange(t.tm_year + 1, t.tm_mon)[1])
    return calendar.timegm((t.tm_year + 1, t.tm_mon, day, t.tm_hour, t.tm_min, t.tm_sec))


def cookie(name, value, domain, path="/", secure=False, http_only=False,
           same_site="unspecified", expiry=None):
    """One cookie in the json output's shape; host-only exactly when the
    domain has no leading dot, a session cookie when it has no expiry."""
    c = {"domain": domain, "hostOnly": not domain.startswith("."), "httpOnly": http_only,
         "name": name, "path": path, "sameSite": same_site, "secure": secure,
         "session": expiry is None, "value": value}
    if expiry is not None:
        c["expirationDate"] = expiry
    return c


Fixture = namedtuple("Fixture", "source site text cookies")

# A browser extension's export: the expected cookies plus the members such
# exports carry that the converter does not need.
_EXPORT = [
    cookie("sid", "abc123", ".example.test", http_only=True, same_site="lax", expiry=FAR + 0.25),
    cookie("theme", "dark mode", HOST),
    cookie("pref", "a=b", ".example.test", "/account", same_site="strict", expiry=FAR),
    cookie("cart", "3", HOST, "/shop", same_site="lax", expiry=FAR),
    cookie("tracker", "t1", ".example.test", secure=True, same_site="no_restriction", expiry=FAR),
    cookie("legacy", "1", ".example.test", same_site="no_restriction", expiry=FAR),
    cookie("__Host-token", "t2", HOST, secure=True, http_only=True, same_site="strict"),
    cookie("__Secure-flag", "x", ".example.test", expiry=FAR),
    cookie("elsewhere", "1", "other.example.test"),
    cookie("old", "gone", ".example.test", expiry=PAST),
]
JSON = Fixture("json", None, json.dumps(
    [dict(c, storeId="0", id=i + 1) for i, c in enumerate(_EXPORT)], indent=2), _EXPORT)

# The same cookies as cookies.txt, which has no SameSite and only whole
# seconds; CR LF line ends, comments and a blank line.
NETSCAPE = Fixture("netscape", None, "\r\n".join([
    "# Netscape HTTP Cookie File",
    "# Written by hand for the tests",
    "",
    f"#HttpOnly_.example.test\tTRUE\t/\tFALSE\t{FAR}\tsid\tabc123",
    "shop.example.test\tFALSE\t/\tFALSE\t0\ttheme\tdark mode",
    f".example.test\tTRUE\t/account\tFALSE\t{FAR}\tpref\ta=b",
    f"shop.example.test\tFALSE\t/shop\tFALSE\t{FAR}\tcart\t3",
    f".example.test\tTRUE\t/\tTRUE\t{FAR}\ttracker\tt1",
    f".example.test\tTRUE\t/\tFALSE\t{FAR}\tlegacy\t1",
    "#HttpOnly_shop.example.test\tFALSE\t/\tTRUE\t0\t__Host-token\tt2",
    f".example.test\tTRUE\t/\tFALSE\t{FAR}\t__Secure-flag\tx",
    "other.example.test\tFALSE\t/\tFALSE\t0\telsewhere\t1",
    f".example.test\tTRUE\t/\tFALSE\t{PAST}\told\tgone",
    "",
]), [dict(c, sameSite="unspecified", **({"expirationDate": int(c["expirationDate"])}
                                          if not c["session"] else {}))
     for c in _EXPORT])

# Set-Cookie headers as a server sends them for the fetched page, kept by
# the jar's rules: without Domain a cookie is host-only, without Path its
# path is the page's folder; an expiry reaches at most 400 days ahead, and
# one in the past deletes the cookie.
SET_COOKIE = Fixture("set-cookie", f"https://{HOST}/account/settings", "\n".join([
    "Set-Cookie: sid=abc123; Domain=example.test; Path=/; "
    "Expires=Fri, 01 Jan 2100 00:00:00 GMT; HttpOnly; SameSite=Lax",
    "theme=dark mode",
    "Set-Cookie: pref=a=b; Max-Age=3600; SameSite=Strict",
    "Set-Cookie: cart=3; Path=/shop; SameSite=Lax",
    "Set-Cookie: tracker=t1; Domain=.example.test; Path=/; Secure; SameSite=None",
    "Set-Cookie: __Host-token=t2; Secure; Path=/; HttpOnly; SameSite=Strict",
    "Set-Cookie: late=1; Path=/; Expires=Sat, 01 Jan 2000 00:00:00 GMT; Max-Age=7200",
    "Set-Cookie: old=gone; Path=/; Expires=Sat, 01 Jan 2000 00:00:00 GMT",
    "",
]), [
    cookie("sid", "abc123", ".example.test", http_only=True, same_site="lax",
           expiry=NOW_SECONDS + 400 * 86400),
    cookie("theme", "dark mode", HOST, "/account"),
    cookie("pref", "a=b", HOST, "/account", same_site="strict", expiry=NOW_SECONDS + 3600),
    cookie("cart", "3", HOST, "/shop", same_site="lax"),
    cookie("tracker", "t1", ".example.test", secure=True, same_site="no_restriction"),
    cookie("__Host-token", "t2", HOST, secure=True, http_only=True, same_site="strict"),
    cookie("late", "1", HOST, expiry=NOW_SECONDS + 7200),
])

# A header copied from a browser's developer tools, for a site given as a
# URL: the cookies belong to its host and its subdomains, expire in twelve
# months, and only the __Host- and __Secure- names make them Secure.
HEADER = Fixture("header", f"http://{HOST}/account/settings",
                 "Cookie: sid=abc123; theme=dark mode; __Host-token=t2; __Secure-flag=x", [
    cookie("sid", "abc123", ".shop.example.test", expiry=in_twelve_months(NOW_SECONDS)),
    cookie("theme", "dark mode", ".shop.example.test", expiry=in_twelve_months(NOW_SECONDS)),
    cookie("__Host-token", "t2", HOST, secure=True, expiry=in_twelve_months(NOW_SECONDS)),
    cookie("__Secure-flag", "x", ".shop.example.test", secure=True,
           expiry=in_twelve_months(NOW_SECONDS)),
])

ALL = [JSON, NETSCAPE, SET_COOKIE, HEADER]


def json_output(test, fixture):
    """The json output for `fixture`, checked to hold exactly its cookies."""
    cookies = json.loads(convert(fixture.text, fixture.source, "json", fixture.site, NOW))
    test.assertEqual(cookies, fixture.cookies)
    return cookies
