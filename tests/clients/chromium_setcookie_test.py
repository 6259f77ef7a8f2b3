#!/usr/bin/env python3
"""The cookie jar against Chromium's: a local server on 127.0.0.1 (plain
http, and https with a certificate made for the test) answers a page with a
table of Set-Cookie headers; headless Chromium stores what its rules allow
(read back with DevTools Storage.getCookies) and then sends a Cookie header
with a request for a second URL. quorlin-convert --from set-cookie --site
URL1 --url URL2 must give the same: the stored cookies (--to json, without
--url) and the very header (--to header), in Chromium's order.

Chromium follows RFC 6265bis; where it differs from the RFC the table
follows Chromium and says so beside the case."""
import calendar
import http.server
import json
import tempfile
import threading
import time
import unittest
import urllib.parse

import harness
from chromium_test import exported, place
from devtools import PROGRAM, Chromium

SHOP = "https://shop.example.test/account/settings"
PLAIN = "http://shop.example.test/account/settings"


def date(seconds, form="%a, %d %b %Y %H:%M:%S GMT"):
    return time.strftime(form, time.gmtime(seconds))


NOW = int(time.time())
SOON = NOW + 10 * 86400
PAST = NOW - 86400

# (Set-Cookie headers, URL1 that sends them, URL2 whose request brings the
# Cookie header). The scheme, host and path of each URL are the case's; the
# test gives them the servers' ports.
CASES = [
    # Domain: host-only without it; a Domain must match the host, and may
    # not be a public suffix, unless it is the host itself.
    (["a=1"], SHOP, SHOP),
    (["a=1; Domain=example.test"], SHOP, "https://www.example.test/account/x"),
    (["a=1; Domain=.example.test"], SHOP, "https://example.test/account"),
    (["a=1; Domain=EXAMPLE.Test; Path=/"], SHOP, SHOP),
    (["a=1; Domain=shop.example.test"], SHOP, "https://sub.shop.example.test/account"),
    (["a=1; Domain=evil.example"], SHOP, SHOP),
    (["a=1; Domain=www.shop.example.test"], SHOP, SHOP),
    (["a=1; Domain=test"], SHOP, SHOP),
    (["a=1; Domain=.test"], SHOP, SHOP),
    (["a=1; Domain=example.co.uk; Path=/"], "https://shop.example.co.uk/", "https://example.co.uk/"),
    (["a=1; Domain=co.uk"], "https://shop.example.co.uk/", "https://shop.example.co.uk/"),
    (["a=1; Domain=github.io"], "https://github.io/", "https://github.io/"),
    (["a=1; Domain=github.io"], "https://github.io/", "https://foo.github.io/"),
    (["a=1; Domain=foo.github.io"], "https://bar.foo.github.io/", "https://foo.github.io/"),
    (["a=1; Domain=github.io"], "https://foo.github.io/", "https://foo.github.io/"),
    (["a=1; Domain="], SHOP, SHOP),
    (["a=1; Domain=..example.test"], SHOP, SHOP),
    (["a=1; Domain=example.test; Domain=evil.example"], SHOP, SHOP),
    (["a=1; Domain=evil.example; Domain=example.test"], SHOP, SHOP),
    # An IP address matches only itself; as its Domain, Chromium makes the
    # cookie host-only.
    (["a=1; Domain=127.0.0.1", "b=2; Domain=.127.0.0.1; Path=/", "c=3; Domain=0.0.1"],
     "http://127.0.0.1/x/y", "http://127.0.0.1/x/z"),
    (["a=1; Domain=shop.example.test.", "b=2; Domain=SHOP.example.test"], SHOP, SHOP),
    (["a=1; Path=/"], SHOP, "https://www.shop.example.test/"),
    (["a=1; Domain=example.test; Path=/", "b=2; Path=/"], SHOP, "https://example.test/"),
    # Paths: the default path of URL1, a Path that covers URL2's path or not.
    (["a=1"], SHOP, "https://shop.example.test/accountant"),
    (["a=1; Path=/account"], SHOP, "https://shop.example.test/account/x"),
    (["a=1; Path=/acc"], SHOP, SHOP),
    (["a=1; Path=/account/"], SHOP, "https://shop.example.test/account"),
    (["a=1; Path=rel"], SHOP, SHOP),
    (["a=1; Path="], SHOP, SHOP),
    (["a=1; Path=/x; Path=/account"], SHOP, SHOP),
    (["a=1"], "https://shop.example.test/", "https://shop.example.test/x/y"),
    (["a=1"], "https://shop.example.test/a/b/c/", "https://shop.example.test/a/b/c/d"),
    (["a=1; Path=/a%2Fb"], SHOP, "https://shop.example.test/a%2Fb/c"),
    (["a=1; Path=/a%2Fb"], SHOP, "https://shop.example.test/a/b/c"),
    # The order of the header: longer paths first, then creation order.
    (["a=1; Path=/", "b=2; Path=/account", "c=3; Path=/account/settings", "d=4; Path=/"], SHOP, SHOP),
    (["z=1", "y=2", "x=3"], SHOP, SHOP),
    # Replacement: same name, domain, host-only-ness and path. The RFC keeps
    # the first cookie's creation time; Chromium keeps it only for the same
    # value, another value makes a new cookie, sent after older ones.
    (["a=1; Path=/", "b=2; Path=/", "a=3; Path=/"], SHOP, SHOP),
    (["a=1; Path=/", "b=2; Path=/", "a=1; Path=/; HttpOnly"], SHOP, SHOP),
    (["a=1; Path=/", "a=2; Path=/account"], SHOP, SHOP),
    (["a=1; Path=/", "a=2; Path=/; Domain=shop.example.test"], SHOP, SHOP),
    (["a=1; Path=/; Secure", "a=2; Path=/"], SHOP, SHOP),
    (["a=1; Path=/; HttpOnly", "a=2; Path=/; Max-Age=3600"], SHOP, SHOP),
    # Deletion: a cookie that arrives expired removes its stored namesake.
    (["a=1; Path=/", "a=; Path=/; Max-Age=0"], SHOP, SHOP),
    (["a=1; Path=/", "a=; Path=/; Max-Age=-1"], SHOP, SHOP),
    (["a=1; Path=/", "a=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"], SHOP, SHOP),
    (["a=1; Path=/", f"a=; Path=/; Expires={date(PAST)}"], SHOP, SHOP),
    (["a=1; Path=/", "a=; Path=/x; Max-Age=0"], SHOP, SHOP),
    (["a=1; Max-Age=0"], SHOP, SHOP),
    (["a=1; Path=/", "b=2; Path=/", "a=; Path=/; Max-Age=0", "a=3; Path=/"], SHOP, SHOP),
    # Name prefixes.
    (["__Secure-a=1"], SHOP, SHOP),
    (["__Secure-a=1; Secure"], SHOP, SHOP),
    (["__Host-a=1; Secure; Path=/"], SHOP, SHOP),
    (["__Host-a=1; Secure"], SHOP, SHOP),
    (["__Host-a=1; Secure"], "https://shop.example.test/", "https://shop.example.test/"),
    (["__Host-a=1; Secure; Path=/; Domain=shop.example.test"], SHOP, SHOP),
    (["__secure-a=1", "__host-b=1; Secure"], SHOP, SHOP),
    (["__HOST-a=1; Secure; Path=/", "__SECURE-b=1; Secure"], SHOP, SHOP),
    (["__Secure-a=1; Secure"], PLAIN, PLAIN),
    # Cookies without a name: a pair without "=".
    (["foo"], SHOP, SHOP),
    (["=bar"], SHOP, SHOP),
    (["="], SHOP, SHOP),
    (["foo; Path=/", "=baz; Path=/"], SHOP, SHOP),
    (["=__Secure-x; Secure", "__Host-y; Secure; Path=/"], SHOP, SHOP),
    (["a", "b=2"], SHOP, SHOP),
    (["a=b=c", "  d  =  e  "], SHOP, SHOP),
    # Secure: not from plain http, and sent over https only.
    (["a=1; Secure", "b=2"], PLAIN, PLAIN),
    (["a=1; Secure", "b=2"], SHOP, PLAIN),
    (["a=1; Secure; HttpOnly"], SHOP, SHOP),
    # SameSite.
    (["a=1; SameSite=None"], SHOP, SHOP),
    (["a=1; SameSite=None; Secure", "b=2; SameSite=Strict", "c=3; samesite=lax", "d=4; SameSite=bogus"],
     SHOP, SHOP),
    # Sizes: name and value up to 4096 bytes, attribute values up to 1024.
    ([f"{'n' * 100}={'v' * 3996}"], SHOP, SHOP),
    ([f"{'n' * 100}={'v' * 3997}"], SHOP, SHOP),
    ([f"a=1; Path=/{'p' * 1024}"], SHOP, SHOP),
    ([f"a=1; Path=/{'p' * 1022}", "b=1"], SHOP, SHOP),
    # Control characters: the whole line is ignored; TAB is no control here.
    (["a=1\x01b", "c=2"], SHOP, SHOP),
    (["a=1; Path=/\x7f", "c=2"], SHOP, SHOP),
    (["a=\t1\t"], SHOP, SHOP),
    # Dates: Max-Age wins over Expires, both at most 400 days ahead.
    (["a=1; Max-Age=3600"], SHOP, SHOP),
    (["a=1; Max-Age=999999999999"], SHOP, SHOP),
    (["a=1; Max-Age=99999999999999999999999"], SHOP, SHOP),
    (["a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT"], SHOP, SHOP),
    ([f"a=1; Expires={date(SOON)}"], SHOP, SHOP),
    ([f"a=1; Expires={date(SOON, '%A, %d-%b-%y %H:%M:%S GMT')}"], SHOP, SHOP),
    ([f"a=1; Expires={date(SOON, '%a %b %d %H:%M:%S %Y')}"], SHOP, SHOP),
    ([f"a=1; expires={date(SOON, '%d %B %Y %H:%M:%S')}"], SHOP, SHOP),
    # A "+" before Max-Age's digits: the RFC ignores the attribute, Chromium
    # reads the number.
    (["a=1; Expires=soon", "b=2; Max-Age=+5", "c=3; Max-Age=5s"], SHOP, SHOP),
    ([f"a=1; Max-Age=3600; Expires={date(PAST)}", f"b=2; Expires={date(PAST)}; Max-Age=3600"], SHOP, SHOP),
    (["a=1; Expires=Thu, 01-Jan-1970 00:00:00 GMT"], SHOP, SHOP),
    (["a=1; Expires=1 Jan 69 00:00:00"], SHOP, SHOP),
    (["a=1; Expires=31 Feb 2027 07:28:00", "b=2; Expires=21 Oct 2027 25:00:00", "c=3; Expires=Oct 21 2027"],
     SHOP, SHOP),
    # A year before 1601: the RFC ignores the date (a session cookie),
    # Chromium takes 1601 (an expired one).
    (["a=1; Expires=Wed, 21 Oct 1600 07:28:00 GMT", "b=2"], SHOP, SHOP),
]


class SetCookieServer(harness.LocalServer):
    """A server on 127.0.0.1 that answers "?set=N" with case N's Set-Cookie
    headers and records the Cookie header of "?look=N"."""

    def __init__(self, tls=None):
        self.looked = {}
        self._arrived = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
                self.send_response(200)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", "0")
                for header in CASES[int(query["set"][0])][0] if "set" in query else []:
                    self._headers_buffer.append(b"Set-Cookie: " + header.encode() + b"\r\n")
                self.end_headers()
                if "look" in query:
                    with server._arrived:
                        server.looked[int(query["look"][0])] = self.headers.get("Cookie")
                        server._arrived.notify_all()

            def log_message(self, *args):
                pass

        super().__init__(Handler, tls)

    def cookie_header(self, case, timeout=30):
        with self._arrived:
            if not self._arrived.wait_for(lambda: case in self.looked, timeout):
                raise AssertionError(f"no request of case {case} arrived")
            return self.looked[case]


class ChromiumSetCookieTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = cls.enterClassContext(tempfile.TemporaryDirectory())
        tls = harness.self_signed_certificate(folder, "shop.example.test")
        cls.servers = {"http": cls.enterClassContext(SetCookieServer()),
                       "https": cls.enterClassContext(SetCookieServer(tls))}
        cls.browser = cls.enterClassContext(Chromium(["*"]))
        cls.browser.call("Security.setIgnoreCertificateErrors", {"ignore": True})
        cls.page = cls.browser.open_page()

    def url(self, case_url, query):
        """`case_url` on its scheme's server, with `query`."""
        parts = urllib.parse.urlsplit(case_url)
        port = self.servers[parts.scheme].port
        return f"{parts.scheme}://{parts.hostname}:{port}{parts.path}?{query}"

    def test_stores_and_sends_as_chromium(self):
        browser, page = self.browser, self.page
        for number, (headers, site, target) in enumerate(CASES):
            with self.subTest(case=number, headers=[h[:80] for h in headers], site=site, url=target):
                browser.call("Storage.clearCookies")
                site_url, target_url = self.url(site, f"set={number}"), self.url(target, f"look={number}")
                now = int(time.time())
                browser.call("Page.navigate", {"url": site_url}, page)
                time.sleep(0.05)  # the answer's cookies are stored as it arrives
                held = browser.call("Storage.getCookies")["cookies"]
                stored_by = time.time()
                browser.call("Page.navigate", {"url": target_url}, page)
                sent = self.servers[urllib.parse.urlsplit(target).scheme].cookie_header(number)

                text = "".join(f"Set-Cookie: {h}\n" for h in headers)
                when = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(now))
                options = ["--site", site_url, "--now", when]
                ours = json.loads(harness.convert(text, "set-cookie", "json", options=options,
                                                  expect_status=0 if held else None, notes=[])
                                  or "[]")
                self.assertEqual(sorted((exported(c) for c in held), key=place),
                                 sorted(({k: v for k, v in c.items() if k != "expirationDate"}
                                         for c in ours), key=place))
                for chromium in held:
                    if chromium["session"]:
                        continue
                    mine = next(c for c in ours if place(c) == place(exported(chromium)))
                    self.assertLessEqual(abs(chromium["expires"] - mine["expirationDate"]),
                                         stored_by - now + 1, chromium["name"])
                header = harness.convert(text, "set-cookie", "header", options=options + ["--url", target_url],
                                         expect_status=None, notes=[])
                self.assertEqual(header.rstrip("\n"), sent or "")


if __name__ == "__main__":
    harness.main(PROGRAM, "openssl")
