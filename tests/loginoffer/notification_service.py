#!/usr/bin/python3
"""A recording stand-in for the desktop's notification service, for tests.

It owns org.freedesktop.Notifications on the session bus (DBUS_SESSION_BUS_ADDRESS)
and writes one line to stdout for each notification it is given:
"notify " and the call's arguments as JSON (with the id it answered). It takes
commands, one a line, on stdin:
  count               answers "count N", the notifications received so far
  invoke ID ACTION    emits ActionInvoked, then NotificationClosed (dismissed),
                      as notification servers do; answers "invoked"
  close ID            emits NotificationClosed (dismissed); answers "closed"
It writes "ready" once it owns the name. Package: python3-gi.
"""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = f"""<node><interface name="{INTERFACE}">
<method name="Notify">
  <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
  <arg type="a{{sv}}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
</method>
<method name="CloseNotification"><arg type="u" direction="in"/></method>
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="GetServerInformation">
  <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
  <arg type="s" direction="out"/>
</method>
<signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
<signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""

received = []
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def emit(signal, signature, values):
    bus.emit_signal(None, PATH, INTERFACE, signal, GLib.Variant(signature, values))


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = parameters.unpack()
        number = len(received) + 1
        received.append(number)
        say("notify " + json.dumps({"id": number, "app": app, "replaces": replaces, "icon": icon, "summary": summary,
                                    "body": body, "actions": actions, "hints": {k: str(v) for k, v in hints.items()},
                                    "timeout": timeout}))
        invocation.return_value(GLib.Variant("(u)", (number,)))
    elif method == "CloseNotification":
        invocation.return_value(None)
        emit("NotificationClosed", "(uu)", (parameters.unpack()[0], 3))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("recorder", "kestrin tests", "1.0", "1.2")))


def on_command(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    words = line.split()
    if words[:1] == ["count"]:
        say(f"count {len(received)}")
    elif words[:1] == ["invoke"] and len(words) == 3:
        emit("ActionInvoked", "(us)", (int(words[1]), words[2]))
        emit("NotificationClosed", "(uu)", (int(words[1]), 2))
        bus.flush_sync(None)
        say("invoked")
    elif words[:1] == ["close"] and len(words) == 2:
        emit("NotificationClosed", "(uu)", (int(words[1]), 2))
        bus.flush_sync(None)
        say("closed")
    else:
        say("unknown command: " + line.strip())
    return True


node = Gio.DBusNodeInfo.new_for_xml(XML)
bus.register_object(PATH, node.interfaces[0], on_call, None, None)
Gio.bus_own_name_on_connection(bus, INTERFACE, Gio.BusNameOwnerFlags.NONE, lambda *args: say("ready"),
                               lambda *args: (say("name lost"), loop.quit()))
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                  on_command)
loop.run()
