"""A headless Firefox driven over Marionette: commands go as
"LENGTH:[0, id, name, parameters]" on a TCP connection to 127.0.0.1, its
answers come back as "LENGTH:[1, id, error, result]". The profile folder is
the caller's; user.js points every name but the test's own at a dead proxy."""
import json
import os
import socket
import subprocess
import time

PROGRAM = "firefox-esr"


class MarionetteError(Exception):
    pass


def write_prefs(profile, local_hosts):
    prefs = {
        "marionette.port": 0,
        "network.dns.localDomains": ",".join(local_hosts),
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
        "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9,
        "network.proxy.no_proxies_on": ",".join(local_hosts),
        "network.trr.mode": 5,
        "browser.shell.checkDefaultBrowser": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "browser.startup.homepage_override.mstone": "ignore",
        # The session store (where session cookies are) written every second.
        "browser.sessionstore.interval": 1000,
    }
    with open(os.path.join(profile, "user.js"), "w") as out:
        for name, value in prefs.items():
            out.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")


def _port_written(port_file):
    """The port in MarionetteActivePort, or None while it is not written."""
    try:
        with open(port_file) as f:
            text = f.read().strip()
    except FileNotFoundError:
        return None
    return int(text) if text.isdigit() else None


class Firefox:
    def __init__(self, profile, local_hosts, env, timeout=60):
        os.makedirs(profile, exist_ok=True)
        write_prefs(profile, local_hosts)
        port_file = os.path.join(profile, "MarionetteActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self._timeout = timeout
        self._process = subprocess.Popen(
            [PROGRAM, "--marionette", "--headless", "--no-remote", "--profile", profile],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        deadline = time.monotonic() + timeout
        while not _port_written(port_file):
            if time.monotonic() > deadline or self._process.poll() is not None:
                self._process.kill()
                raise MarionetteError("Firefox did not open its Marionette port")
            time.sleep(0.2)
        self._socket = socket.create_connection(("127.0.0.1", _port_written(port_file)), timeout=timeout)
        self._pending = b""
        self._last_id = 0
        self._read()  # the greeting
        self.call("WebDriver:NewSession", {"acceptInsecureCerts": True,
                                           "capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.quit()

    def call(self, name, parameters=None):
        self._last_id += 1
        message = json.dumps([0, self._last_id, name, parameters or {}]).encode()
        self._socket.sendall(str(len(message)).encode() + b":" + message)
        while True:
            answer = self._read()
            if isinstance(answer, list) and answer[0] == 1 and answer[1] == self._last_id:
                if answer[2]:
                    raise MarionetteError(f"{name}: {answer[2]}")
                return answer[3]

    def quit(self):
        if self._process.poll() is not None:
            return
        try:
            self.call("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (MarionetteError, OSError):
            pass
        try:
            self._process.wait(timeout=self._timeout)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._socket.close()

    def _read(self):
        while b":" not in self._pending:
            self._receive()
        length, rest = self._pending.split(b":", 1)
        while len(rest) < int(length):
            self._receive()
            length, rest = self._pending.split(b":", 1)
        self._pending = rest[int(length):]
        return json.loads(rest[:int(length)])

    def _receive(self):
        chunk = self._socket.recv(1 << 16)
        if not chunk:
            raise MarionetteError("Firefox closed the Marionette connection")
        self._pending += chunk
