"""A private desktop for tests that drive the real wizard as a user does.

An X server (Xvfb), optionally a window manager, and a D-Bus session bus, all
in the test's own folder, with the screen reader flag set so that the toolkit
serves the accessibility bus; and the AT-SPI helpers that find windows and
press buttons on it. Packages: xvfb, dbus-daemon, dbus-bin, at-spi2-core,
python3-gi, gir1.2-atspi-2.0 (openbox for the window manager).
"""

import fcntl
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT_SECONDS = 60
AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Clear of the numbers a desktop and `xvfb-run -a` take.
FIRST_TEST_DISPLAY = 60


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check_tools(tools):
    """Fails naming the package of the first (tool, package) that is missing."""
    for tool, package in tools:
        if shutil.which(tool) is None and not os.path.exists(tool):
            fail(f"{tool} is missing: install the package {package} (scripts/bootstrap does)")
    if not os.path.exists(AT_SPI_LAUNCHER):
        fail("the accessibility bus is missing: install the package at-spi2-core (scripts/bootstrap does)")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        fail("the AT-SPI client library is missing: install the packages python3-gi and gir1.2-atspi-2.0 "
             "(scripts/bootstrap does)")


def read_line_from(pipe_fd, what, may_end=False):
    """The first line a server writes to its pipe, waiting at most WAIT_SECONDS; None when
    it ends first and may end."""
    deadline = time.monotonic() + WAIT_SECONDS
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([pipe_fd], [], [], left)[0]:
            fail(f"{what} did not start within {WAIT_SECONDS} s")
        chunk = os.read(pipe_fd, 4096)
        if not chunk:
            if may_end:
                return None
            fail(f"{what} ended before it was ready")
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


def start_with_pipe(argv, options, folder, env, name, may_end=False):
    """Starts a server that writes where it listens to a pipe given by number. A server
    that ends before it writes fails the test, or gives None for its answer when it may end."""
    read_fd, write_fd = os.pipe()
    log = open(os.path.join(folder, name + ".log"), "wb")
    process = subprocess.Popen(argv + [option.format(write_fd) for option in options], pass_fds=(write_fd,), stdout=log,
                               stderr=subprocess.STDOUT, env=env, start_new_session=True)
    os.close(write_fd)
    answer = read_line_from(read_fd, name, may_end)
    os.close(read_fd)
    if answer is None:
        process.wait()
    return process, answer


def reserve_display(first):
    """The first display number from `first` on that no other test holds, and its lock, held while
    the test's X server runs. Xvfb -displayfd finds a free number by itself, but servers that search
    at the same time take each other's sockets away, and a client then cannot connect."""
    for number in range(first, first + 100):
        path = os.path.join(tempfile.gettempdir(), f".kestrin-test-display-{number}.lock")
        lock = os.open(path, os.O_RDONLY | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o444)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return number, lock
        except BlockingIOError:
            os.close(lock)
    fail(f"no display number from {first} on is free for the test's X server")


def start_x_server(folder, env):
    """Xvfb on a display of the test's own: (server, display, lock). A number that a server
    outside the tests holds makes Xvfb end at once; the next number is tried, ten at most."""
    number = FIRST_TEST_DISPLAY
    for _ in range(10):
        number, lock = reserve_display(number)
        # -noreset: a server resetting after its last client left refuses the clients connecting meanwhile.
        xvfb, display = start_with_pipe(["Xvfb", f":{number}", "-noreset", "-nolisten", "tcp", "-screen", "0",
                                         "1280x1024x24"], ["-displayfd", "{}"], folder, env, "xvfb", may_end=True)
        if display is not None:
            return xvfb, display, lock
        os.close(lock)
        number += 1
    with open(os.path.join(folder, "xvfb.log"), errors="replace") as log:
        fail(f"Xvfb ended at once on ten display numbers up to :{number - 1}; its last output:\n{log.read()[-2000:]}")


def stop(process):
    """Stops a process the test started, with whatever it started itself."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


class DesktopSession:
    """Xvfb, a D-Bus session with the screen reader flag set and, when asked,
    a window manager; env gets DISPLAY and DBUS_SESSION_BUS_ADDRESS."""

    def __init__(self, folder, env, window_manager=None):
        self.servers = []
        xvfb, display, self.display_lock = start_x_server(folder, env)
        self.servers.append(xvfb)
        env["DISPLAY"] = ":" + display
        bus, address = start_with_pipe(["dbus-daemon", "--session", "--nofork", "--address=unix:dir=" + folder],
                                       ["--print-address={}"], folder, env, "dbus")
        self.servers.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update({key: env[key] for key in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR")})
        if window_manager:
            log = open(os.path.join(folder, "window-manager.log"), "wb")
            self.servers.append(subprocess.Popen(window_manager, env=env, stdout=log, stderr=subprocess.STDOUT,
                                                 start_new_session=True))

        # A screen reader says so on the session bus; the toolkit then serves the accessibility bus.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=20000", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:ScreenReaderEnabled", "variant:boolean:true"],
                       env=env, check=True, stdout=subprocess.DEVNULL, timeout=WAIT_SECONDS)
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        Atspi.init()
        Atspi.set_timeout(10000, 20000)
        self.Atspi = Atspi

    def close(self):
        for server in reversed(self.servers):
            stop(server)
        os.close(self.display_lock)


def wait_for(what, find, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            fail(f"{what} did not appear on the accessibility bus within {seconds} s")
        time.sleep(0.1)


def children(accessible):
    try:
        return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]
    except Exception:  # the window went while it was being read
        return []


def descendants(accessible):
    for child in children(accessible):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def first_child(accessible, matches):
    """The first child for which matches holds; None when none does. A child
    that goes while it is being read does not match."""
    for child in children(accessible):
        try:
            if child is not None and matches(child):
                return child
        except Exception:
            pass
    return None


def find_application(Atspi, pid):
    return first_child(Atspi.get_desktop(0), lambda app: app.get_process_id() == pid)


def wait_for_application(Atspi, process, log_path):
    """The process's application on the accessibility bus; a process that ends first fails
    the test at once, with its output."""
    def found():
        if process.poll() is not None:
            with open(log_path, errors="replace") as log:
                fail(f"kestrinreg ended with status {process.returncode} before it appeared on the accessibility bus; "
                     f"its output:\n{log.read()[-4000:]}")
        return find_application(Atspi, process.pid)

    return wait_for("kestrinreg", found)


def find_application_showing(Atspi, title):
    """The application showing a dialog titled `title` (the wizard, when its process is not the test's child)."""
    return first_child(Atspi.get_desktop(0), lambda app: find_showing_dialog(Atspi, app, title) is not None)


def find_showing_dialog(Atspi, app, title):
    return first_child(app, lambda window: window.get_name() == title
                       and window.get_state_set().contains(Atspi.StateType.SHOWING))


def find_button(Atspi, window, button_name):
    for accessible in descendants(window):
        if accessible.get_role() == Atspi.Role.PUSH_BUTTON and accessible.get_name() == button_name:
            return accessible
    return None


def wait_for_enabled_button(Atspi, window, button_name):
    """The button once it is enabled (a page may enable one when something has answered)."""
    def enabled_button():
        button = find_button(Atspi, window, button_name)
        if button is not None and button.get_state_set().contains(Atspi.StateType.ENABLED):
            return button
        return None

    return wait_for(f'an enabled "{button_name}" button on "{window.get_name()}"', enabled_button)


def press(Atspi, window, button_name):
    button = find_button(Atspi, window, button_name)
    if button is None:
        fail(f'no button "{button_name}" in "{window.get_name()}"')
    names = [button.get_action_name(i) for i in range(button.get_n_actions())]
    button.do_action(names.index("Press") if "Press" in names else 0)


def check_list_entries(Atspi, window):
    """(name, checked, enabled, entry) of each entry of the window's check list."""
    for accessible in descendants(window):
        if accessible.get_role() == Atspi.Role.LIST:
            entries = []
            for entry in children(accessible):
                states = entry.get_state_set()
                entries.append((entry.get_name(), states.contains(Atspi.StateType.CHECKED),
                                states.contains(Atspi.StateType.ENABLED), entry))
            return entries
    fail(f'no check list in "{window.get_name()}"')


def toggle(Atspi, entry):
    """Ticks or unticks a check-list entry through its action and waits for the change."""
    before = entry.get_state_set().contains(Atspi.StateType.CHECKED)
    names = [entry.get_action_name(i) for i in range(entry.get_n_actions())]
    if "Toggle" not in names:
        fail(f"the entry {entry.get_name()!r} offers no Toggle action: {names}")
    entry.do_action(names.index("Toggle"))
    wait_for(f"the changed state of {entry.get_name()!r}",
             lambda: True if entry.get_state_set().contains(Atspi.StateType.CHECKED) != before else None)


def wizard_test_setup(doc, tools, prefix):
    """The start every wizard test shares: its two arguments (kestrinreg, the agent's
    hive), its tools checked, and a wizard user of its own. Returns
    (kestrinreg, folder, env, as_user)."""
    if len(sys.argv) != 3:
        fail(doc)
    kestrinreg, agent_hive = sys.argv[1], sys.argv[2]
    check_tools(tools)
    return (kestrinreg,) + wizard_user(prefix, agent_hive)


def wizard_user(prefix, agent_hive):
    """A wizard user of the test's own: a folder holding its runtime, data, config and
    cache folders and a hive (a server on loopback that nothing listens on, so the
    connection probe stays local; the machine's inventory in the folder). Returns
    (folder, env, as_user): as_user runs a switch as that user, since switches run
    by root record for the whole machine."""
    folder = tempfile.mkdtemp(prefix=prefix)
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    os.mkdir(os.path.join(folder, "data"))
    hive = os.path.join(folder, "test.reg")
    with open(hive, "w") as out:
        out.write('REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"Server"="127.0.0.1:9"\n'
                  '"Inventory"="' + os.path.join(folder, "machine", "inventory.db") + '"\n')
    as_user = []
    if os.geteuid() == 0:
        os.chmod(folder, 0o755)
        os.chown(os.path.join(folder, "data"), 65534, 65534)
        as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]

    env = {key: value for key, value in os.environ.items() if key not in ("WAYLAND_DISPLAY", "DISPLAY")}
    env.update({"XDG_RUNTIME_DIR": runtime, "XDG_DATA_HOME": os.path.join(folder, "data"),
                "XDG_CONFIG_HOME": os.path.join(folder, "config"), "XDG_CACHE_HOME": os.path.join(folder, "cache"),
                "KESTRIN_REGISTRY": agent_hive + ":" + hive, "QT_QPA_PLATFORM": "xcb",
                "NO_AT_BRIDGE": "0", "GTK_MODULES": ""})
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    return folder, env, as_user


def expect_wizard_ended(wizard, folder, how):
    """The wizard has ended, with status 0, after `how` asked it to."""
    try:
        status = wizard.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        fail(f"{how} did not end the wizard")
    if status != 0:
        fail(f"the wizard ended with status {status}; its output is in {folder}/kestrinreg.log")


def tear_down(folder, passed, processes=(), closables=()):
    """Stops what the test started (None where it got no further) and removes its
    folder, or keeps it for a look when the test failed."""
    for process in processes:
        if process is not None:
            stop(process)
    for closable in closables:
        if closable is not None:
            closable.close()
    if passed:
        shutil.rmtree(folder, ignore_errors=True)
    else:
        print("folder kept for a look: " + folder, file=sys.stderr)
