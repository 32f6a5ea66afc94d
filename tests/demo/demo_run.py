#!/usr/bin/python3
"""`make run` as a new user meets it, both routes to their end.

scripts/run runs on a private X server (Xvfb) with a window manager (openbox)
and a private D-Bus session, in a folder of the test's own (the demo folder,
the user's data, session and cache folders), with no printer scheduler of the
user's: the demo starts its own. The test walks the wizard through AT-SPI as
a user would, on the demo data and a customer given through the installer's
switch:
1. Internet: one application and one device ticked, Internet pressed. The
   demo's browser (Chromium, headless here, as root without its sandbox)
   posts the page; the demo keeps its server up until then. The registration
   is read back with the listing command the demo names, and the agent holds
   the two items as registered.
2. Print, a second run of the demo: the other application and device, Print,
   the print dialog's Print, the thank-you. The printout the demo names is
   read with pdftotext.
The folder is removed when the test passes and kept (and named) when it fails.

Usage: demo_run.py SCRIPTS_RUN BUILD_DIR
"""

import os
import re
import subprocess
import sys
import tempfile

# No byte code beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_session import (DesktopSession, check_list_entries, check_tools, fail,  # noqa: E402
                             find_application_showing, find_showing_dialog, press, tear_down, toggle, wait_for,
                             wait_for_enabled_button)

# Each run of the demo must end within this; the whole test stays well under two minutes.
RUN_SECONDS = 50

REQUIRED_TOOLS = [
    ("Xvfb", "xvfb"),
    ("openbox", "openbox"),
    ("dbus-daemon", "dbus-daemon"),
    ("dbus-send", "dbus-bin"),
    ("chromium", "chromium"),
    ("/usr/sbin/cupsd", "cups-daemon"),
    ("pdftotext", "poppler-utils"),
    ("setpriv", "util-linux"),
]

NOBODY = 65534
CUSTOMER = ["firstName=Ada", "lastName=Lovelace", "company=Demo Walk Ltd", "address1=12 Analytical Row",
            "city=Springfield", "state=OR", "country=UNITED STATES OF AMERICA", "postalCode=97477",
            "phone=+1 541 555 0100"]

WELCOME = "Welcome to the Kestrin Product Registration Wizard!"


def tick(Atspi, page, name):
    for entry_name, checked, enabled, entry in check_list_entries(Atspi, page):
        if entry_name == name:
            if checked or not enabled:
                fail(f"{name!r} on {page.get_name()!r} is not open to be chosen")
            toggle(Atspi, entry)
            return
    fail(f"no entry {name!r} on {page.get_name()!r}: "
         f"{[entry[0] for entry in check_list_entries(Atspi, page)]}")


def walk_to_completion(Atspi, app, application, device):
    """Welcome to the completion page, choosing one application and one device."""
    steps = [(WELCOME, None), ("Customer Information", None), ("Customer Contact Information:", None),
             ("Application Registration", application), ("Device Registration", device)]
    for title, choice in steps:
        page = wait_for(f'the page "{title}"', lambda title=title: find_showing_dialog(Atspi, app, title))
        if choice is not None:
            tick(Atspi, page, choice)
        press(Atspi, page, "Next >")
    return wait_for("the completion page", lambda: find_showing_dialog(Atspi, app, "Complete Registration"))


def press_when_enabled(Atspi, window, name):
    # The completion page shows first and enables its routes once they have answered.
    wait_for_enabled_button(Atspi, window, name)
    press(Atspi, window, name)


def start_demo(scripts_run, build_dir, env, folder, name):
    log = open(os.path.join(folder, name + ".log"), "wb")
    return subprocess.Popen(["/bin/sh", scripts_run, build_dir], env=env, stdout=log, stderr=subprocess.STDOUT,
                            start_new_session=True)


def finish_demo(demo, folder, name):
    """Waits for the demo to end; what it said."""
    try:
        status = demo.wait(timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        fail(f"the demo ({name}) did not end within {RUN_SECONDS} s; its output is in {folder}/{name}.log")
    with open(os.path.join(folder, name + ".log")) as log:
        said = log.read()
    if status != 0:
        fail(f"the demo ({name}) ended with status {status}:\n{said}")
    return said


def said_after(said, prefix):
    """The rest of the demo's line that begins with prefix."""
    for line in said.splitlines():
        if line.startswith(prefix):
            return line[len(prefix):]
    fail(f"the demo never said {prefix!r}:\n{said}")


def give_customer(kestrinreg, demo_data, env):
    """The customer's details through the switch. They are each user's own, so root is refused them:
    run as root, the test gives them as an unprivileged user, into the same data folder."""
    as_user = []
    if os.geteuid() == 0:
        user_data = os.path.join(demo_data, "kestrin")
        os.makedirs(user_data, exist_ok=True)
        os.chown(user_data, NOBODY, NOBODY)
        as_user = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
    subprocess.run(as_user + [kestrinreg, "/customer"] + CUSTOMER, env=env, check=True, timeout=RUN_SECONDS)


def agent_listing(kestrinreg, env):
    return subprocess.run([kestrinreg, "/list"], env=env, capture_output=True, text=True, check=True,
                          timeout=RUN_SECONDS).stdout


def registered_state(listing, item_id):
    match = re.search(r"  ID=" + re.escape(item_id) + r"\n(?:  [^\n]*\n)*?  registered=(\w+)", listing)
    return match.group(1) if match else None


def expect_registered(listing, expected):
    wrong = {item: registered_state(listing, item) for item, state in expected.items()
             if registered_state(listing, item) != state}
    if wrong:
        fail(f"the agent does not hold {expected}: {wrong}\n{listing}")


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    scripts_run, build_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kestrinreg = os.path.join(build_dir, "app", "kestrinreg")
    check_tools(REQUIRED_TOOLS)

    folder = tempfile.mkdtemp(prefix="kestrin-demo-")
    # The private scheduler's filters run as its own user and must reach the demo folder.
    os.chmod(folder, 0o755)
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    demo_dir = os.path.join(folder, "demo")
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "DISPLAY", "KESTRIN_REGISTRY", "CUPS_SERVER")}
    env.update({"HOME": os.path.join(folder, "home"), "XDG_RUNTIME_DIR": runtime,
                "XDG_DATA_HOME": os.path.join(folder, "home-data"), "XDG_CONFIG_HOME": os.path.join(folder, "config"),
                "XDG_CACHE_HOME": os.path.join(folder, "cache"), "KESTRIN_DEMO_DIR": demo_dir,
                # No scheduler of the user's answers here: the demo starts its own.
                "CUPS_SERVER": "127.0.0.1:9",
                "KESTRIN_DEMO_BROWSER_OPTIONS": "--headless --disable-gpu --dump-dom",
                "QT_QPA_PLATFORM": "xcb", "NO_AT_BRIDGE": "0", "GTK_MODULES": ""})
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    demo_data = os.path.join(demo_dir, "data")
    # The demo's data, with the hive that keeps its machine inventory in the demo folder.
    demo_data_env = dict(env, XDG_DATA_HOME=demo_data, KESTRIN_REGISTRY=os.path.join(demo_data, "inventory.reg"))

    session = None
    demo = None
    passed = False
    try:
        session = DesktopSession(folder, env, window_manager=["openbox", "--sm-disable"])
        Atspi = session.Atspi

        demo = start_demo(scripts_run, build_dir, env, folder, "internet")
        app = wait_for("the wizard's Welcome page", lambda: find_application_showing(Atspi, WELCOME))
        # The demo has seeded its applications and devices by now; the customer comes as an installer gives it.
        give_customer(kestrinreg, demo_data, demo_data_env)
        complete = walk_to_completion(Atspi, app, "Monitor 5.1", "Kestrin LP-620 (QS12345)")
        press_when_enabled(Atspi, complete, "Internet")
        said = finish_demo(demo, folder, "internet")
        said_after(said, "make run: the registration server listens on http://127.0.0.1:")
        list_command = said_after(said, "make run: what it stores: ").split()
        said_after(said, "make run: the server stored the registration")
        stored = subprocess.run(list_command, capture_output=True, text=True, timeout=RUN_SECONDS).stdout
        for expected in ("registration 1,", "firstName: Ada", "lastName: Lovelace", "  application Monitor\n",
                         "  device QS12345\n"):
            if expected not in stored:
                fail(f"{expected!r} is not what the demo server stored:\n{stored}")
        for unchosen in ("Configurator", "NC-0042", "registration 2"):
            if unchosen in stored:
                fail(f"{unchosen!r} was not sent:\n{stored}")
        expect_registered(agent_listing(kestrinreg, demo_data_env),
                          {"Monitor": "Yes", "QS12345": "Yes", "Configurator": "No", "NC-0042": "No"})
        print("Internet: the demo server stored:\n" + stored)

        demo = start_demo(scripts_run, build_dir, env, folder, "print")
        app = wait_for("the wizard's Welcome page", lambda: find_application_showing(Atspi, WELCOME))
        complete = walk_to_completion(Atspi, app, "Configurator 2.4", "Kestrin NC-1080P (NC-0042)")
        press_when_enabled(Atspi, complete, "Print")
        print_dialog = wait_for("the print dialog", lambda: find_showing_dialog(Atspi, app, "Print"))
        press(Atspi, print_dialog, "Print")
        thanks = wait_for("the thank-you dialog", lambda: find_showing_dialog(Atspi, app, "Thank You!"))
        press(Atspi, thanks, "OK")
        said = finish_demo(demo, folder, "print")
        printout = said_after(said, "make run: the printed form is in ")
        text = subprocess.run(["pdftotext", "-layout", printout, "-"], capture_output=True, text=True,
                              timeout=RUN_SECONDS).stdout
        for expected in ("Kestrin Product Registration", "Ada", "Lovelace", "Configurator", "NC-0042"):
            if expected not in text:
                fail(f"{expected!r} is not on the printout {printout}:\n{text}")
        expect_registered(agent_listing(kestrinreg, demo_data_env), {"Configurator": "Yes", "NC-0042": "Yes"})
        print("Print: the printout reads:\n" + text)
        passed = True
    finally:
        tear_down(folder, passed, [demo], [session])


if __name__ == "__main__":
    main()
