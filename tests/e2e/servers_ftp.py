"""FTP servers for the deployment tests, all on 127.0.0.1: pyftpdlib (whose default type is
ASCII, so a client that forgets TYPE I gets its line ends rewritten), a server that accepts
and then stays silent, one that says a little now and then and never finishes, and one that
takes a file's data slowly or not at all."""
import logging
import os
import socket
import threading
import time

import pytest
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

USER, PASSWORD = "deploy", "ftp-secret-0"
# pyftpdlib logs every command at INFO unless its logger already has a handler.
_log = logging.getLogger("pyftpdlib")
_log.addHandler(logging.NullHandler())
_log.setLevel(logging.WARNING)
_log.propagate = False


class FtpServer:
    """A pyftpdlib server in a thread of the test process, serving `root` as "/" to one
    account. `commands` records every command line it receives, the password masked.
    `pasv_address` makes PASV replies name another address than the one listening."""

    def __init__(self, root, pasv_address=None):
        self.root = str(root)
        self.commands = []
        authorizer = DummyAuthorizer()
        authorizer.add_user(USER, PASSWORD, self.root, perm="elradfmwMT")
        recorded = self.commands

        class Handler(FTPHandler):
            def pre_process_command(self, line, cmd, arg):
                recorded.append("PASS ****" if cmd == "PASS" else line)
                return super().pre_process_command(line, cmd, arg)

        Handler.authorizer = authorizer
        Handler.masquerade_address = pasv_address
        Handler.banner = "brivolt test server ready"
        self.server = FTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.socket.getsockname()[1]
        self.thread = threading.Thread(target=self.server.serve_forever,
                                       kwargs={"timeout": 0.05}, daemon=True)

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.server.close_all()
        self.thread.join(timeout=10)

    def settings(self, **overrides):
        """The deployment settings of a project that uploads here."""
        values = {"deployment_type": "ftp", "ftp_host": "127.0.0.1", "ftp_port": self.port,
                  "ftp_username": USER, "ftp_password": PASSWORD, "ftp_directory": "/",
                  "ftp_passive": True, "ftp_ssl": False, "has_credentials": True}
        values.update(overrides)
        return values

    def verbs(self):
        return [line.split(" ", 1)[0].upper() for line in self.commands]


class SilentServer:
    """Accepts connections on 127.0.0.1 and never says a word."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.accepted = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            self.accepted.append(conn)
            self._serve(conn)

    def _serve(self, conn):
        """What happens on a connection once accepted: nothing at all."""

    def stop(self):
        self.listener.close()
        for conn in self.accepted:
            conn.close()


def tree(root):
    """Every file below `root` as {relative path: bytes}, and every folder as a set."""
    files, folders = {}, set()
    for here, dirs, names in os.walk(root):
        rel = os.path.relpath(here, root)
        for d in dirs:
            folders.add(os.path.normpath(os.path.join(rel, d)))
        for n in names:
            with open(os.path.join(here, n), "rb") as f:
                files[os.path.normpath(os.path.join(rel, n))] = f.read()
    return files, folders


@pytest.fixture
def ftp_server(tmp_path):
    root = tmp_path / "ftp-root"
    root.mkdir()
    server = FtpServer(root).start()
    try:
        yield server
    finally:
        server.stop()


@pytest.fixture
def silent_server():
    server = SilentServer()
    try:
        yield server
    finally:
        server.stop()


class DrippingServer(SilentServer):
    """Accepts connections on 127.0.0.1 and sends each one `step` bytes of `text` (all of it
    by default, over and over) every `every` seconds, never reaching the end of a reply."""

    def __init__(self, text, every, step=None):
        self.text, self.every, self.step = text, every, step or len(text)
        self.stopped = threading.Event()
        super().__init__()

    def _serve(self, conn):
        threading.Thread(target=self._drip, args=(conn,), daemon=True).start()

    def _drip(self, conn):
        ahead = b""
        while not self.stopped.wait(self.every):
            while len(ahead) < self.step:
                ahead += self.text
            piece, ahead = ahead[:self.step], ahead[self.step:]
            try:
                conn.sendall(piece)
            except OSError:
                return

    def stop(self):
        self.stopped.set()
        super().stop()


class StallingFtpServer:
    """Speaks just enough FTP to reach a STOR, then reads nothing from the data connection
    and says nothing more: a transfer that never drains. With `slow_for` seconds it reads
    the data a little at a time for that long instead, then the rest at once, and ends the
    transfer with 226: a transfer that keeps moving, slowly."""

    def __init__(self, slow_for=None):
        self.slow_for = slow_for
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.data = socket.socket()
        # Small buffers, so that the client's writes wait on the slow reads.
        self.data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 * 1024)
        self.data.bind(("127.0.0.1", 0))
        self.data.listen(4)
        self.held = []
        self.received = 0
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            conn, _ = self.listener.accept()
        except OSError:
            return
        self.held.append(conn)
        replies = {"USER": "331 password", "PASS": "230 in", "TYPE": "200 binary",
                   "CWD": "250 ok", "QUIT": "221 bye",
                   "PASV": "227 Entering Passive Mode (127,0,0,1,%d,%d)" % (
                       self.data.getsockname()[1] // 256, self.data.getsockname()[1] % 256)}
        conn.sendall(b"220 hello\r\n")
        try:
            for line in conn.makefile("rb"):
                verb = line.split(b" ", 1)[0].strip().decode().upper()
                if verb == "STOR":
                    conn.sendall(b"150 go ahead\r\n")
                    self.held.append(self.data.accept()[0])
                    if self.slow_for is None:
                        return
                    self._drain(self.held[-1])
                    conn.sendall(b"226 stored\r\n")
                    continue
                conn.sendall((replies.get(verb, "502 no") + "\r\n").encode())
        except OSError:
            return

    def _drain(self, conn):
        slow_until = time.monotonic() + self.slow_for
        while True:
            slow = time.monotonic() < slow_until
            got = conn.recv(16 * 1024 if slow else 1024 * 1024)
            if not got:
                return
            self.received += len(got)
            if slow:
                time.sleep(0.05)

    def stop(self):
        for s in [self.listener, self.data, *self.held]:
            s.close()
