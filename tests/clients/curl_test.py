#!/usr/bin/env python3
"""curl -b reads every netscape output and sends the local server exactly
the cookies its rules let through for the page."""
import subprocess
import unittest

import fixtures
import harness


class CurlTest(unittest.TestCase):
    def test_sends_what_its_rules_allow(self):
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source), harness.RecordingServer() as server:
                text = harness.convert(fixture.text, fixture.source, "netscape", fixture.site,
                                       fixtures.NOW)
                # --disable first: no ~/.curlrc.
                subprocess.run(["curl", "--disable", "--silent", "--show-error", "--fail",
                                "--output", "/dev/null", "-b", harness.temporary_file(self, text),
                                "--resolve", f"{harness.HOST}:{server.port}:127.0.0.1",
                                server.url()], check=True, timeout=60)
                self.assertEqual(harness.pairs(server.cookie_header()),
                                 harness.sent_pairs(fixture.cookies, fixtures.NOW_SECONDS))


if __name__ == "__main__":
    harness.main("curl")
