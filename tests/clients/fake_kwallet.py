#!/usr/bin/python3
"""A stand-in for KWallet's daemon on the session bus, with the D-Bus
methods a browser's password is read by: org.kde.kwalletd5 (or 6) at
/modules/kwalletd5 serving org.kde.KWallet. It holds one entry, FOLDER/ENTRY
= PASSWORD in the wallet "kdewallet", open or closed as told, or silent (it
never answers whether the wallet is open), and prints "ready" once it owns
its name.

    fake_kwallet.py VERSION FOLDER ENTRY PASSWORD open|closed|silent

Needs Debian's python3-gi (GLib's D-Bus from Python)."""
import sys

from gi.repository import Gio, GLib

version, folder, entry, password, state = sys.argv[1:6]
INTERFACE = f"""
<node><interface name="org.kde.KWallet">
  <method name="networkWallet"><arg type="s" direction="out"/></method>
  <method name="isOpen"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  <method name="open"><arg type="s" direction="in"/><arg type="x" direction="in"/>
    <arg type="s" direction="in"/><arg type="i" direction="out"/></method>
  <method name="hasEntry"><arg type="i" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  <method name="readPassword"><arg type="i" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="out"/></method>
  <method name="close"><arg type="i" direction="in"/><arg type="b" direction="in"/>
    <arg type="s" direction="in"/><arg type="i" direction="out"/></method>
</interface></node>"""


def answer(connection, sender, path, interface, method, arguments, invocation):
    if method == "isOpen" and state == "silent":
        held.append(invocation)  # never answered
        return
    found = tuple(arguments)[1:3] == (folder, entry) if method in ("hasEntry", "readPassword") else False
    results = {
        "networkWallet": ("(s)", ("kdewallet",)),
        "isOpen": ("(b)", (state == "open",)),
        "open": ("(i)", (7,)),
        "hasEntry": ("(b)", (found,)),
        "readPassword": ("(s)", (password if found else "",)),
        "close": ("(i)", (0,)),
    }
    signature, values = results[method]
    invocation.return_value(GLib.Variant(signature, values))


held = []


def acquired(connection, name):
    print("ready", flush=True)


bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object(f"/modules/kwalletd{version}", Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0],
                    answer, None, None)
Gio.bus_own_name_on_connection(bus, f"org.kde.kwalletd{version}", Gio.BusNameOwnerFlags.NONE, acquired, None)
GLib.MainLoop().run()
