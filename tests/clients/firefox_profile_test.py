#!/usr/bin/env python3
"""A real Firefox gets a dozen varied cookies from a local https server;
quorlin-convert reads them from its profile while it runs (the new cookies
are only in cookies.sqlite-wal then, the session cookie in
sessionstore-backups/recovery.jsonlz4) and after it quit (the session
cookie in sessionstore.jsonlz4): every cookie and attribute as the server
set it, the profile's files unchanged by the read, and curl -b with the
netscape output sends the right pairs."""
import json
import os
import shutil
import tempfile
import time
import unittest

import cookiesite
import harness
from chromium_profile_test import private_environment
from marionette import PROGRAM, Firefox


class FirefoxProfileTest(unittest.TestCase):
    def test_running_and_quit(self):
        home = tempfile.mkdtemp(prefix="quorlin-firefox-")
        self.addCleanup(shutil.rmtree, home, True)
        env = private_environment(home)
        # The profile where Firefox keeps them: ~/.mozilla/firefox, listed in profiles.ini.
        root = os.path.join(home, ".mozilla", "firefox")
        profile = os.path.join(root, "test.default")
        os.makedirs(profile)
        with open(os.path.join(root, "profiles.ini"), "w") as out:
            out.write("[Profile0]\nName=test\nIsRelative=1\nPath=test.default\nDefault=1\n")
        expected = cookiesite.expected_cookies(with_sessions=True)
        with cookiesite.CookieSite(home) as site:
            with Firefox(profile, [harness.HOST], env) as firefox:
                for path in ("/set", "/set2"):
                    firefox.call("WebDriver:Navigate", {"url": site.url(path)})
                    site.wait_for(path)
                time.sleep(2.5)  # the session store is written every second
                self.assertTrue(os.path.exists(os.path.join(profile, "cookies.sqlite-wal")))
                text, stderr = cookiesite.read_profile(self, "firefox", env)
                cookiesite.assert_cookies(self, json.loads(text), expected, time.time())
                self.assertIn("read 1 session cookie from " +
                              os.path.join(profile, "sessionstore-backups", "recovery.jsonlz4"), stderr)
                self.assertTrue(os.path.exists(os.path.join(profile, "cookies.sqlite-wal")),
                                "reading the running profile deleted its WAL")
            before = cookiesite.file_states(profile)
            text, stderr = cookiesite.read_profile(self, "firefox:test", env)
            cookies = json.loads(text)
            cookiesite.assert_cookies(self, cookies, expected, time.time())
            self.assertIn(f"read {len(cookies) - 1} cookies from {os.path.join(profile, 'cookies.sqlite')}\n"
                          f"quorlin-convert: read 1 session cookie from "
                          f"{os.path.join(profile, 'sessionstore.jsonlz4')}", stderr)
            netscape, _ = cookiesite.read_profile(self, "firefox", env, "netscape")
            self.assertEqual(cookiesite.file_states(profile), before)
            sent = cookiesite.assert_curl_sends(self, netscape, site, home)
        self.assertEqual(sent, sorted(f"{c['name']}={c['value']}" for c in cookies
                                      if harness.path_matches(c, "/account/page")))


if __name__ == "__main__":
    harness.main(PROGRAM, "openssl", "curl")
