#!/usr/bin/python3
"""Reads the wizard through AT-SPI, as a screen reader does.

The real kestrinreg runs on a private X server (Xvfb) with a private D-Bus
session bus, both in a folder of the test's own; the test announces itself as a
screen reader on that bus (org.a11y.Status.ScreenReaderEnabled), presses
"Next >" on the Welcome page through the button's accessible action, then reads
every field of the Customer page: its name, its description, its role. Next
again, past the Contact page, it reads the Application page's check list, whose
entries must say whether they are checked and enabled, and ticks one through its
action. It ends the wizard with "Register Later", again through AT-SPI, and
stops its servers.
On the way it reads what the pages ask of the window manager's frame: only the
close box (no minimise or maximise) and a fixed size.

Usage: wizard_atspi.py KESTRINREG AGENT_HIVE
"""

import os
import subprocess
import sys

# No byte code beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_session import (DesktopSession, WAIT_SECONDS, check_list_entries, descendants,  # noqa: E402
                             expect_wizard_ended, fail, find_showing_dialog, press, tear_down, toggle, wait_for,
                             wait_for_application, wizard_test_setup)

# What a sighted user reads beside or above each field of the Customer page.
EXPECTED = {
    "First Name": True, "M.I.": False, "Last Name": True, "Title": False, "Company": False,
    "Address 1": True, "Address 2": False, "City": True, "Country": True,
    "State/Province (US & Canada)": True, "Province (Outside US & Canada)": True, "Zip/Postal": True,
}

REQUIRED_TOOLS = [
    ("Xvfb", "xvfb"),
    ("dbus-daemon", "dbus-daemon"),
    ("dbus-send", "dbus-bin"),
    ("xwininfo", "x11-utils"),
    ("xprop", "x11-utils"),
]

# _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x1, 0x8, 0x10, 0x20
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40


def frame_problems(env, title):
    """What is wrong with the frame the window titled `title` asks for, if anything."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True,
                          timeout=WAIT_SECONDS).stdout
    windows = [line.split()[0] for line in tree.splitlines() if f'"{title}"' in line]
    if not windows:
        return [f'no X window is titled "{title}"']
    properties = subprocess.run(["xprop", "-id", windows[0], "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS"], env=env,
                                capture_output=True, text=True, timeout=WAIT_SECONDS).stdout
    problems = []
    motif = [line for line in properties.splitlines() if line.startswith("_MOTIF_WM_HINTS")]
    if not motif or "=" not in motif[0]:
        return [f'"{title}" leaves its frame to the window manager: {properties!r}']
    flags, functions, decorations = (int(value, 16) for value in motif[0].split("=")[1].split(",")[:3])
    if not flags & 0x1 or functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE):
        problems.append(f'"{title}" offers more than closing and moving: functions {functions:#x}')
    if not functions & MWM_FUNC_CLOSE:
        problems.append(f'"{title}" has no close box: functions {functions:#x}')
    if flags & 0x2 and decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE):
        problems.append(f'"{title}" asks for minimise or maximise buttons: decorations {decorations:#x}')
    sizes = {}
    for line in properties.splitlines():
        for kind in ("minimum", "maximum"):
            if f"program specified {kind} size:" in line:
                sizes[kind] = line.split(":", 1)[1].strip()
    if len(sizes) != 2 or sizes["minimum"] != sizes["maximum"]:
        problems.append(f'"{title}" is not of a fixed size: {sizes}')
    return problems


def read_fields(Atspi, window):
    field_roles = {Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.COMBO_BOX}
    fields = []
    for accessible in descendants(window):
        role = accessible.get_role()
        if role in field_roles and accessible.get_parent().get_role() != Atspi.Role.COMBO_BOX:
            fields.append((accessible.get_name(), accessible.get_description(), accessible.get_role_name()))
    return fields


def main():
    kestrinreg, folder, env, as_user = wizard_test_setup(__doc__, REQUIRED_TOOLS, "kestrin-atspi-")

    session = None
    wizard = None
    passed = False
    try:
        session = DesktopSession(folder, env)
        Atspi = session.Atspi

        # The installer's switches: a complete customer and two applications, one registered already.
        subprocess.run(as_user + [kestrinreg, "/customer", "firstName=Ada", "lastName=Lovelace", "address1=12 Analytical Row",
                        "city=Springfield", "state=OR", "country=UNITED STATES OF AMERICA", "postalCode=97477",
                        "phone=555-0100", "/application", "ID=Monitor", "majorRev=5", "minorRev=1", "os=Linux",
                        "installDate=12/16/2026", "/application", "ID=Configurator", "majorRev=2", "minorRev=4",
                        "os=Linux", "installDate=12/16/2026", "registered=Yes"],
                       env=env, check=True, stdout=subprocess.DEVNULL, timeout=WAIT_SECONDS)

        log_path = os.path.join(folder, "kestrinreg.log")
        wizard = subprocess.Popen([kestrinreg], env=env, stdout=open(log_path, "wb"), stderr=subprocess.STDOUT,
                                  start_new_session=True)
        app = wait_for_application(Atspi, wizard, log_path)
        welcome = wait_for("the Welcome page",
                           lambda: find_showing_dialog(Atspi, app, "Welcome to the Kestrin Product Registration Wizard!"))
        press(Atspi, welcome, "Next >")
        customer = wait_for("the Customer Information page",
                            lambda: find_showing_dialog(Atspi, app, "Customer Information"))

        problems = frame_problems(env, "Customer Information")
        if problems:
            fail("\n".join(problems))

        fields = read_fields(Atspi, customer)
        heard = {name: description for name, description, _ in fields}
        role_of = {name: role for name, _, role in fields}
        report = "\n".join(f"  {role}: name {name!r}, description {description!r}" for name, description, role in fields)
        problems = []
        if len(fields) != len(EXPECTED):
            problems.append(f"{len(fields)} fields instead of {len(EXPECTED)}")
        for name, required in EXPECTED.items():
            if name not in heard:
                problems.append(f'no field is named "{name}"')
            elif (heard[name].split(". ")[0] == "Required") != required:
                problems.append(f'"{name}" has the description {heard[name]!r}')
            elif role_of[name] == "text" and "Maximum length: " not in heard[name]:
                problems.append(f'"{name}" does not say its limit: {heard[name]!r}')
        if problems:
            fail("the Customer page as a screen reader hears it:\n" + report + "\n" + "\n".join(problems))
        print("the Customer page as a screen reader hears it:\n" + report)

        press(Atspi, customer, "Next >")
        contact = wait_for("the Contact page",
                           lambda: find_showing_dialog(Atspi, app, "Customer Contact Information:"))
        press(Atspi, contact, "Next >")
        applications = wait_for("the Application page",
                                lambda: find_showing_dialog(Atspi, app, "Application Registration"))
        entries = check_list_entries(Atspi, applications)
        heard = sorted((name, checked, enabled) for name, checked, enabled, _ in entries)
        print("the applications as a screen reader hears them (name, checked, enabled): " + repr(heard))
        registered = [entry for entry in entries if not entry[2]]
        open_ones = [entry for entry in entries if entry[2] and not entry[1]]
        if len(entries) != 2 or len(registered) != 1 or not registered[0][1] or len(open_ones) != 1:
            fail("one registered application (checked, not enabled) and one to choose were expected: " + repr(heard))
        toggle(Atspi, open_ones[0][3])

        press(Atspi, applications, "Register Later")
        expect_wizard_ended(wizard, folder, "Register Later")
        passed = True
    finally:
        tear_down(folder, passed, [wizard], [session])


if __name__ == "__main__":
    main()
