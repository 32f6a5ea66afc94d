#!/usr/bin/python3
"""What a blind user hears: the wizard driven by keyboard with Orca running.

The real kestrinreg runs on a private X server with a window manager and a
private D-Bus session, with Orca speaking to a private speech server whose
output module is the dummy one; the test presses keys as a user does and reads
what Orca says from its debug log. Pages are changed through AT-SPI where only
the way there matters.

The wizard runs under scripts/demo-printer, which gives it a private printer
scheduler, so that Print is offered.

Usage: wizard_orca.py KESTRINREG AGENT_HIVE DEMO_PRINTER
"""

import os
import re
import subprocess
import sys

# No byte code beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_session import (WAIT_SECONDS, DesktopSession, check_list_entries, expect_wizard_ended,  # noqa: E402
                             fail, find_application_showing, find_showing_dialog, press, tear_down, wait_for,
                             wait_for_enabled_button, wizard_test_setup)
from screen_reader import TOOLS, ScreenReader  # noqa: E402

REQUIRED_TOOLS = [("Xvfb", "xvfb"), ("openbox", "openbox"), ("dbus-daemon", "dbus-daemon"),
                  ("dbus-send", "dbus-bin"), ("/usr/sbin/cupsd", "cups-daemon")] + TOOLS

APPLICATIONS = ["/application", "ID=Monitor", "majorRev=5", "minorRev=1", "os=Linux", "installDate=12/16/2026",
                "/application", "ID=Configurator", "majorRev=2", "minorRev=4", "os=Linux", "installDate=12/16/2026",
                "registered=Yes"]
WELCOME = "Welcome to the Kestrin Product Registration Wizard!"

CUSTOMER = ["firstName=Ada", "mi=Q", "lastName=Lovelace", "address1=12 Analytical Row", "city=Springfield",
            "state=OR", "country=UNITED STATES OF AMERICA", "postalCode=97477", "phone=555-0100"]


def page(Atspi, app, title):
    return wait_for(f'the page "{title}"', lambda: find_showing_dialog(Atspi, app, title))


def customer_page(orca):
    """Values read whole as each field takes the focus; a list's value, also after a change by arrow key."""
    orca.expect("First Name on opening the page", [r"First Name", r"\bAda\b"])
    orca.key("Tab")
    orca.expect("M.I.", [r"M\.I\.", r"\bQ\b"])
    # A letter past the field's limit is refused, and heard so.
    orca.key("End")
    orca.type("Z")
    orca.expect("a letter past the limit refused", [r"Refused: at most one character"])
    orca.key("Tab", "Tab", "Tab")
    orca.expect("Company", [r"Company"])
    orca.type("Acme Works")
    orca.key("Tab")
    orca.expect("Address 1", [r"Address 1", r"12 Analytical Row"])
    orca.key("shift+Tab")
    orca.expect("Company, typed and read back", [r"Company", r"Acme Works"])
    orca.key("Tab", "Tab", "Tab", "Tab")
    orca.expect("Country with its value", [r"Country", r"combo box", r"UNITED STATES OF AMERICA"])
    orca.key("Down")
    orca.expect("Country changed by Down on the closed list", [r"AFGHANISTAN"])
    orca.key("Up")
    orca.expect("Country changed back by Up", [r"UNITED STATES OF AMERICA"])
    # A change of country may clear the state: it is chosen again by typing, as a user would.
    orca.key("Tab")
    orca.expect("the state list", [r"State/Province", r"combo box"])
    orca.type("OR")
    orca.expect("the state typed", [r"^OR\.?$"])
    # The province is for countries other than these two: greyed, and left out.
    orca.key("Tab")
    orca.expect("Zip/Postal", [r"Zip/Postal", r"\b97477\b"])


def contact_page(orca):
    """The comments box refuses a line past its last visible one, and is heard saying so."""
    orca.expect("E-mail on opening the page", [r"E-mail"])
    orca.key("Tab", "Tab", "Tab", "Tab")
    orca.expect("Comments", [r"Comments"])
    orca.key(*["Return"] * 12)
    orca.expect("a line past the box refused", [r"Refused: the box is full"])


def application_page(Atspi, page, orca):
    """The check list: its current entry and place as it takes the focus, the registered
    entry reached and heard as checked and greyed, a tick and an untick heard."""
    orca.key("Tab", "Tab", "Tab")
    orca.expect("the list taking the focus", [r"Configurator 2\.4", r"check box", r"\bchecked", r"grayed", r"1 of 2"],
                forbidden=[r"not checked"])
    orca.key("Down")
    orca.expect("the next entry", [r"Monitor 5\.1", r"check box", r"not checked", r"2 of 2"])
    orca.key("space")
    orca.expect("the entry ticked", [r"^checked"])
    orca.key("space")
    orca.expect("the entry unticked", [r"^not checked"])
    orca.key("Up", "space")
    orca.expect("back on the registered entry", [r"Configurator 2\.4"])
    # Keys are handled in order: once the next entry is heard, the space has had its effect.
    orca.key("Down")
    orca.expect("the next entry again", [r"Monitor 5\.1"])
    entries = {name: checked for name, checked, _, _ in check_list_entries(Atspi, page)}
    if entries != {"Configurator 2.4": True, "Monitor 5.1": False}:
        fail(f"Space on the registered entry changed it, or the untick did not hold: {entries}")


def manual_device_dialog(orca):
    """The three date lists, each named for what it holds; the model number's hint, the
    example for the product typed, with its field."""
    orca.expect("Product Name on opening the dialog", [r"Product Name"])
    orca.type("Data Logger")
    orca.key("Tab", "Tab")
    orca.expect("the model number with the product's example", [r"Kestrin Model No\.", r"example model no\.: DL-8"])
    orca.key("Tab", "Tab")
    orca.expect("the month list", [r"[Mm]onth", r"combo box"], forbidden=[r"[Dd]ay|[Yy]ear"])
    orca.key("Tab")
    orca.expect("the day list", [r"\b[Dd]ay\b", r"combo box"], forbidden=[r"[Mm]onth|[Yy]ear"])
    orca.key("Tab")
    orca.expect("the year list", [r"[Yy]ear", r"combo box"], forbidden=[r"[Mm]onth|\b[Dd]ay\b"])


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    demo_printer = sys.argv.pop()
    kestrinreg, folder, env, as_user = wizard_test_setup(__doc__, REQUIRED_TOOLS, "kestrin-orca-")
    env["HOME"] = os.path.join(folder, "home")
    os.mkdir(env["HOME"])

    session = None
    orca = None
    wizard = None
    passed = False
    try:
        session = DesktopSession(folder, env, window_manager=["openbox", "--sm-disable"])
        Atspi = session.Atspi
        subprocess.run(as_user + [kestrinreg, "/customer"] + CUSTOMER + APPLICATIONS, env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=WAIT_SECONDS)
        orca = ScreenReader(folder, env)

        # Print is offered only when a printer scheduler answers: a private one, and none of the machine's.
        log = open(os.path.join(folder, "kestrinreg.log"), "wb")
        wizard = subprocess.Popen(["/bin/sh", demo_printer, os.path.join(folder, "cups"), os.path.join(folder, "printed"),
                                   "--", kestrinreg], env=dict(env, CUPS_SERVER="127.0.0.1:9"), stdout=log,
                                  stderr=subprocess.STDOUT, start_new_session=True)
        app = wait_for("kestrinreg", lambda: find_application_showing(Atspi, WELCOME))
        orca.expect("the Welcome page", [re.escape(WELCOME)])
        for keys in (["shift+F10"], ["Menu"]):
            orca.key(*keys)
            orca.expect(f"the page's menu by {keys[0]}", [r"About KestrinRegMain"])
            orca.key("Escape")
            orca.expect("back on the page", [r"Next >"])
        orca.key("Return")
        customer = page(Atspi, app, "Customer Information")
        customer_page(orca)

        orca.mark()
        press(Atspi, customer, "Next >")
        contact = page(Atspi, app, "Customer Contact Information:")
        contact_page(orca)
        press(Atspi, contact, "Next >")
        applications = page(Atspi, app, "Application Registration")
        application_page(Atspi, applications, orca)
        press(Atspi, applications, "Next >")
        devices = page(Atspi, app, "Device Registration")
        orca.mark()
        press(Atspi, devices, "Add a device...")
        page(Atspi, app, "Manual Device Registration")
        manual_device_dialog(orca)
        orca.key("Escape")
        page(Atspi, app, "Device Registration")

        press(Atspi, devices, "Next >")
        complete = page(Atspi, app, "Complete Registration")
        # No modem here: the Dial route's text is greyed, and heard so.
        orca.expect("the completion page, its greyed texts", [r"Complete Registration dialog",
                                                              r"click the Dial button\.\s*\(unavailable\)"])
        # Print comes before Back in the tab order, and is enabled once the printers have answered.
        wait_for_enabled_button(Atspi, complete, "Print")
        orca.mark()
        orca.key("shift+Tab")
        orca.expect("Print, by the keyboard", [r"Print push button"])
        orca.key("space")
        page(Atspi, app, "Print")
        orca.expect("the print dialog", [r"Print dialog"])
        orca.key("Escape")
        orca.expect("the focus back on Print", [r"Print push button"])
        press(Atspi, complete, "Register Later")
        expect_wizard_ended(wizard, folder, "Register Later")
        passed = True
    finally:
        tear_down(folder, passed, [wizard], [orca, session])

if __name__ == "__main__":
    main()
