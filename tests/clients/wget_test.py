#!/usr/bin/env python3
"""wget --load-cookies reads every netscape output and sends the local
server, its HTTP proxy, exactly the cookies its rules let through for the
page. wget 1.21 reads #HttpOnly_ lines as comments
and sends __Secure- and __Host- cookies whatever their flags."""
import os
import subprocess
import tempfile
import unittest

import fixtures
import harness


class WgetTest(unittest.TestCase):
    def test_sends_what_its_rules_allow(self):
        home = tempfile.TemporaryDirectory()  # wget keeps HSTS state there
        self.addCleanup(home.cleanup)
        for fixture in fixtures.ALL:
            with self.subTest(source=fixture.source), harness.RecordingServer() as server:
                text = harness.convert(fixture.text, fixture.source, "netscape", fixture.site,
                                       fixtures.NOW)
                subprocess.run(["wget", "--no-config", "--quiet", "--output-document=/dev/null",
                                "--load-cookies", harness.temporary_file(self, text),
                                "-e", "use_proxy=on", "-e", f"http_proxy=127.0.0.1:{server.port}",
                                server.url()],
                               check=True, timeout=60, env=dict(os.environ, HOME=home.name))
                self.assertEqual(harness.pairs(server.cookie_header()),
                                 harness.sent_pairs(fixture.cookies, fixtures.NOW_SECONDS,
                                                    reads_http_only=False,
                                                    checks_prefixes=False))


if __name__ == "__main__":
    harness.main("wget")
