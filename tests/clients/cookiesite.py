"""What the browser-profile tests share: an https server on 127.0.0.1 with a
throw-away certificate for harness.HOST that sets a dozen varied cookies,
the cookies a browser must then hold, and the checks that quorlin-convert
read exactly those from the profile without touching it."""
import email.utils
import hashlib
import http.server
import os
import subprocess
import tempfile
import threading
import time

import harness

UTF8_VALUE = "h\u00e9llo\u4e16\u754c"
BIG_VALUE = "b" * 3000
DAY = 86400


def _expires_in(seconds):
    return email.utils.formatdate(time.time() + seconds, usegmt=True)


def first_visit():
    """The Set-Cookie headers of /set: (header, expected cookie or None).
    The expected cookies are in the json output's shape, their expiry the
    lifetime in seconds (None for a session cookie)."""
    def cookie(name, value, lifetime=DAY, domain=None, path="/", secure=False, http_only=False,
               same_site="unspecified"):
        return {"name": name, "value": value, "domain": domain or harness.HOST,
                "hostOnly": domain is None, "path": path, "secure": secure,
                "httpOnly": http_only, "sameSite": same_site, "lifetime": lifetime}
    return [
        ("plain=p0", cookie("plain", "p0", lifetime=None)),
        (f"dom=d0; Domain={harness.HOST}; Max-Age={DAY}", cookie("dom", "d0", domain="." + harness.HOST)),
        (f"deep=a0; Path=/account; Max-Age={DAY}", cookie("deep", "a0", path="/account")),
        ("aged=m0; Max-Age=7200", cookie("aged", "m0", lifetime=7200)),
        (f"dated=e0; Expires={_expires_in(3 * DAY)}", cookie("dated", "e0", lifetime=3 * DAY)),
        (f"sec=s0; Secure; Max-Age={DAY}", cookie("sec", "s0", secure=True)),
        (f"http=h0; HttpOnly; Max-Age={DAY}", cookie("http", "h0", http_only=True)),
        (f"lax=l0; SameSite=Lax; Max-Age={DAY}", cookie("lax", "l0", same_site="lax")),
        (f"strict=t0; SameSite=Strict; Max-Age={DAY}", cookie("strict", "t0", same_site="strict")),
        (f"none=n0; SameSite=None; Secure; Max-Age={DAY}",
         cookie("none", "n0", secure=True, same_site="no_restriction")),
        (f"utf8={UTF8_VALUE}; Max-Age={DAY}", cookie("utf8", UTF8_VALUE)),
        (f"empty=; Max-Age={DAY}", cookie("empty", "")),
        (f"big={BIG_VALUE}; Max-Age={DAY}", cookie("big", BIG_VALUE)),
        (f"gone=bye; Max-Age={DAY}", None),
        (f"over=old; Max-Age={DAY}", None),
    ]


# /set2 deletes one cookie and overwrites another.
SECOND_VISIT = ["gone=; Max-Age=0", f"over=new; Max-Age={DAY}"]
OVERWRITTEN = {"name": "over", "value": "new", "domain": harness.HOST, "hostOnly": True,
               "path": "/", "secure": False, "httpOnly": False, "sameSite": "unspecified",
               "lifetime": DAY}


def expected_cookies(with_sessions):
    cookies = [c for _, c in first_visit() if c] + [OVERWRITTEN]
    return sorted((c for c in cookies if with_sessions or c["lifetime"] is not None),
                  key=lambda c: c["name"])


class CookieSite(harness.LocalServer):
    """The https server: /set and /set2 set the cookies, any other path is
    recorded with its Cookie header (see harness.RecordingServer)."""

    def __init__(self, folder):
        self.requests = []
        self._arrived = threading.Condition()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?")[0]
                headers = ([h for h, _ in first_visit()] if path == "/set"
                           else SECOND_VISIT if path == "/set2" else [])
                body = b"<html><body>cookies</body></html>"
                lines = [b"HTTP/1.1 200 OK", b"Content-Type: text/html",
                         b"Content-Length: %d" % len(body), b"Connection: close"]
                lines += [b"Set-Cookie: " + h.encode("utf-8") for h in headers]
                self.wfile.write(b"\r\n".join(lines) + b"\r\n\r\n" + body)
                # http.server reads header bytes as Latin-1; the cookies are UTF-8.
                header = self.headers.get("Cookie")
                header = header and header.encode("latin-1").decode("utf-8")
                with site._arrived:
                    site.requests.append((path, header))
                    site._arrived.notify_all()

            def log_message(self, *args):
                pass

        super().__init__(Handler, tls=harness.self_signed_certificate(folder, harness.HOST))

    def wait_for(self, path, timeout=30):
        """The Cookie header of the first request for `path`."""
        def first():
            return next((r for r in self.requests if r[0] == path), None)
        with self._arrived:
            if not self._arrived.wait_for(first, timeout):
                raise AssertionError(f"no request for {path} arrived; got {self.requests}")
            return first()[1]


def file_states(folder):
    """Every file under `folder` with its bytes' digest and modification time."""
    states = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                states[path] = (hashlib.sha256(f.read()).hexdigest(), os.stat(path).st_mtime_ns)
    return states


def read_profile(test, source, env, target="json", expect_status=0, options=()):
    """quorlin-convert --from SOURCE --to TARGET [OPTIONS]: (stdout, stderr)."""
    run = subprocess.run([harness._convert_program, "--from", source, "--to", target, *options],
                         capture_output=True, env=env, timeout=60)
    stderr = run.stderr.decode("utf-8", "replace")
    test.assertEqual(run.returncode, expect_status, stderr)
    return run.stdout.decode("utf-8"), stderr


def assert_cookies(test, cookies, expected, read_at):
    """`cookies` (the json output) are `expected`: every attribute, and each
    expiry within a minute of its lifetime from `read_at`."""
    got = sorted(cookies, key=lambda c: c["name"])
    test.assertEqual([c["name"] for c in got], [c["name"] for c in expected])
    for c, e in zip(got, expected):
        for key in ("value", "domain", "hostOnly", "path", "secure", "httpOnly", "sameSite"):
            test.assertEqual(c[key], e[key], f"{e['name']}: {key}")
        test.assertEqual(c["session"], e["lifetime"] is None, e["name"])
        if e["lifetime"] is not None:
            test.assertLess(abs(c["expirationDate"] - (read_at + e["lifetime"])), 120, e["name"])


def assert_curl_sends(test, netscape, site, folder):
    """The pairs curl -b sends with the netscape output for /account/page
    over https."""
    jar = os.path.join(folder, "cookies.txt")
    with open(jar, "w", encoding="utf-8") as out:
        out.write(netscape)
    subprocess.run(["curl", "--disable", "--silent", "--show-error", "--fail", "--insecure",
                    "--output", "/dev/null", "-b", jar,
                    "--resolve", f"{harness.HOST}:{site.port}:127.0.0.1",
                    site.url("/account/page")], check=True, timeout=60)
    return harness.pairs(site.wait_for("/account/page"))
