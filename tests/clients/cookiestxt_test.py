#!/usr/bin/env python3
"""cookies.txt that curl, wget and Python's MozillaCookieJar read alike.

Each file is loaded by all three (curl -b FILE -c DUMP against a local
server, wget --load-cookies then --save-cookies, the jar's load) and by
quorlin-convert --from netscape; every cookie Quorlin holds, the others hold
as the same cookie, and they hold no other. Each client's own rules are
allowed for: all three drop expired cookies, wget reads "#HttpOnly_" lines as
comments, and curl refuses __Secure- and __Host- cookies that break their
promise.

What is read: a table of hostile cookies written by Quorlin; a table of
hostile lines, each alone in a file, read by Quorlin's reader; and every
cookie the netscape and converter fuzz corpora give, written by Quorlin.
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import harness

HEADER = "# Netscape HTTP Cookie File\n"
FAR = 4102444800  # 2100-01-01T00:00:00Z
CORPORA = Path(__file__).resolve().parents[2] / "fuzz"

# The jar's load in a process of its own, reading the file as UTF-8 as the
# other clients do; prints the cookies it holds, or its error.
JAR_LOAD = r"""
import http.cookiejar, json, sys
jar = http.cookiejar.MozillaCookieJar(sys.argv[1])
jar.load(ignore_discard=True, ignore_expires=True)
print(json.dumps([[c.domain, c.domain_specified, c.path, c.secure, c.expires or 0, c.name,
                   c.value, c.has_nonstandard_attr(http.cookiejar.HTTPONLY_ATTR)] for c in jar]))
"""


def held(domain, subdomains, path, secure, expiry, name, value, http_only):
    """One cookie as every reader holds it: the domain without its leading
    dot and in lower case (all three compare domains so), the expiry in
    whole seconds, 0 for a session cookie."""
    return (domain[1:] if domain.startswith(".") else domain).lower(), bool(subdomains), path, \
        bool(secure), int(expiry), name, value, bool(http_only)


def dump_lines(path):
    """The cookies of a cookies.txt that curl or wget wrote."""
    cookies = []
    if not os.path.exists(path):
        return cookies
    with open(path, encoding="utf-8", newline="\n") as dump:
        for line in dump.read().split("\n"):
            http_only = line.startswith("#HttpOnly_")
            line = line[len("#HttpOnly_"):] if http_only else line
            if not line or line.startswith("#"):
                continue
            domain, subdomains, path_, secure, expiry, name, value = line.split("\t")
            cookies.append(held(domain, subdomains == "TRUE", path_, secure == "TRUE", expiry,
                                name, value, http_only))
    return cookies


def breaks_prefix(c):
    """Whether curl refuses the cookie for its __Secure- or __Host- name."""
    _, subdomains, path, secure, _, name, _, _ = c
    lowered = name.lower()
    if lowered.startswith("__secure-"):
        return not secure
    return lowered.startswith("__host-") and not (secure and not subdomains and path == "/")


class Readers:
    """The four readers of one cookies.txt, each giving the sorted list of
    the cookies it holds."""

    def __init__(self, test, server):
        self.test = test
        self.server = server
        self.home = tempfile.TemporaryDirectory()  # wget keeps HSTS state there
        test.addCleanup(self.home.cleanup)

    def _dump(self):
        handle, path = tempfile.mkstemp(suffix=".txt")
        os.close(handle)
        os.remove(path)
        self.test.addCleanup(lambda: os.path.exists(path) and os.remove(path))
        return path

    def quorlin(self, path):
        """What Quorlin's reader takes, and its messages; written back as
        cookies.txt, which keeps every expiry to the second."""
        run = subprocess.run([harness._convert_program, "--from", "netscape", "--to", "netscape",
                              path], capture_output=True, timeout=60)
        stderr = run.stderr.decode("utf-8", "replace")
        if run.returncode != 0:
            return [], stderr
        dump = self._dump()
        Path(dump).write_bytes(run.stdout)
        return sorted(dump_lines(dump)), stderr

    def _url(self):
        return f"http://127.0.0.1:{self.server.port}/"

    def curl(self, path):
        dump = self._dump()
        subprocess.run(["curl", "--disable", "--silent", "--show-error", "--fail", "--output",
                        "/dev/null", "-b", path, "-c", dump, self._url()],
                       check=True, timeout=60)
        return sorted(dump_lines(dump))

    def wget(self, path):
        dump = self._dump()
        subprocess.run(["wget", "--no-config", "--quiet", "--output-document=/dev/null",
                        "--load-cookies", path, "--save-cookies", dump, "--keep-session-cookies",
                        self._url()],
                       check=True, timeout=60, env=dict(os.environ, HOME=self.home.name))
        return sorted(dump_lines(dump))

    def jar(self, path):
        run = subprocess.run([sys.executable, "-X", "utf8", "-c", JAR_LOAD, path],
                             capture_output=True, timeout=60)
        self.test.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace"))
        return sorted(held(*c) for c in json.loads(run.stdout))

    def check_alike(self, path, what, ours):
        """All three clients hold `ours`, what Quorlin holds from the file
        at `path`, under their own rules."""
        now = time.time()
        live = [c for c in ours if c[4] == 0 or c[4] > now]
        with self.test.subTest(what, client="curl"):
            self.test.assertEqual(self.curl(path), [c for c in live if not breaks_prefix(c)])
        with self.test.subTest(what, client="wget"):
            self.test.assertEqual(self.wget(path), [c for c in live if not c[7]])
        with self.test.subTest(what, client="jar"):
            self.test.assertEqual([c for c in self.jar(path) if c[4] == 0 or c[4] > now], live)


def export(name, domain, value="v", path="/", secure=False, http_only=False, expiry=FAR):
    """A cookie as a browser extension exports it."""
    c = {"domain": domain, "hostOnly": not domain.startswith("."), "httpOnly": http_only,
         "name": name, "path": path, "secure": secure, "session": expiry is None, "value": value}
    if expiry is not None:
        c["expirationDate"] = expiry
    return c


# Cookies whose plain cookies.txt line some client would read as something
# else; each is either written so that all read it alike, or left out.
HOSTILE_COOKIES = [
    export("forged", "Set-Cookie: forged=1"),
    export("header", "Host: 127.0.0.1"),
    export("comment", "#127.0.0.1"),
    export("dotted_comment", ".#127.0.0.1"),
    export("http_only_comment", "#HttpOnly_127.0.0.1", http_only=True),
    export("blank_http_only", " #HttpOnly_127.0.0.1"),
    export("dollar", "$127.0.0.1"),
    export("nbsp", "\u00a0#127.0.0.1"),
    export("ideographic", "\u3000$127.0.0.1"),
    export("port", "127.0.0.1:80"),
    export("dots", "..127.0.0.1"),
    export("nul_value", "127.0.0.1", value="a\u0000b"),
    export("cr_value", "127.0.0.1", value="a\rforged.test\tFALSE\t/\tFALSE\t0\tforged\t1"),
    export("nul_name\u0000", "127.0.0.1"),
    export("c1_path", "127.0.0.1", path="/\u0085"),
    export("bool_path", "127.0.0.1", path="TRUE"),
    export("empty_path", "127.0.0.1", path=""),
    export("", "127.0.0.1", value="nameless"),
    export("long", "127.0.0.1", value="v" * 5000),
    # These are written, and every reader holds them alike.
    export("spaces", "127.0.0.1", value=" a b "),
    export("unicode", ".example.test", value="é€😀", path="/ü"),
    export("session", "127.0.0.1", expiry=None),
    export("http_only", "127.0.0.1", http_only=True, secure=True),
    export("far", "127.0.0.1", expiry=1e300),
    export("longest", "127.0.0.1",
           value="v" * (4997 - len(f"127.0.0.1\tFALSE\t/\tFALSE\t{FAR}\tlongest\t"))),
    export("__Secure-loose", ".example.test"),
    export("hash_inside", "a#b.test", value="#HttpOnly_"),
    export("ipv6", "[::1]"),
    export("past", "127.0.0.1", expiry=-1e9),
]

# Comments to all three, whatever follows the "#".
COMMENTS = [
    "#HttpOnly_#127.0.0.1\tFALSE\t/\tFALSE\t0\tn\t1",
    " \t# 127.0.0.1\tFALSE\t/\tFALSE\t0\tn\t1",
]

# Lines of a cookies.txt that a client might read otherwise than the rest;
# Quorlin takes a line only when all three hold it as the same cookie.
HOSTILE_LINES = [
    "Set-Cookie: forged=1",
    "Set-Cookie: forged=1\tFALSE\t/\tFALSE\t0\tn\tv",
    " #HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tblank\t1",
    "  127.0.0.1\tFALSE\t/\tFALSE\t0\tblank\t1",
    "\t127.0.0.1\tFALSE\t/\tFALSE\t0\ttab\t1",
    "#HttpOnly_ 127.0.0.1\tFALSE\t/\tFALSE\t0\tn\t1",
    "$127.0.0.1\tFALSE\t/\tFALSE\t0\tdollar\t1",
    "\u00a0#127.0.0.1\tFALSE\t/\tFALSE\t0\tnbsp\t1",
    "127.0.0.1:80\tFALSE\t/\tFALSE\t0\tport\t1",
    ".127.0.0.1\tFALSE\t/\tFALSE\t0\tdot_false\t1",
    "127.0.0.1\tTRUE\t/\tFALSE\t0\tno_dot_true\t1",
    "127.0.0.1\tfalse\t/\ttrue\t0\tlower\t1",
    "127.0.0.1\tFALSE\t\tFALSE\t0\tno_path\t1",
    "127.0.0.1\tFALSE\tFALSE\tFALSE\t0\tbool_path\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t\tno_expiry\t1",
    f"127.0.0.1\tFALSE\t/\tFALSE\t{FAR}.5\tfraction\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t+4102444800\tplus\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t4.1e9\texponent\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t9007199254740993\tbeyond\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t9223372036854775807\tedge\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\t\tnameless",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tshort",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tn\tv\textra",
    *COMMENTS,
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tnul\ta\u0000b",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tcr\ta\rforged.test\tFALSE\t/\tFALSE\t0\tforged\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tvt\ta\u000bb",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tlong\t" + "v" * 5000,
    # Taken, and held alike by all three.
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tplain\t1",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tempty\t",
    "#HttpOnly_127.0.0.1\tFALSE\t/\tTRUE\t9007199254740992\thttp_only\t1",
    f".Example.TEST\tTRUE\t/ü\tFALSE\t000{FAR}\tcase\t a=b; c ",
    "127.0.0.1\tFALSE\t/\tFALSE\t0\tlongest\t" + "v" * (4997 - 34),
    "[::1]\tFALSE\t/\tFALSE\t0\tipv6\t1",
]


def corpus_cookies(test):
    """Every cookie that quorlin-convert reads from the netscape and
    converter fuzz corpora."""
    sources = [("netscape", CORPORA / "corpus" / "netscape"), ("auto", CORPORA / "corpus" / "auto"),
               ("auto", CORPORA / "seeds" / "converter")]
    cookies = []
    for source, folder in sources:
        for path in sorted(folder.iterdir()) if folder.is_dir() else []:
            site = ["--site", "example.test"] if source == "auto" else []
            run = subprocess.run([harness._convert_program, "--from", source, "--to", "json",
                                  "--now", "2024-02-29T10:20:30", *site, str(path)],
                                 capture_output=True, timeout=60)
            test.assertIn(run.returncode, (0, 1), f"{path}: {run.stderr!r}")
            cookies += json.loads(run.stdout) if run.returncode == 0 else []
    return cookies


def one_per_place(text):
    """The cookies.txt `text` with only the last line for each place as the
    clients key their cookies (curl compares domain, name and path without
    case, and a path without its last "/"), so that no client's replacing
    one cookie by another shows as a difference."""
    lines = {}
    for line in text.split("\n")[1:]:
        fields = line.split("\t")
        if len(fields) == 7:
            domain = fields[0][len("#HttpOnly_"):] if fields[0].startswith("#HttpOnly_") else fields[0]
            lines[(domain.lstrip(".").lower(), fields[5].lower(), fields[2].rstrip("/").lower())] = line
    return HEADER + "".join(line + "\n" for line in lines.values())


class CookiesTxtTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.RecordingServer().__enter__()
        self.addCleanup(self.server.__exit__)
        self.readers = Readers(self, self.server)

    def written(self, cookies):
        """The cookies.txt Quorlin writes for `cookies`, and its messages."""
        run = subprocess.run([harness._convert_program, "--from", "json", "--to", "netscape"],
                             input=json.dumps(cookies).encode("utf-8"), capture_output=True,
                             timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout.decode("utf-8"), run.stderr.decode("utf-8")

    def test_hostile_cookies_are_written_alike_or_left_out(self):
        text, problems = self.written(HOSTILE_COOKIES)
        path = harness.temporary_file(self, text)
        ours, reread = self.readers.quorlin(path)
        self.assertEqual(reread, "")  # every line written is one Quorlin takes
        self.readers.check_alike(path, "hostile cookies", ours)
        names = {c[5] for c in ours}
        for c in HOSTILE_COOKIES:
            with self.subTest(cookie=c["name"]):
                shown = "".join(f"\\u{ord(x):04X}" if ord(x) < 0x20 or ord(x) == 0x7F else x
                                for x in c["name"])
                left_out = f'cookie "{shown}" left out: ' in problems
                self.assertNotEqual(c["name"] in names, left_out)
        self.assertNotIn("forged", {c[5] for c in self.readers.curl(harness.temporary_file(self, text))})

    def test_lines_are_taken_only_when_all_read_them_alike(self):
        for line in HOSTILE_LINES:
            path = harness.temporary_file(self, HEADER + line + "\n")
            ours, problems = self.readers.quorlin(path)
            if ours:
                self.readers.check_alike(path, repr(line[:60]), ours)
            elif line not in COMMENTS:
                with self.subTest(repr(line[:60])):
                    # A line not taken is named; a NUL makes the whole input not text.
                    self.assertRegex(problems, "line 2 |a NUL byte")

    def test_fuzz_corpora_cookies_are_written_alike(self):
        cookies = corpus_cookies(self)
        if not cookies:
            self.skipTest(f"no fuzz corpus under {CORPORA}")
        text, _ = self.written(cookies)
        path = harness.temporary_file(self, one_per_place(text))
        ours, reread = self.readers.quorlin(path)
        self.assertEqual(reread, "")
        self.readers.check_alike(path, "fuzz corpora", ours)


if __name__ == "__main__":
    harness.main("curl", "wget")
