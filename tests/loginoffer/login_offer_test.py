#!/usr/bin/python3
"""The login offer, as a desktop session runs it.

A private D-Bus session bus in the test's own folder, and on it a recording
notification service (notification_service.py). kestrin-login-offer runs as the
autostart entry would, on the data of a user of the test's own (the machine's
inventory in the test's folder too); the wizard it starts runs offscreen and
writes its Welcome page as it opens. Checked, in order:
  nothing recorded: no notification; no service: ends with 0, nothing offered;
  two waiting: one notification saying 2, whose action starts the wizard;
  the next login: nothing; a device recorded later: offered, with 3, and dismissed;
  the administrator's "LoginOffer"=dword:0: nothing; everything registered: nothing.

Usage: login_offer_test.py KESTRIN_LOGIN_OFFER KESTRINREG
"""

import ctypes
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from desktop_session import WAIT_SECONDS, fail, start_with_pipe, stop  # noqa: E402

PR_SET_CHILD_SUBREAPER = 36
WELCOME_TEMPLATE = 102


class RecordingService:
    def __init__(self, env, folder):
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, "notification_service.py")], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=open(os.path.join(folder, "service.log"), "wb"),
                                        start_new_session=True)
        self.pending = b""
        self.expect("ready")

    def line(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                fail(f"the notification service said nothing within {WAIT_SECONDS} s")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                fail("the notification service ended")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def expect(self, prefix):
        line = self.line()
        if not line.startswith(prefix):
            fail(f"the notification service said {line!r}, not {prefix!r}")
        return line[len(prefix):].strip()

    def command(self, text, answer):
        self.process.stdin.write((text + "\n").encode())
        self.process.stdin.flush()
        return self.expect(answer)

    def count(self):
        return int(self.command("count", "count"))


def run(argv, env, what, timeout=WAIT_SECONDS):
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        fail(f"{what} ended with {result.returncode}: {result.stderr}")
    return result


def wizards_started(kestrinreg):
    """The wizards this test has inherited (orphans come to it as the subreaper)."""
    found = []
    for task in os.listdir("/proc/self/task"):
        with open(f"/proc/self/task/{task}/children") as children:
            for pid in children.read().split():
                try:
                    if os.readlink(f"/proc/{pid}/exe") == os.path.realpath(kestrinreg):
                        found.append(int(pid))
                except OSError:
                    pass
    return found


def start_offer(offer, env, folder, name):
    """The offer, its output in a file: a wizard it starts keeps its descriptors open."""
    log = os.path.join(folder, name + "-offer.log")
    return subprocess.Popen([offer], env=env, stdout=subprocess.DEVNULL, stderr=open(log, "wb")), log


def offer_ends(process, log, when):
    try:
        process.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        fail(f"kestrin-login-offer did not end when {when}")
    if process.returncode != 0:
        fail(f"kestrin-login-offer ended with {process.returncode} when {when}: {open(log).read()}")


def main():
    offer, kestrinreg = sys.argv[1], sys.argv[2]
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        fail("cannot adopt the wizard the offer starts (prctl)")
    folder = tempfile.mkdtemp(prefix="kestrin-login-offer-")
    os.chmod(folder, 0o700)
    servers = []
    try:
        for sub in ("home", "data", "state", "runtime", "pages"):
            os.mkdir(os.path.join(folder, sub), 0o700)
        hive = os.path.join(folder, "test.reg")
        hive_off = os.path.join(folder, "off.reg")
        with open(hive, "w") as out:
            out.write("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                      f'"Inventory"="{os.path.join(folder, "inventory.db")}"\n"Server"="127.0.0.1:9"\n')
        with open(hive_off, "w") as out:
            out.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                      '"LoginOffer"=dword:00000000\n')
        env = {"PATH": "/usr/bin:/bin", "HOME": os.path.join(folder, "home"),
               "XDG_DATA_HOME": os.path.join(folder, "data"), "XDG_STATE_HOME": os.path.join(folder, "state"),
               "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"), "KESTRIN_REGISTRY": hive,
               "QT_QPA_PLATFORM": "offscreen", "KESTRIN_RENDER_DIR": os.path.join(folder, "pages"),
               "LANG": "C.UTF-8"}
        for name in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        offered = os.path.join(folder, "state", "kestrin", "offered-items")

        def record(*switch):
            run([kestrinreg] + list(switch), env, "kestrinreg " + " ".join(switch))

        def login(environment=None):
            return run([offer], environment or env, "kestrin-login-offer")

        bus, address = start_with_pipe(["dbus-daemon", "--session", "--nofork", "--address=unix:dir=" + folder],
                                       ["--print-address={}"], folder, env, "dbus")
        servers.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address

        # No notification service on the bus: nothing to post to, nothing counts as offered.
        record("/device", "ID=QS123", "make=Unit", "model=1000", "purchaseDate=12/16/2026")
        record("/application", "ID=Monitor", "majorRev=5", "minorRev=1", "os=Linux", "installDate=12/16/2026")
        login()
        if os.path.exists(offered):
            fail("items were recorded as offered though no service took the notification")

        service = RecordingService(env, folder)
        servers.append(service.process)

        # Two waiting: one notification, and its action starts the wizard.
        first, first_log = start_offer(offer, env, folder, "first")
        notice = json.loads(service.expect("notify "))
        problems = []
        if "2" not in notice["summary"]:
            problems.append(f"the summary does not say 2: {notice['summary']!r}")
        if len(notice["actions"]) != 2 or notice["actions"][0] != "default":
            problems.append(f"not one action: {notice['actions']}")
        if notice["app"] != "Kestrin Product Registration" or notice["hints"].get("desktop-entry") != "kestrinreg":
            problems.append(f"not the wizard's: {notice['app']!r}, {notice['hints']}")
        if problems:
            fail("the notification is not the offer: " + "; ".join(problems))
        service.command(f"invoke {notice['id']} default", "invoked")
        offer_ends(first, first_log, "its action was chosen")
        if not os.path.exists(offered):
            fail("the offered items were not recorded")
        welcome = os.path.join(folder, "pages", f"{WELCOME_TEMPLATE}.png")
        deadline = time.monotonic() + WAIT_SECONDS
        while not os.path.exists(welcome):
            ended = os.waitpid(-1, os.WNOHANG)
            if ended[0] != 0:
                fail(f"a program the offer started ended ({ended[1]:#x}) before the Welcome page: "
                     + open(first_log).read())
            if time.monotonic() > deadline:
                fail(f"the wizard showed no Welcome page within {WAIT_SECONDS} s: " + open(first_log).read())
            time.sleep(0.05)
        started = wizards_started(kestrinreg)
        if len(started) != 1:
            fail(f"the action started {len(started)} wizards")
        os.kill(started[0], signal.SIGTERM)
        os.waitpid(started[0], 0)

        # The next login: both were offered, nothing is posted.
        login()
        if service.count() != 1:
            fail("the items were offered a second time")

        # A device recorded later is offered, with every product that waits; dismissed, no wizard.
        record("/device", "ID=QS124", "make=Unit", "model=1000", "purchaseDate=12/16/2026")
        later, later_log = start_offer(offer, env, folder, "later")
        notice = json.loads(service.expect("notify "))
        if "3" not in notice["summary"]:
            fail(f"the second offer does not say 3: {notice['summary']!r}")
        service.command(f"close {notice['id']}", "closed")
        offer_ends(later, later_log, "its notification was closed")
        if wizards_started(kestrinreg):
            fail("a dismissed offer started the wizard")

        # Switched off by the administrator: a new device is not offered.
        record("/device", "ID=QS125", "make=Unit", "model=1000", "purchaseDate=12/16/2026")
        login(dict(env, KESTRIN_REGISTRY=hive + ":" + hive_off))
        if service.count() != 2:
            fail('an offer was posted though "LoginOffer" is 0')

        # A user who registered everything: nothing waits, nothing is posted.
        for device in ("QS123", "QS124", "QS125"):
            record("/device", "ID=" + device, "registered=Yes")
        record("/application", "ID=Monitor", "registered=Yes")
        login()
        if service.count() != 2:
            fail("an offer was posted though every item is registered")
        print("PASS")
    finally:
        for server in reversed(servers):
            stop(server)
        for pid in wizards_started(kestrinreg) if os.path.exists(kestrinreg) else []:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
