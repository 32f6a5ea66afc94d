"""The real screen reader for tests: Orca speaking to a private speech server.

Speech Dispatcher runs in the test's folder with its dummy output module only
(nothing is heard), Orca on the test's desktop session (DesktopSession) with its
own settings folder and a debug log, from which the test reads what Orca says:
every utterance is logged as a line "SPEECH OUTPUT: '...'". Keys are pressed on
the X server with xdotool, as a keyboard would. Packages: orca,
speech-dispatcher, xdotool.
"""

import os
import re
import subprocess
import time

from desktop_session import WAIT_SECONDS, fail, stop

TOOLS = [("orca", "orca"), ("speech-dispatcher", "speech-dispatcher"), ("xdotool", "xdotool"),
         ("/usr/lib/speech-dispatcher-modules/sd_dummy", "speech-dispatcher")]

# Orca's own --debug-file is written in blocks, so a test would see speech late or
# never: Orca runs with its debug log opened line-buffered instead.
ORCA_WITH_LIVE_LOG = """
import runpy, sys, types
# Orca names its process "orca" and will not start beside another process of that name
# of the same user: tests running side by side would refuse each other. It keeps its name.
sys.modules["setproctitle"] = types.SimpleNamespace(setproctitle=lambda name: None)
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.debugFile = open(sys.argv.pop(1), "w", buffering=1)
sys.argv[0] = "orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""

# SPEECH OUTPUT: 'the text' then, as the case may be, a voice and the voice's settings.
SPEECH_START = "SPEECH OUTPUT: '"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\{.*)?$", re.S)
# Orca says this once it listens to the desktop.
READY = "Screen reader on."


def wait_until(what, check, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        found = check()
        if found:
            return found
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


class ScreenReader:
    """Speech Dispatcher and Orca in `folder`, on the display and bus that `env` names."""

    def __init__(self, folder, env):
        self.folder = folder
        self.env = env
        self.processes = []
        self.log_path = os.path.join(folder, "orca-debug.log")
        self.read_to = 0  # what the test has already looked at

        speechd_conf = os.path.join(folder, "speechd")
        os.makedirs(os.path.join(speechd_conf, "modules"), exist_ok=True)
        with open(os.path.join(speechd_conf, "speechd.conf"), "w") as conf:
            conf.write('CommunicationMethod "unix_socket"\nLogLevel 3\n'
                       f'LogDir "{folder}"\nAudioOutputMethod "libao"\n'
                       'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        socket = os.path.join(folder, "speechd.sock")
        log = open(os.path.join(folder, "speech-dispatcher.log"), "wb")
        self.processes.append(subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", speechd_conf,
             "--communication-method", "unix_socket", "--socket-path", socket,
             "--pid-file", os.path.join(folder, "speechd.pid")],
            env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        if not wait_until("the speech server", lambda: os.path.exists(socket)):
            fail(f"speech-dispatcher did not open {socket} within {WAIT_SECONDS} s")

        env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        prefs = os.path.join(folder, "orca-settings")
        os.makedirs(prefs, exist_ok=True)
        log = open(os.path.join(folder, "orca.log"), "wb")
        self.processes.append(subprocess.Popen(
            ["/usr/bin/python3", "-c", ORCA_WITH_LIVE_LOG, self.log_path, "--user-prefs", prefs,
             "--disable", "braille,braille-monitor,key-echo"],
            env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        self.expect("Orca starting", [READY])

    def close(self):
        for process in reversed(self.processes):
            stop(process)

    def spoken(self, start=0):
        """Everything Orca has said since `start` lines of its speech."""
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        # A text of several lines (a page's texts) goes on, indented, on the log's next lines.
        lines, pending = [], None
        for line in text.splitlines():
            if pending is not None:
                pending += "\n" + line.strip()
                line = pending
            elif SPEECH_START not in line:
                continue
            match = SPEECH.search(line)
            if match:
                lines.append(match.group(1))
                pending = None
            elif pending is None:
                pending = line
        return lines[start:]

    def mark(self):
        """Only what Orca says from now on counts for the next expect."""
        self.read_to = len(self.spoken())

    def expect(self, what, words, seconds=WAIT_SECONDS, forbidden=()):
        """Waits until Orca, since the mark, has said every pattern of `words` (regular
        expressions), in order, in one run of utterances (one announcement comes as
        several); returns what it said up to the last. The mark moves past it.
        `forbidden` patterns must not be in the utterance where the first word is."""
        patterns = [re.compile(word) for word in words]

        def heard():
            lines = self.spoken(self.read_to)
            for first in range(len(lines)):
                if not patterns[0].search(lines[first]):
                    continue
                found, index = 0, first
                while index < len(lines):
                    while found < len(patterns) and patterns[found].search(lines[index]):
                        found += 1
                    if found == len(patterns):
                        return first, index, " | ".join(lines[first:index + 1])
                    index += 1
            return None

        found = wait_until(what, heard, seconds)
        if not found:
            fail(f"{what}: Orca never said {words} within {seconds} s; it said:\n  " +
                 "\n  ".join(self.spoken(self.read_to)) + f"\n(its log: {self.log_path})")
        first, last, said = found
        first_line = self.spoken(self.read_to)[first]
        for pattern in forbidden:
            if re.search(pattern, first_line):
                fail(f"{what}: Orca said {first_line!r}, which holds {pattern!r}")
        self.read_to += last + 1
        print(f"{what}: Orca said {said!r}")
        return said

    def key(self, *keys):
        """Presses keys (xdotool's names: Tab, shift+Tab, Down, Return, space...)."""
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), env=self.env, check=True,
                       timeout=WAIT_SECONDS)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True, timeout=WAIT_SECONDS)
