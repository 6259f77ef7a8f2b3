"""Quorlin.exe driven as a user would, under Wine on a private X server:
typing and pasting (Chinese included) into the upper memo, Tab and Shift+Tab
along every control without typing a TAB, both buttons, the lower memo read
back through Select all + Copy and compared with what quorlin-convert.exe
makes of the same input, the site in the registry and restored by a restart,
"另存为 cookies.txt…" through the context menu, loaded by Python's
MozillaCookieJar, and a screenshot.

    python3 window_wine_test.py --quorlin Quorlin.exe --convert quorlin-convert.exe
        [--screenshot FILE.png]

Wine's prefix and server come from the environment (WINEPREFIX); exits 77
when Wine, Xvfb, xdotool or xclip is missing. With no window manager, keys go
to the window under the pointer, so the pointer is moved there first.
"""
import argparse
import http.cookiejar
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdisplay import PrivateDisplay  # noqa: E402

SKIPPED = 77
CAPTION = "Quorlin 转换器    Serravix"
SAVE_DIALOG = "另存为 cookies.txt"
SITE = "shop.example.test"
TYPED = "sid=8f3a2c; theme=dark; "
PASTED = "lang=中文; city=北京"
REJECTED = "原始数据非JSON格式,不能转换"

arguments = None


def expiry_free(records):
    """Records with their expiry, which follows the clock, taken out."""
    return re.sub(r'"expirationDate":\d+', '"expirationDate":0', records)


class WineWindow(unittest.TestCase):
    def setUp(self):
        self.display = PrivateDisplay()
        self.display.__enter__()
        self.addCleanup(self.display.__exit__, None, None, None)
        self.env = dict(self.display.env, LC_ALL="zh_CN.UTF-8", WINEDEBUG="-all")
        self.programs = []
        self.addCleanup(self.stop_programs)
        self.wine("reg", "delete", r"HKCU\Software\Quorlin", "/f", check=False)

    def stop_programs(self):
        for program in self.programs:
            program.kill()
            program.wait()

    def wine(self, *command, check=True, stdin=None):
        return subprocess.run(["wine", *command], env=self.env, input=stdin, capture_output=True,
                              timeout=60, check=check)

    def start(self):
        """Starts Quorlin.exe and puts the pointer over its window."""
        self.programs.append(subprocess.Popen(["wine", arguments.quorlin], env=self.env,
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        window = self.display.wait_window(CAPTION)
        self.origin = self.display.geometry(window)[:2]
        self.point("mmo1")
        return window

    # Centres of the controls, at 96 DPI in the client area (as formtable.h).
    CENTRES = {"mmo1": (400, 110), "mmo2": (400, 318), "edt1": (195, 421),
               "btn1": (709, 423), "Button1": (709, 479)}

    def point(self, control):
        x, y = self.CENTRES[control]
        self.display.run("xdotool", "mousemove", str(self.origin[0] + x), str(self.origin[1] + y))

    def click(self, control, button=1):
        self.point(control)
        self.display.run("xdotool", "click", str(button))

    def keys(self, *keys):
        self.display.run("xdotool", "key", "--delay", "40", *keys)

    def type(self, text):
        self.display.run("xdotool", "type", "--delay", "20", text)

    def paste(self, text):
        """Pastes `text` through the X clipboard, held by xclip until then."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                 env=self.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        time.sleep(0.2)
        self.keys("ctrl+v")
        time.sleep(0.3)
        owner.kill()
        owner.wait()

    def copied(self, expected, seen=lambda text: text, timeout=5):
        """Select all + Copy in the focused box; what the clipboard then
        holds, as `seen` shows it, waited for until it is `expected`."""
        self.keys("ctrl+a", "ctrl+c")
        deadline = time.monotonic() + timeout
        while True:
            held = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                  capture_output=True, timeout=10).stdout.decode("utf-8", "replace")
            if seen(held) == expected or time.monotonic() > deadline:
                return seen(held)
            time.sleep(0.1)

    def converted(self, text):
        run = self.wine(arguments.convert, "header", "--site", SITE, stdin=text.encode("utf-8"))
        return run.stdout.decode("utf-8")

    def test_a_user_session(self):
        self.start()
        typed = TYPED + PASTED
        self.click("mmo1")
        self.type(TYPED)
        self.paste(PASTED)
        self.assertEqual(self.copied(typed), typed, "typed and pasted into the upper memo")

        # Forward: mmo1, mmo2, edt1 (the site typed), btn1 (Space converts),
        # Button1, and round to mmo1, which holds no TAB.
        self.keys("Tab", "Tab")
        self.type(SITE)
        self.keys("Tab", "space", "Tab", "Tab")
        self.assertEqual(self.copied(typed), typed, "five Tabs come back to the upper memo")
        # Backward: Button1, btn1, edt1, mmo2.
        self.keys("shift+Tab", "shift+Tab", "shift+Tab")
        self.assertEqual(self.copied(SITE), SITE, "Shift+Tab three times reaches the site box")
        self.keys("shift+Tab")
        expected = expiry_free(self.converted(typed).rstrip("\r\n"))
        self.assertIn('"name":"city"', expected)
        self.assertEqual(self.copied(expected, expiry_free), expected,
                         "the lower memo holds the conversion")
        self.keys("shift+Tab")
        self.assertEqual(self.copied(typed), typed, "and one more reaches the upper memo")

        registry = self.wine("reg", "query", r"HKCU\Software\Quorlin", "/v", "host").stdout
        self.assertIn(SITE, registry.decode("utf-8", "replace"))

        self.click("Button1")
        self.click("mmo2")
        self.assertEqual(self.copied(REJECTED), REJECTED, "the list button's answer to header text")
        self.click("btn1")
        self.click("mmo2")
        self.assertEqual(self.copied(expected, expiry_free), expected)
        if arguments.screenshot:
            self.display.save_png(arguments.screenshot, self.display.geometry(
                self.display.wait_window(CAPTION)))
            self.assertGreater(os.path.getsize(arguments.screenshot), 20000, "a picture, not a blank")

        # The context menu's last item, then the dialog's file name.
        folder = tempfile.mkdtemp(prefix="quorlin-save-")
        self.addCleanup(shutil.rmtree, folder, True)
        saved = os.path.join(folder, "cookies.txt")
        self.click("mmo2", button=3)
        time.sleep(0.5)
        self.keys("Up", "Return")
        dialog = self.display.wait_window(SAVE_DIALOG)
        x, y, width, height = self.display.geometry(dialog)
        self.display.run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
        time.sleep(0.3)
        self.keys("ctrl+a")
        self.type("Z:" + saved.replace("/", "\\"))
        self.keys("Return")
        deadline = time.monotonic() + 10
        while not os.path.exists(saved) and time.monotonic() < deadline:
            time.sleep(0.1)
        jar = http.cookiejar.MozillaCookieJar()
        jar.load(saved)
        self.assertEqual(sorted((c.domain, c.name, c.value) for c in jar),
                         sorted(("." + SITE, n, v) for n, v in
                                [("sid", "8f3a2c"), ("theme", "dark"), ("lang", "中文"), ("city", "北京")]))

        # Closed, then started again: the site comes back.
        self.point("mmo1")
        self.keys("alt+F4")
        deadline = time.monotonic() + 10
        while self.display_has(CAPTION) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.start()
        self.click("edt1")
        self.assertEqual(self.copied(SITE), SITE, "the site is restored at start")

    def display_has(self, name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                               env=self.env, capture_output=True, text=True)
        return bool(found.stdout.split())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorlin", required=True)
    parser.add_argument("--convert", required=True)
    parser.add_argument("--screenshot")
    arguments, rest = parser.parse_known_args()
    missing = [p for p in ("wine", "Xvfb", "xdotool", "xclip") if not shutil.which(p)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed (scripts/bootstrap test installs them)")
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + rest)
