#!/usr/bin/env python3
"""Python's http.cookiejar.MozillaCookieJar (what yt-dlp loads --cookies
with) reads every netscape output, and holds the same cookies."""
import http.cookiejar
import unittest

import fixtures
import harness


def jar_cookie(c):
    """A cookie the jar loaded, in the json output's shape (without
    sameSite, which cookies.txt does not carry). The jar takes the session
    cookie's expiry 0 for 1970 (it writes an empty field itself), which is
    why it must load with ignore_expires, as yt-dlp's own jar does."""
    session = not c.expires
    shaped = {"domain": c.domain, "hostOnly": not c.domain_specified,
              "httpOnly": c.has_nonstandard_attr(http.cookiejar.HTTPONLY_ATTR), "name": c.name,
              "path": c.path, "secure": c.secure, "session": session, "value": c.value}
    if not session:
        shaped["expirationDate"] = c.expires
    return shaped


def without_same_site(c):
    shaped = {k: v for k, v in c.items() if k != "sameSite"}
    if "expirationDate" in shaped:
        shaped["expirationDate"] = int(shaped["expirationDate"])  # whole seconds
    return shaped


def place(c):
    return c["domain"], c["path"], c["name"]


class MozillaCookieJarTest(unittest.TestCase):
    def test_loads_every_netscape_output(self):
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source):
                text = harness.convert(fixture.text, fixture.source, "netscape", fixture.site,
                                       fixtures.NOW)
                jar = http.cookiejar.MozillaCookieJar(harness.temporary_file(self, text))
                jar.load(ignore_discard=True, ignore_expires=True)
                # The jar keeps its cookies by domain, path and name.
                self.assertEqual(sorted((jar_cookie(c) for c in jar), key=place),
                                 sorted((without_same_site(c) for c in fixture.cookies), key=place))


if __name__ == "__main__":
    harness.main()
