#!/usr/bin/env python3
"""A HAR that Playwright recorded with Debian's Chromium against a local
server reads as the cookies Chromium held at the end: cookies set, replaced,
removed by Max-Age=0, on a path, for the host or its domain."""
import http.server
import json
import os
import shutil
import subprocess
import sys
import unittest

import harness

HERE = os.path.dirname(os.path.abspath(__file__))
CHROMIUM = "chromium"

# What each page sets, in the order the browser visits them.
SET_COOKIES = {
    "/first": ["sid=1; Max-Age=3600", "gone=x; Path=/", "theme=dark; Path=/app; HttpOnly",
               f"wide=1; Domain={harness.HOST}; Max-Age=600"],
    "/app/second": ["sid=2; Path=/; Max-Age=7200", "gone=; Path=/; Max-Age=0", "late=3; SameSite=Lax"],
}


class SettingServer(harness.LocalServer):
    """Answers each page of SET_COOKIES with its Set-Cookie headers."""

    def __init__(self):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = b"<html><body>set</body></html>"
                self.send_response(200)
                for value in SET_COOKIES.get(self.path, []):
                    self.send_header("Set-Cookie", value)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        super().__init__(Handler)


def shaped(name, value, domain, path, http_only, secure, session):
    return {"name": name, "value": value, "domain": domain, "path": path,
            "httpOnly": http_only, "secure": secure, "session": session}


class HarTest(unittest.TestCase):
    def test_reads_what_chromium_held_at_the_end(self):
        har = harness.temporary_file(self, "", suffix=".har")
        with SettingServer() as server:
            run = subprocess.run(["node", os.path.join(HERE, "record_har.js"), shutil.which(CHROMIUM), har]
                                 + [server.url(path) for path in SET_COOKIES],
                                 capture_output=True, text=True, timeout=120, cwd=HERE)
        self.assertEqual(run.returncode, 0, run.stderr)
        held = [shaped(c["name"], c["value"], c["domain"], c["path"], c["httpOnly"], c["secure"],
                       c["expires"] == -1) for c in json.loads(run.stdout)]
        with open(har, encoding="utf-8") as recorded:
            read = json.loads(harness.convert(recorded.read(), "har", "json"))
        self.assertEqual(sorted((shaped(c["name"], c["value"], c["domain"], c["path"], c["httpOnly"],
                                        c["secure"], c["session"]) for c in read), key=str),
                         sorted(held, key=str))


if __name__ == "__main__":
    if not shutil.which("npm") or not os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core")):
        print("SKIPPED: npm or playwright-core not installed (npm ci in tests/clients)")
        sys.exit(harness.SKIPPED)
    harness.main(CHROMIUM, "node")
