#!/usr/bin/env python3
"""A real Chromium gets a dozen varied cookies from a local https server and
closes; quorlin-convert then reads them straight from its profile: every
cookie and attribute as the server set it, the profile's files unchanged,
and curl -b with the netscape output sends the right pairs. Once with
--password-store=basic (v10 values), once with gnome-libsecret against a
private gnome-keyring on a private D-Bus (v11 values), whose password is
then also served by a stand-in for KWallet (fake_kwallet.py)."""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import cookiesite
import harness
from devtools import PROGRAM, Chromium

KEYRING_PASSWORD = b"keyring-test-password"


def private_environment(home):
    """HOME and the XDG folders inside `home`, no D-Bus session of the caller's."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_"))}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"))
    for folder in ("config", "data", "cache", "run"):
        os.makedirs(os.path.join(home, folder), mode=0o700, exist_ok=True)
    return env


class SessionBus:
    """A private D-Bus session with gnome-keyring's Secret Service on it,
    its login keyring unlocked with KEYRING_PASSWORD."""

    def __init__(self, env):
        self.env = dict(env)
        self._daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._daemon.stdout.readline().decode().strip()
        self._keyring = subprocess.Popen(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        self._keyring.stdin.write(KEYRING_PASSWORD)
        self._keyring.stdin.close()
        deadline = time.monotonic() + 15
        while not self._serves():
            if time.monotonic() > deadline:
                raise AssertionError("gnome-keyring-daemon did not come up on the private bus")
            time.sleep(0.2)

    def _serves(self):
        names = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                               env=self.env, capture_output=True, text=True).stdout
        return "org.freedesktop.secrets" in names

    def close(self):
        for process in (self._keyring, self._daemon):
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self._daemon.stdout.close()


def stop(process):
    process.terminate()
    process.wait(timeout=10)
    process.stdout.close()


class ChromiumProfileTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="quorlin-chromium-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.env = private_environment(self.home)

    def visit(self, env, password_store):
        """Chromium sets the site's cookies in the profile under
        $XDG_CONFIG_HOME/chromium, is read while it runs, and closes cleanly."""
        with cookiesite.CookieSite(self.home) as site:
            with Chromium([harness.HOST], user_data_dir=os.path.join(env["XDG_CONFIG_HOME"], "chromium"),
                          arguments=["--ignore-certificate-errors", f"--password-store={password_store}"],
                          env=env) as browser:
                page = browser.open_page()
                for path in ("/set", "/set2"):
                    browser.call("Page.navigate", {"url": site.url(path)}, page)
                    site.wait_for(path)
                    time.sleep(0.5)
                # Read while it runs: what is on disk (Chromium writes its cookies
                # within half a minute, so maybe none yet), and a word that more may not be.
                run = subprocess.run([harness._convert_program, "--from", "chromium:Default"],
                                     env=env, capture_output=True, text=True, timeout=60)
                self.assertIn(run.returncode, (0, 1), run.stderr)
                self.assertIn("chromium is running: the cookies of its last half minute may not be "
                              "on disk yet", run.stderr)
        return time.time()

    def check_profile(self, env, source, version):
        """What quorlin-convert reads from the profile, and what curl sends."""
        profile = os.path.join(env["XDG_CONFIG_HOME"], "chromium")
        database = os.path.join(profile, "Default", "Cookies")
        with open(database, "rb") as f:
            self.assertIn(version.encode(), f.read(), "Chromium wrote no value of this kind")
        before = cookiesite.file_states(profile)
        text, stderr = cookiesite.read_profile(self, source, env)
        read_at = time.time()
        cookies = json.loads(text)
        cookiesite.assert_cookies(self, cookies, cookiesite.expected_cookies(with_sessions=True), read_at)
        self.assertIn(f"read {len(cookies)} cookies from {database}", stderr)
        listed = subprocess.run([harness._convert_program, "--list-profiles"], env=env,
                                capture_output=True, text=True, timeout=60)
        # Chromium names the person of its first profile ("Your Chromium").
        self.assertRegex(listed.stdout, f"chromium\tDefault( \\(.+\\))?\tdefault\t"
                         f"{re.escape(os.path.dirname(database))}\t{len(cookies)} cookies\n")
        self.assertEqual(cookiesite.file_states(profile), before)

        netscape, _ = cookiesite.read_profile(self, source, env, "netscape")
        with cookiesite.CookieSite(self.home) as site:
            sent = cookiesite.assert_curl_sends(self, netscape, site, self.home)
            header, _ = cookiesite.read_profile(self, source, env, "header",
                                                options=["--url", site.url("/account/page")])
        self.assertEqual(sent, sorted(f"{c['name']}={c['value']}" for c in cookies
                                      if harness.path_matches(c, "/account/page")))
        self.assertEqual(sorted(header.rstrip("\n").split("; ")), sent)
        return stderr

    def test_basic_password_store(self):
        self.visit(self.env, "basic")
        self.check_profile(self.env, "chromium+basictext", "v10")

    def test_keyrings(self):
        """v11 values with the password from gnome-keyring, found by Chromium's
        schema and not by its label, which a decoy shares; then the same
        password from KWallet; and each keyring's refusal told."""
        if not all(shutil.which(p) for p in ("dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool")):
            self.skipTest("dbus, gnome-keyring or libsecret-tools not installed")
        bus = SessionBus(self.env)
        self.addCleanup(bus.close)
        # Another program's item of Chromium's label.
        subprocess.run(["secret-tool", "store", "--label=Chromium Safe Storage", "application", "other-program"],
                       input=b"decoy-password", env=bus.env, check=True, timeout=30)
        self.visit(bus.env, "gnome-libsecret")
        stderr = self.check_profile(bus.env, "chromium", "v11")
        self.assertIn("v11 values decrypted with the password from gnomekeyring", stderr)
        expected, _ = cookiesite.read_profile(self, "chromium", bus.env)
        password = subprocess.run(["secret-tool", "lookup", "xdg:schema", "chrome_libsecret_os_crypt_password_v2",
                                   "application", "chromium"], env=bus.env, capture_output=True,
                                  check=True, timeout=30).stdout

        if subprocess.run(["/usr/bin/python3", "-c", "import gi"], capture_output=True).returncode == 0:
            for version, state, status, says in (("5", "open", 0, "password from kwallet5"),
                                                 ("6", "closed", 1, "the wallet kdewallet is closed"),
                                                 ("6", "silent", 1, "kwallet6: ")):
                wallet = subprocess.Popen(
                    ["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "fake_kwallet.py"), version,
                     "Chromium Keys", "Chromium Safe Storage", password.decode(), state],
                    stdout=subprocess.PIPE, env=bus.env)
                self.addCleanup(stop, wallet)
                self.assertEqual(wallet.stdout.readline(), b"ready\n")
                started = time.monotonic()
                text, stderr = cookiesite.read_profile(self, f"chromium+kwallet{version}", bus.env,
                                                       expect_status=status)
                self.assertLess(time.monotonic() - started, 8, "the keyring was waited for too long")
                stop(wallet)
                self.assertIn(says, stderr)
                self.assertEqual(text, expected if status == 0 else "")

        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                        "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                        "array:objpath:/org/freedesktop/secrets/collection/login"],
                       env=bus.env, check=True, capture_output=True, timeout=30)
        text, stderr = cookiesite.read_profile(self, "chromium+gnomekeyring", bus.env, expect_status=1)
        self.assertIn("is locked", stderr)
        self.assertEqual(text, "")


if __name__ == "__main__":
    harness.main(PROGRAM, "openssl", "curl")
