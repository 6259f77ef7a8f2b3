"""What the real-client tests share: running quorlin-convert, a local HTTP
server that records the Cookie header each request brings, and the rules by
which a client picks the cookies it sends for a URL.

Each test script is run by ctest as
    python3 SCRIPT --convert PATH/TO/quorlin-convert
and exits 77 (ctest's "skipped") when a client it drives is not installed.
"""
import argparse
import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import unittest

SKIPPED = 77

# The host every fixture's cookies belong to, and the page the clients fetch
# from it; the host is mapped to 127.0.0.1 by each client's own means.
HOST = "shop.example.test"
PAGE = "/account/settings"

_convert_program = None


def main(*programs):
    """Runs the calling script's tests, or skips them all when one of
    `programs` (the clients they drive) is not installed."""
    global _convert_program
    parser = argparse.ArgumentParser()
    parser.add_argument("--convert", required=True, help="path of quorlin-convert")
    arguments, rest = parser.parse_known_args()
    _convert_program = arguments.convert
    missing = [p for p in programs if not shutil.which(p)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed (scripts/bootstrap installs it)")
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + rest)


def convert(text, source, target, site=None, now=None, expect_status=0, notes=None, options=()):
    """The output of quorlin-convert --from SOURCE --to TARGET for `text`, as
    text, with `options` added. Local time is UTC, so that --now gives the
    expiries the fixtures compute; the run must end with `expect_status`
    (None: any) and, when it succeeds, report nothing on standard error, or
    (given a list `notes`) exactly the lines put into it."""
    command = [_convert_program, "--from", source, "--to", target, *options]
    if site is not None:
        command += ["--site", site]
    if now is not None:
        command += ["--now", now]
    run = subprocess.run(command, input=text.encode("utf-8"), capture_output=True,
                         env=dict(os.environ, TZ="UTC"), timeout=60)
    stderr = run.stderr.decode("utf-8", "replace")
    described = f"{' '.join(command[1:])}: exit {run.returncode}, stderr {stderr!r}"
    if notes is not None:
        notes.extend(stderr.splitlines())
    elif run.returncode == 0 and stderr:
        raise AssertionError(described)
    if expect_status is not None and run.returncode != expect_status:
        raise AssertionError(described)
    return run.stdout.decode("utf-8")


def temporary_file(test, text, suffix=".txt"):
    """A file holding `text`, removed when `test` ends."""
    handle, path = tempfile.mkstemp(suffix=suffix)
    with os.fdopen(handle, "w", encoding="utf-8", newline="") as out:
        out.write(text)
    test.addCleanup(os.remove, path)
    return path


def self_signed_certificate(folder, host):
    """A throw-away certificate for `host` and its key, made in `folder`."""
    certificate, key = os.path.join(folder, "site.crt"), os.path.join(folder, "site.key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", f"/CN={host}", "-addext", f"subjectAltName=DNS:{host}",
                    "-keyout", key, "-out", certificate], check=True, capture_output=True, timeout=60)
    return certificate, key


class LocalServer:
    """An HTTP server on 127.0.0.1 at a free port, with `handler` answering,
    served from a thread while its with-block lasts; over TLS when given a
    certificate and its key."""

    def __init__(self, handler, tls=None):
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls)
            self._server.socket = context.wrap_socket(self._server.socket, server_side=True)
        self.scheme = "https" if tls else "http"
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()

    def url(self, path):
        return f"{self.scheme}://{HOST}:{self.port}{path}"


class RecordingServer(LocalServer):
    """An HTTP server on 127.0.0.1 (a free port) that answers every GET with
    a short page and records the request line's target and Cookie header. A
    client may reach it directly (under another host name mapped to
    127.0.0.1) or use it as its HTTP proxy: a proxy request names the whole
    URL, which ends with the same path."""

    def __init__(self):
        self.requests = []  # (target, Cookie header or None)
        self._arrived = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with server._arrived:
                    server.requests.append((self.path, self.headers.get("Cookie")))
                    server._arrived.notify_all()
                body = b"<html><body>recorded</body></html>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        super().__init__(Handler)

    def url(self, path=PAGE):
        return super().url(path)

    def cookie_header(self, path=PAGE, timeout=30):
        """The Cookie header of the first request for `path` (None when it
        had none); fails when no such request arrives within `timeout`."""
        def first():
            return next((r for r in self.requests if r[0].endswith(f":{self.port}{path}")
                         or r[0] == path), None)
        with self._arrived:
            if not self._arrived.wait_for(first, timeout):
                raise AssertionError(f"no request for {path} arrived; got {self.requests}")
            return first()[1]


def pairs(header):
    """The name=value pairs of a Cookie header, sorted (clients differ in
    the order they send them)."""
    return sorted(p for p in (header or "").split("; ") if p)


def domain_matches(cookie, host):
    domain = cookie["domain"]
    if domain.startswith("."):
        return host == domain[1:] or host.endswith(domain)
    return host == domain


def path_matches(cookie, path):
    prefix = cookie["path"]
    return path == prefix or (path.startswith(prefix) and
                              (prefix.endswith("/") or path[len(prefix)] == "/"))


def expired(cookie, now):
    return not cookie["session"] and cookie["expirationDate"] <= now


def prefix_allowed(cookie):
    """Whether a __Secure- or __Host- name keeps its promise: Secure, and for
    __Host- also host-only with path "/" (curl and Chromium refuse the
    cookie otherwise; wget does not look)."""
    name = cookie["name"]
    if name.startswith("__Host-"):
        return cookie["secure"] and cookie["hostOnly"] and cookie["path"] == "/"
    return cookie["secure"] or not name.startswith("__Secure-")


def sent_pairs(cookies, now, host=HOST, path=PAGE, reads_http_only=True, checks_prefixes=True):
    """The pairs a client sends over plain http to `host` and `path` from
    `cookies` (in the json output's shape), by the rules curl, wget and
    Chromium share: the domain and path match, the cookie is not Secure and
    has not expired. wget takes #HttpOnly_ lines for comments and so never
    has HTTP-only cookies (`reads_http_only` False), nor does it check the
    name prefixes (`checks_prefixes` False)."""
    return sorted(f"{c['name']}={c['value']}" for c in cookies
                  if domain_matches(c, host) and path_matches(c, path) and not c["secure"]
                  and not expired(c, now) and (reads_http_only or not c["httpOnly"])
                  and (not checks_prefixes or prefix_allowed(c)))
