"""Saves Quorlin.exe's window after the README's conversion as a PNG file,
the right half of docs/screenshot.png (made by scripts/screenshot). The
window runs under Wine on a private X server, in a Chinese locale, with no
remembered site.
    python3 scripts/screenshot-win32.py QUORLIN.EXE FILE.png
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "clients"))
from xdisplay import PrivateDisplay  # noqa: E402

CAPTION = "Quorlin 转换器    Serravix"
COOKIES = "session=8f3a2c; theme=dark; lang=zh-CN"


def main(quorlin, png):
    with PrivateDisplay() as display:
        env = dict(display.env, LC_ALL="zh_CN.UTF-8", WINEDEBUG="-all")
        subprocess.run(["wine", "reg", "delete", r"HKCU\Software\Quorlin", "/f"], env=env,
                       capture_output=True, timeout=60)
        program = subprocess.Popen(["wine", quorlin], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            window = display.wait_window(CAPTION)
            x, y, width, height = display.geometry(window)
            display.run("xdotool", "mousemove", str(x + 400), str(y + 110), "click", "1")
            display.run("xdotool", "type", "--delay", "10", COOKIES)
            display.run("xdotool", "mousemove", str(x + 709), str(y + 423), "click", "1")
            display.run("xdotool", "mousemove", "0", "0")  # the pointer out of the picture
            time.sleep(1)
            display.save_png(png, (x, y, width, height))
        finally:
            program.kill()
            program.wait()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: screenshot-win32.py QUORLIN.EXE FILE.png")
    main(sys.argv[1], sys.argv[2])
