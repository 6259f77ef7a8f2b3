#!/usr/bin/env python3
"""Playwright (browser.newContext({storageState})) and Puppeteer
(page.setCookie) take every cookie of every playwright output into Debian's
Chromium, which holds them all and sends the local server the pairs its
rules allow for the page. npm's playwright-core and puppeteer-core, pinned in
package.json and its lock file, are installed by the test command (npm ci)."""
import json
import os
import shutil
import subprocess
import sys
import unittest

import fixtures
import harness

HERE = os.path.dirname(os.path.abspath(__file__))
CHROMIUM = "chromium"
SCRIPT = os.path.join(HERE, "browsers.js")


def held_cookie(c):
    """A cookie Playwright or Puppeteer reports, in the playwright output's
    shape (the expiry compared apart: Chromium cuts it to 400 days)."""
    return {"name": c["name"], "value": c["value"], "domain": c["domain"], "path": c["path"],
            "httpOnly": c["httpOnly"], "secure": c["secure"], "sameSite": c["sameSite"],
            "session": c["expires"] == -1}


def place(c):
    return c["domain"], c["path"], c["name"]


class BrowsersTest(unittest.TestCase):
    def test_playwright_and_puppeteer_take_every_playwright_output(self):
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source):
                notes = []
                text = harness.convert(fixture.text, fixture.source, "playwright", fixture.site,
                                       fixtures.NOW, notes=notes)
                written = json.loads(text)["cookies"]
                state = harness.temporary_file(self, text, suffix=".json")
                with harness.RecordingServer() as playwright_server, \
                        harness.RecordingServer() as puppeteer_server:
                    run = subprocess.run(
                        ["node", SCRIPT, shutil.which(CHROMIUM), state, playwright_server.url(),
                         puppeteer_server.url()],
                        capture_output=True, text=True, timeout=120, cwd=HERE)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    held = json.loads(run.stdout)
                    expected = sorted((held_cookie(c) for c in written), key=place)
                    for driver, server in (("playwright", playwright_server),
                                           ("puppeteer", puppeteer_server)):
                        self.assertEqual(sorted((held_cookie(c) for c in held[driver]), key=place),
                                         expected, driver)
                        sent = [{"name": c["name"], "value": c["value"], "domain": c["domain"],
                                 "path": c["path"], "secure": c["secure"],
                                 "hostOnly": not c["domain"].startswith("."),
                                 "session": c["expires"] == -1,
                                 "expirationDate": c["expires"]} for c in written]
                        self.assertEqual(harness.pairs(server.cookie_header()),
                                         harness.sent_pairs(sent, fixtures.NOW_SECONDS), driver)


if __name__ == "__main__":
    if not shutil.which("npm"):
        print("SKIPPED: npm not installed (scripts/bootstrap installs it)")
        sys.exit(harness.SKIPPED)
    if not os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core")):
        print("SKIPPED: playwright-core not installed (npm ci in tests/clients)")
        sys.exit(harness.SKIPPED)
    harness.main(CHROMIUM, "node")
