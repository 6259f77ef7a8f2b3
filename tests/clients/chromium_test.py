#!/usr/bin/env python3
"""Headless Chromium imports every json output through DevTools
Network.setCookies (and every playwright output as Playwright does, through
Storage.setCookies), holds exactly the cookies its rules accept (read back
with Storage.getCookies: setCookies answers success for some cookies it
drops), and sends the local server the pairs those allow for the page.

What Chromium refuses, and why:
- SameSite=None without Secure ("no_restriction" with secure false, as the
  window's records have): a cross-site cookie must be Secure; setCookies
  answers success and stores nothing.
- a __Secure- name without Secure, a __Host- name that is not Secure,
  host-only and on path "/": setCookies answers "Invalid cookie fields".
- an expiry in the past: the cookie is deleted at once.
An expiry more than 400 days ahead is cut to 400 days.
"""
import json
import time
import unittest

import fixtures
import harness
from devtools import PROGRAM, Chromium, DevToolsError

MAX_AGE = 400 * 86400
SAME_SITE = {"no_restriction": "None", "lax": "Lax", "strict": "Strict"}


def set_cookie_parameters(c):
    """A cookie of the json output as Network.setCookies takes it. A domain
    without a leading dot makes a host-only cookie, as hostOnly says;
    unspecified SameSite and a session cookie leave their parameter out."""
    parameters = {k: c[k] for k in ("name", "value", "domain", "path", "secure", "httpOnly")}
    if c["sameSite"] in SAME_SITE:
        parameters["sameSite"] = SAME_SITE[c["sameSite"]]
    if not c["session"]:
        parameters["expires"] = c["expirationDate"]
    return parameters


def exported(c):
    """A cookie of Storage.getCookies in the json output's shape, without
    its expiry (compared apart: Chromium cuts it)."""
    return {"domain": c["domain"], "hostOnly": not c["domain"].startswith("."),
            "httpOnly": c["httpOnly"], "name": c["name"], "path": c["path"],
            "sameSite": {v: k for k, v in SAME_SITE.items()}.get(c.get("sameSite"), "unspecified"),
            "secure": c["secure"], "session": c["session"], "value": c["value"]}


def accepted(c, now):
    return (not harness.expired(c, now) and harness.prefix_allowed(c)
            and not (c["sameSite"] == "no_restriction" and not c["secure"]))


def place(c):
    return c["domain"], c["path"], c["name"]


def playwright_parameters(c):
    """A cookie of the playwright output as Storage.setCookies takes it, as
    Playwright itself gives it: the same members, expires -1 left out."""
    return {k: v for k, v in c.items() if not (k == "expires" and v == -1)}


class ChromiumTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = cls.enterClassContext(Chromium([harness.HOST]))
        cls.page = cls.browser.open_page()
        cls.browser.call("Network.enable", session=cls.page)

    def assert_imports(self, method, cookies, parameters):
        """Sets each of `cookies` (in the json output's shape) by `method`,
        given `parameters`, one at a time (one refusal fails a whole batch),
        then checks that Chromium holds the ones it accepts and sends those
        its rules allow for the page."""
        browser, page = self.browser, self.page
        browser.call("Storage.clearCookies")
        imported_from = time.time()
        for p in parameters:
            try:
                browser.call(method, {"cookies": [p]}, page)
            except DevToolsError:
                pass  # a refusal: what it holds is checked below
        imported_to = time.time()

        held = sorted(browser.call("Storage.getCookies")["cookies"], key=place)
        expected = sorted((c for c in cookies if accepted(c, imported_from)), key=place)
        self.assertEqual([exported(c) for c in held],
                         [{k: v for k, v in c.items() if k != "expirationDate"} for c in expected])
        for got, c in zip(held, expected):
            if not c["session"]:
                latest = imported_from + MAX_AGE
                self.assertLessEqual(abs(got["expires"] - min(c["expirationDate"], latest)),
                                     imported_to - imported_from + 1, c["name"])

        with harness.RecordingServer() as server:
            browser.call("Page.navigate", {"url": server.url()}, page)
            self.assertEqual(harness.pairs(server.cookie_header()),
                             harness.sent_pairs(expected, fixtures.NOW_SECONDS))

    def test_json_output(self):
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source):
                cookies = fixtures.json_output(self, fixture)
                self.assert_imports("Network.setCookies", cookies,
                                    [set_cookie_parameters(c) for c in cookies])

    def test_playwright_output(self):
        # Playwright sets its storage state's cookies through Storage.setCookies;
        # its state has no "unspecified": that becomes Lax. What Chromium
        # refuses is mended (SameSite=None without Secure becomes Lax) or left
        # out, each named on standard error, so that Chromium takes all the
        # state holds.
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source):
                notes = []
                state = json.loads(harness.convert(fixture.text, fixture.source, "playwright",
                                                   fixture.site, fixtures.NOW, notes=notes))
                self.assertEqual(state["origins"], [])
                cookies = [dict(c, sameSite="lax")
                           if c["sameSite"] == "unspecified"
                           or (c["sameSite"] == "no_restriction" and not c["secure"]) else c
                           for c in fixture.cookies]
                kept = [c for c in cookies if accepted(c, fixtures.NOW_SECONDS)]
                self.assertEqual(sorted(c["name"] for c in state["cookies"]),
                                 sorted(c["name"] for c in kept))
                for c in fixture.cookies:
                    if c not in kept and c["name"] not in (k["name"] for k in kept):
                        self.assertTrue(any(f'"{c["name"]}" left out' in n for n in notes), c["name"])
                self.assert_imports("Storage.setCookies", kept,
                                    [playwright_parameters(c) for c in state["cookies"]])


if __name__ == "__main__":
    harness.main(PROGRAM)
