#!/usr/bin/env python3
"""Round trips between the formats keep every attribute both carry:
netscape -> json -> netscape, json -> netscape -> json (SameSite and
fractions of a second are what cookies.txt cannot hold), header -> header."""
import json
import unittest

import fixtures
import harness
from harness import convert


class RoundTripTest(unittest.TestCase):
    def test_netscape_through_json(self):
        text = fixtures.NETSCAPE.text
        direct = convert(text, "netscape", "netscape")
        self.assertEqual(convert(convert(text, "netscape", "json"), "json", "netscape"), direct)

    def test_json_through_netscape(self):
        netscape = convert(fixtures.JSON.text, "json", "netscape")
        self.assertEqual(json.loads(convert(netscape, "netscape", "json")),
                         fixtures.NETSCAPE.cookies)

    def test_header_to_header(self):
        for text, expected in [
            ("a=1; b=2", "a=1; b=2"),
            ("sid=abc123; theme=dark mode; __Host-token=t2",
             "sid=abc123; theme=dark mode; __Host-token=t2"),
            ("Cookie: a=1; b=2", "a=1; b=2"),
            ("cookie:a=1;b=2", "a=1; b=2"),
        ]:
            with self.subTest(text=text):
                self.assertEqual(convert(text, "header", "header", "example.com"), expected + "\n")


if __name__ == "__main__":
    harness.main()
