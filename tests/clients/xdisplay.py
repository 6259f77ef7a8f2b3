"""A private X server (Xvfb) for driving a window program: start and stop,
the windows on it, and the screen as a PNG file. Xvfb keeps its screen in a
file (XWD format, -fbdir), read here without any image library."""
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib


class PrivateDisplay:
    """Xvfb on a free display number, with its screen kept in a file; a
    context manager that ends the server and removes the file.

    When QUORLIN_XVFB_DIR names the screen folder of the Xvfb that DISPLAY
    names (scripts/test starts one for all the Wine tests), that server is
    used instead: Wine's clipboard works through the display its prefix's
    desktop process started on."""

    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self._server = None

    def __enter__(self):
        if os.environ.get("QUORLIN_XVFB_DIR") and os.environ.get("DISPLAY"):
            self._dir = os.environ["QUORLIN_XVFB_DIR"]
            self.name = os.environ["DISPLAY"]
            self.env = dict(os.environ)
            return self
        self._dir = tempfile.mkdtemp(prefix="quorlin-xvfb-")
        read, write = os.pipe()
        width, height = self.size
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-fbdir", self._dir, "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.name = ":" + number.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        return self

    def __exit__(self, *exc):
        if not self._server:
            return
        self._server.terminate()
        self._server.wait(timeout=10)
        shutil.rmtree(self._dir, ignore_errors=True)

    def run(self, *command, timeout=10):
        """The output of an X client (xdotool, xclip) on this display."""
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=timeout, check=True).stdout

    def wait_window(self, name, timeout=30):
        """The id of the first window whose title is `name`, once it is mapped."""
        deadline = time.monotonic() + timeout
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                   env=self.env, capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
            if time.monotonic() > deadline:
                raise AssertionError(f"no window {name!r} appeared")
            time.sleep(0.1)

    def geometry(self, window):
        """(x, y, width, height) of `window` on the screen."""
        shell = self.run("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in shell.split())
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def save_png(self, path, area=None):
        """The screen, or the (x, y, width, height) `area` of it, as a PNG."""
        with open(os.path.join(self._dir, "Xvfb_screen0"), "rb") as screen:
            data = screen.read()
        header = struct.unpack(">25I", data[:100])
        header_size, width, height = header[0], header[4], header[5]
        bits_per_pixel, line_bytes, colours = header[11], header[12], header[19]
        assert bits_per_pixel == 32, "a 24-bit screen keeps 32 bits a pixel"
        pixels = data[header_size + 12 * colours:]
        x, y, w, h = area or (0, 0, width, height)
        x, y = max(x, 0), max(y, 0)
        w, h = min(w, width - x), min(h, height - y)
        rows = bytearray()
        for row in range(y, y + h):
            start = row * line_bytes + 4 * x
            bgrx = pixels[start:start + 4 * w]
            rgb = bytearray(3 * w)
            rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
            rows += b"\0" + rgb
        write_png(path, w, h, bytes(rows))


def write_png(path, width, height, filtered_rows):
    """An 8-bit RGB PNG of rows that each begin with their filter byte."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(filtered_rows, 9)))
        out.write(chunk(b"IEND", b""))
