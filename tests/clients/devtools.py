"""A headless Chromium driven over --remote-debugging-pipe: DevTools
commands go to the browser as JSON texts ending in a NUL on its fd 3, and
its answers and events come back the same way on its fd 4. A fresh profile
in a temporary folder, no network of its own beyond the local server that
the host names in `mapped_hosts` resolve to."""
import fcntl
import json
import os
import select
import subprocess
import tempfile
import time

PROGRAM = "chromium"


class DevToolsError(Exception):
    pass


class Chromium:
    """`user_data_dir` keeps the profile where the caller wants it (else a
    temporary one, removed at the end); `arguments` and `env` are added to
    Chromium's command line and given as its environment."""

    def __init__(self, mapped_hosts, timeout=30, user_data_dir=None, arguments=(), env=None):
        self._timeout = timeout
        self._profile = None if user_data_dir else tempfile.TemporaryDirectory()
        user_data_dir = user_data_dir or self._profile.name
        rules = ",".join(f"MAP {host} 127.0.0.1" for host in mapped_hosts)
        commands_read, commands_write = os.pipe()
        answers_read, answers_write = os.pipe()

        def give_pipes():  # in the child: our pipe ends become its fds 3 and 4
            ends = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (commands_read, answers_write)]
            os.dup2(ends[0], 3)
            os.dup2(ends[1], 4)

        self._process = subprocess.Popen(
            [PROGRAM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             f"--user-data-dir={user_data_dir}", "--remote-debugging-pipe",
             f"--host-resolver-rules={rules}", *arguments, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            close_fds=False, preexec_fn=give_pipes, env=env)
        os.close(commands_read)
        os.close(answers_write)
        self._commands = commands_write
        self._answers = answers_read
        self._pending = b""
        self._last_id = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.call("Browser.close")
            self._process.wait(timeout=self._timeout)
        except Exception:
            self._process.kill()
            self._process.wait()
        os.close(self._commands)
        os.close(self._answers)
        if self._profile:
            self._profile.cleanup()

    def call(self, method, params=None, session=None):
        """The result of one command; raises DevToolsError with Chromium's
        message when it answers with an error."""
        self._last_id += 1
        message = {"id": self._last_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._next_message()
            if answer.get("id") != self._last_id:
                continue  # an event, which no test waits for
            if "error" in answer:
                raise DevToolsError(f"{method}: {answer['error'].get('message')}")
            return answer["result"]

    def open_page(self):
        """A new tab, attached: the session id that its commands go to."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        return self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]

    def _next_message(self):
        deadline = time.monotonic() + self._timeout
        while b"\0" not in self._pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._answers], [], [], left)[0]:
                raise DevToolsError(f"Chromium did not answer within {self._timeout} s")
            chunk = os.read(self._answers, 1 << 16)
            if not chunk:
                raise DevToolsError(f"Chromium ended (exit status {self._process.poll()})")
            self._pending += chunk
        message, self._pending = self._pending.split(b"\0", 1)
        return json.loads(message)
