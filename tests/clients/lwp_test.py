#!/usr/bin/env python3
"""Python's http.cookiejar.LWPCookieJar loads every lwp output with the same
cookies, and what LWPCookieJar.save writes is read back as the jar held it."""
import http.cookiejar
import json
import unittest

import fixtures
import harness
from jar_test import jar_cookie, place, without_same_site


class LwpCookieJarTest(unittest.TestCase):
    def test_loads_every_lwp_output(self):
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source):
                text = harness.convert(fixture.text, fixture.source, "lwp", fixture.site,
                                       fixtures.NOW)
                jar = http.cookiejar.LWPCookieJar(harness.temporary_file(self, text))
                jar.load(ignore_discard=True, ignore_expires=True)
                self.assertEqual(sorted((jar_cookie(c) for c in jar), key=place),
                                 sorted((without_same_site(c) for c in fixture.cookies), key=place))

    def test_reads_what_the_jar_saved(self):
        jar = http.cookiejar.LWPCookieJar()
        for c in fixtures.ALL[0].cookies:
            rest = {http.cookiejar.HTTPONLY_ATTR: None} if c["httpOnly"] else {}
            jar.set_cookie(http.cookiejar.Cookie(
                0, c["name"], c["value"], None, False, c["domain"], c["domain"].startswith("."),
                c["domain"].startswith("."), c["path"], True, c["secure"],
                None if c["session"] else int(c["expirationDate"]), c["session"], None, None, rest))
        # A value the loader must unquote: blanks, a quote, a backslash, ";" and ",".
        jar.set_cookie(http.cookiejar.Cookie(
            0, "odd", 'a "b"\\; c,d', None, False, "odd.example.test", False, False, "/", True,
            False, None, True, None, None, {}))
        path = harness.temporary_file(self, "")
        jar.save(path, ignore_discard=True, ignore_expires=True)
        with open(path, encoding="utf-8") as saved:
            read = json.loads(harness.convert(saved.read(), "lwp", "json"))
        self.assertEqual(sorted((without_same_site(c) for c in read), key=place),
                         sorted((jar_cookie(c) for c in jar), key=place))


if __name__ == "__main__":
    harness.main()
