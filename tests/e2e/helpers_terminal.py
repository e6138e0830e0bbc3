"""The binary on a pseudo-terminal of its own, read and typed at like a user would."""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
JOBSHELL = os.path.join(HERE, "jobshell.py")


class Terminal:
    """Runs `brivolt args...` as the session leader of a fresh pseudo-terminal; with
    `job_control`, under jobshell.py instead, so that the program can be stopped. `ignore`
    lists signals the program starts with ignored (as under nohup)."""

    def __init__(self, cli, *args, job_control=False, ignore=()):
        argv = [cli.bin, *args]
        if job_control:
            argv = [sys.executable, JOBSHELL, *argv]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                for sig in ignore:
                    signal.signal(sig, signal.SIG_IGN)
                os.execve(argv[0], argv, dict(cli.env, TERM="xterm", NO_COLOR="1"))
            finally:
                os._exit(127)
        self.seen = b""
        self.status = None
        self.job = None

    def read_until(self, predicate, timeout=20):
        deadline = time.monotonic() + timeout
        while not predicate(self.seen):
            left = deadline - time.monotonic()
            assert left > 0, f"timed out; screen so far: {self.seen!r}"
            if select.select([self.fd], [], [], left)[0]:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    assert predicate(self.seen), f"ended; screen: {self.seen!r}"
                    return
                self.seen += chunk

    def wait_for(self, text, count=1):
        needle = text.encode() if isinstance(text, str) else text
        self.read_until(lambda seen: seen.count(needle) >= count)

    def type(self, keys):
        os.write(self.fd, keys.encode() if isinstance(keys, str) else keys)

    def job_pid(self):
        """The program's pid under jobshell.py, which announces it."""
        pattern = re.compile(rb"\[job (\d+)\]")
        self.read_until(pattern.search)
        self.job = int(pattern.search(self.seen).group(1))
        return self.job

    def local_modes(self):
        """The terminal's local modes (echo, canonical input ...) as the program left them."""
        return termios.tcgetattr(self.fd)[3]

    def is_cooked(self):
        modes = self.local_modes()
        return bool(modes & termios.ECHO) and bool(modes & termios.ICANON)

    def finish(self, timeout=30):
        """Reads until the program has ended and returns its exit code (minus the signal
        that ended it); the terminal stays open for a look at its modes."""
        deadline = time.monotonic() + timeout
        while self.status is None and time.monotonic() < deadline:
            if select.select([self.fd], [], [], 0.1)[0]:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if chunk:
                    self.seen += chunk
                    continue
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
        if self.status is None:
            self._kill()
            raise AssertionError(f"still running; screen: {self.seen!r}")
        self._drain()
        return self.status

    def close(self):
        if self.fd < 0:
            return
        if self.status is None:
            self._kill()
        os.close(self.fd)
        self.fd = -1

    def _kill(self):
        if self.job is not None:
            try:
                os.kill(self.job, signal.SIGKILL)  # the shell's death would leave it behind
            except ProcessLookupError:
                pass
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        self.status = -signal.SIGKILL

    def _drain(self):
        while select.select([self.fd], [], [], 0.05)[0]:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.seen += chunk

    @property
    def text(self):
        return self.seen.decode("utf-8", "replace")


@pytest.fixture
def terminal(cli):
    """Starts the binary on a terminal (the arguments of Terminal but `cli`); every terminal
    is closed, and its program killed if it still runs, when the test ends."""
    started = []

    def start(*args, **options):
        started.append(Terminal(cli, *args, **options))
        return started[-1]

    yield start
    for term in started:
        term.close()
