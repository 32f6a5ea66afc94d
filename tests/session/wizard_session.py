#!/usr/bin/python3
"""The real wizard when its desktop session ends under it.

On a private X server and D-Bus session (the test's own folder), the real
kestrinreg is driven through AT-SPI as a user would:
- SIGTERM on the Customer page after typing: the typed values are stored
  (read back with `kestrinreg /list`) and the process ends by SIGTERM;
- SIGHUP on the Contact page after typing on both pages: both pages' values
  are stored;
- a second start while a wizard runs ends at once with status 0 and opens no
  window of its own; installer switches still run meanwhile;
- the X server killed while the Customer page is open (two modal loops on the
  stack): the wizard ends with status 5, by itself, without a crash or a core.

Usage: wizard_session.py KESTRINREG AGENT_HIVE
"""

import os
import signal
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_session import (DesktopSession, WAIT_SECONDS, descendants, fail, find_application,  # noqa: E402
                             find_showing_dialog, press, tear_down, wait_for, wait_for_application,
                             wizard_test_setup)

REQUIRED_TOOLS = [("Xvfb", "xvfb"), ("dbus-daemon", "dbus-daemon"), ("dbus-send", "dbus-bin")]
WELCOME = "Welcome to the Kestrin Product Registration Wizard!"
CUSTOMER = "Customer Information"
CONTACT = "Customer Contact Information:"
EXIT_DISPLAY_LOST = 5


def type_into(Atspi, window, field_name, text):
    """Replaces the text of the edit named field_name, as typing over it would."""
    for accessible in descendants(window):
        if accessible.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY) and accessible.get_name() == field_name:
            if not Atspi.EditableText.set_text_contents(accessible, text):
                fail(f'the field "{field_name}" refused the text')
            wait_for(f'the text of "{field_name}"',
                     lambda: True if Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))
                     == text else None)
            return
    fail(f'no field "{field_name}" in "{window.get_name()}"')


class Wizard:
    def __init__(self, kestrinreg, env, folder, name):
        self.log_path = os.path.join(folder, name + ".log")
        self.process = subprocess.Popen([kestrinreg], env=env, stdout=open(self.log_path, "wb"),
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def wait(self, what):
        try:
            return self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            fail(f"the wizard did not end within {WAIT_SECONDS} s after {what}")

    def output(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()


def listed(kestrinreg, env, as_user):
    return subprocess.run(as_user + [kestrinreg, "/list"], env=env, capture_output=True, text=True, check=True,
                          timeout=WAIT_SECONDS).stdout


def open_customer_page(Atspi, wizard):
    app = wait_for_application(Atspi, wizard.process, wizard.log_path)
    welcome = wait_for("the Welcome page", lambda: find_showing_dialog(Atspi, app, WELCOME))
    press(Atspi, welcome, "Next >")
    return app, wait_for("the Customer Information page", lambda: find_showing_dialog(Atspi, app, CUSTOMER))


def expect_ended_by(wizard, signal_number, what):
    status = wizard.wait(what)
    if status != -signal_number:
        fail(f"after {what} the wizard ended with status {status}, not by the signal:\n{wizard.output()}")


def expect_stored(kestrinreg, env, as_user, values, what):
    stored = listed(kestrinreg, env, as_user)
    missing = [f"{name}={value}" for name, value in values.items() if f"{name}={value}" not in stored]
    if missing:
        fail(f"after {what}, /list lacks {missing}:\n{stored}")


def end_by_signal(wizard, signal_number, kestrinreg, env, as_user, typed):
    """The signal ends the wizard, and what was typed is stored."""
    what = signal.Signals(signal_number).name
    wizard.process.send_signal(signal_number)
    expect_ended_by(wizard, signal_number, what)
    expect_stored(kestrinreg, env, as_user, typed, what)


def main():
    kestrinreg, folder, env, as_user = wizard_test_setup(__doc__, REQUIRED_TOOLS, "kestrin-session-")
    env.update({"LC_ALL": "C.UTF-8", "LANGUAGE": ""})

    session = None
    wizards = []
    passed = False
    def start(name):
        wizards.append(Wizard(kestrinreg, env, folder, name))
        return wizards[-1]

    try:
        session = DesktopSession(folder, env)
        Atspi = session.Atspi
        # A complete customer, so that Next leads past the Customer page.
        subprocess.run(as_user + [kestrinreg, "/customer", "firstName=Ada", "lastName=Lovelace",
                                  "address1=12 Analytical Row", "city=Springfield", "state=OR",
                                  "country=UNITED STATES OF AMERICA", "postalCode=97477", "phone=555-0100"],
                       env=env, check=True, stdout=subprocess.DEVNULL, timeout=WAIT_SECONDS)

        # SIGTERM with typed values on the Customer page.
        wizard = start("sigterm")
        _, customer = open_customer_page(Atspi, wizard)
        type_into(Atspi, customer, "First Name", "Grace")
        type_into(Atspi, customer, "City", "Arlington")
        end_by_signal(wizard, signal.SIGTERM, kestrinreg, env, as_user, {"firstName": "Grace", "city": "Arlington"})

        # SIGHUP with typed values on the Customer page and on the Contact page above it.
        wizard = start("sighup")
        app, customer = open_customer_page(Atspi, wizard)
        type_into(Atspi, customer, "Last Name", "Hopper")
        press(Atspi, customer, "Next >")
        contact = wait_for("the Contact page", lambda: find_showing_dialog(Atspi, app, CONTACT))
        type_into(Atspi, contact, "Fax", "555-0199")
        end_by_signal(wizard, signal.SIGHUP, kestrinreg, env, as_user, {"lastName": "Hopper", "fax": "555-0199"})

        # One wizard per user: a second start hands over to the first and ends.
        wizard = start("display")
        open_customer_page(Atspi, wizard)
        second = start("second")
        status = second.wait("a second start")
        if status != 0:
            fail(f"a second start ended with status {status}:\n{second.output()}")
        if wizard.process.poll() is not None:
            fail("the first wizard ended when a second one started")
        if find_application(Atspi, second.process.pid) is not None:
            fail("the second start showed a window")
        switch = subprocess.run(as_user + [kestrinreg, "/device", "ID=SECOND-START", "make=Unit", "model=1"],
                                env=env, capture_output=True, text=True, timeout=WAIT_SECONDS)
        if switch.returncode != 0:
            fail(f"a switch while the wizard runs ended with {switch.returncode}: {switch.stderr}")

        # The X server goes while the Customer page runs over the Welcome page.
        xvfb = session.servers[0]
        os.killpg(xvfb.pid, signal.SIGKILL)
        xvfb.wait(timeout=WAIT_SECONDS)
        status = wizard.wait("the X server was killed")
        output = wizard.output()
        if status != EXIT_DISPLAY_LOST:
            fail(f"with its X server gone the wizard ended with status {status}, not {EXIT_DISPLAY_LOST}:\n{output}")
        if "display connection was lost" not in output:
            fail(f"the wizard did not say that it lost its display:\n{output}")
        print("SIGTERM and SIGHUP stored the typed values; a second start ended with 0; "
              "the lost display ended the wizard with status 5")
        passed = True
    finally:
        tear_down(folder, passed, [wizard.process for wizard in wizards], [session])


if __name__ == "__main__":
    main()
