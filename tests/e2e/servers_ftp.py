"""FTP servers for the deployment tests, all on 127.0.0.1: pyftpdlib (whose default type is
ASCII, so a client that forgets TYPE I gets its line ends rewritten), and a server that
accepts and then stays silent."""
import logging
import os
import socket
import threading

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


class StallingFtpServer:
    """Speaks just enough FTP to reach a STOR, then reads nothing from the data connection
    and says nothing more: a transfer that never drains."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.data = socket.socket()
        self.data.bind(("127.0.0.1", 0))
        self.data.listen(4)
        self.held = []
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            conn, _ = self.listener.accept()
        except OSError:
            return
        self.held.append(conn)
        replies = {"USER": "331 password", "PASS": "230 in", "TYPE": "200 binary",
                   "CWD": "250 ok", "PASV": "227 Entering Passive Mode (127,0,0,1,%d,%d)" % (
                       self.data.getsockname()[1] // 256, self.data.getsockname()[1] % 256)}
        conn.sendall(b"220 hello\r\n")
        for line in conn.makefile("rb"):
            verb = line.split(b" ", 1)[0].strip().decode().upper()
            if verb == "STOR":
                conn.sendall(b"150 go ahead\r\n")
                self.held.append(self.data.accept()[0])
                return
            conn.sendall((replies.get(verb, "502 no") + "\r\n").encode())

    def stop(self):
        for s in [self.listener, self.data, *self.held]:
            s.close()
