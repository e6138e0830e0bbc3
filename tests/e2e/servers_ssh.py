"""An OpenSSH server for the deployment tests: the installed sshd binary run by the test on
127.0.0.1 and a free port, with its own configuration and host keys in a temporary folder,
never the system's service. It serves SFTP only, to one test account with a password,
inside a chroot folder so that "/" on the server is a folder of the test.

The account is made with useradd when the tests run as root and removed afterwards;
without root (or without sshd) the tests that need it are skipped."""
import os
import secrets
import shutil
import socket
import subprocess
import tempfile
import time

import pytest

SSHD = "/usr/sbin/sshd"
# The chroot folder and every folder above it must belong to root and be writable by no
# one else, which rules out /tmp.
CHROOT_PARENT = "/run"


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _run(*argv, input=None):
    subprocess.run(argv, input=input, check=True, capture_output=True, timeout=60)


class Account:
    """A local account that may log in by password only, removed by `remove`."""

    def __init__(self):
        self.name = "brivolt-t" + secrets.token_hex(4)
        self.password = "pw-" + secrets.token_hex(8)
        _run("useradd", "--no-create-home", "--home-dir", "/nonexistent",
             "--shell", "/usr/sbin/nologin", self.name)
        _run("chpasswd", input=f"{self.name}:{self.password}\n".encode())
        import pwd
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid

    def remove(self):
        subprocess.run(["userdel", self.name], capture_output=True, timeout=60)


def host_key_pair(folder, key_type):
    """A new host key of `key_type` (ed25519, ecdsa, rsa) in `folder`; its path and its
    public line ("ssh-ed25519 AAAA...")."""
    path = os.path.join(folder, f"host_{key_type}_{secrets.token_hex(3)}")
    _run("ssh-keygen", "-q", "-t", key_type, "-N", "", "-f", path)
    with open(path + ".pub") as f:
        kind, blob = f.read().split()[:2]
    return path, f"{kind} {blob}"


class SshServer:
    """sshd with host keys of the given types, serving the account's SFTP in `root`."""

    def __init__(self, account, workdir, key_types=("ed25519",), authorized_keys=None):
        self.account = account
        self.authorized_keys = authorized_keys
        self.workdir = str(workdir)
        self.root = tempfile.mkdtemp(prefix="brivolt-sftp-", dir=CHROOT_PARENT)
        os.chmod(self.root, 0o755)
        self.keys = [host_key_pair(self.workdir, t) for t in key_types]
        self.log_path = os.path.join(self.workdir, "sshd.log")
        self.process = None
        self.port = None

    def _config(self, port):
        # A key lets OpenSSH's own client log in too (the benchmark compares with it); sshd
        # reads the file as the account, so it goes where the account may read it.
        keys = ["PubkeyAuthentication no"]
        if self.authorized_keys:
            readable = os.path.join(self.root, ".authorized_keys")
            shutil.copyfile(self.authorized_keys, readable)
            os.chmod(readable, 0o644)
            keys = ["PubkeyAuthentication yes", f"AuthorizedKeysFile {readable}"]
        lines = [f"ListenAddress 127.0.0.1:{port}", "PidFile none", "UsePAM no",
                 "PasswordAuthentication yes", "KbdInteractiveAuthentication no", *keys,
                 "PermitRootLogin no", f"AllowUsers {self.account.name}",
                 "StrictModes no", "Subsystem sftp internal-sftp", "ForceCommand internal-sftp",
                 f"ChrootDirectory {self.root}", "MaxStartups 64", "LogLevel VERBOSE"]
        lines += [f"HostKey {path}" for path, _ in self.keys]
        path = os.path.join(self.workdir, "sshd_config")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def start(self):
        # sshd wants its privilege-separation folder; the package leaves it to the service.
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        for _ in range(5):
            port = _free_port()
            log = open(self.log_path, "ab")
            self.process = subprocess.Popen([SSHD, "-D", "-e", "-f", self._config(port)],
                                            stdout=log, stderr=log)
            log.close()
            if self._wait_listening(port):
                self.port = port
                return self
            self.process.kill()
            self.process.wait()
        raise RuntimeError("sshd did not start: " + open(self.log_path).read())

    # Read from its log rather than tried, so that the log holds no connection of the fixture.
    def _wait_listening(self, port):
        ready = f"Server listening on 127.0.0.1 port {port}."
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if ready in self.log():
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.02)
        return False

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def user_folder(self, relative):
        """A folder below the server's "/" that the account may write, as may every folder
        made on the way to it."""
        path = self.root
        for part in relative.split("/"):
            path = os.path.join(path, part)
            if not os.path.isdir(path):
                os.mkdir(path)
                os.chown(path, self.account.uid, self.account.gid)
        return path

    def log(self):
        with open(self.log_path) as f:
            return f.read()

    def host_line(self, index=0):
        """The known_hosts line that records this server's key."""
        return f"[127.0.0.1]:{self.port} {self.keys[index][1]}"

    def settings(self, **overrides):
        values = {"deployment_type": "sftp", "ftp_host": "127.0.0.1", "ftp_port": self.port,
                  "ftp_username": self.account.name, "ftp_password": self.account.password,
                  "ftp_directory": "/www", "has_credentials": True}
        values.update(overrides)
        return values


def _skip_reason():
    if not os.path.exists(SSHD):
        return f"{SSHD} is not installed (Debian package openssh-server)"
    if os.geteuid() != 0:
        return "sshd can only log in a test account that root creates; run the tests as root"
    if shutil.which("useradd") is None:
        return "useradd is missing"
    return None


@pytest.fixture(scope="module")
def ssh_account():
    reason = _skip_reason()
    if reason:
        pytest.skip(reason)
    account = Account()
    try:
        yield account
    finally:
        account.remove()


@pytest.fixture
def ssh_server(ssh_account, tmp_path):
    server = SshServer(ssh_account, tmp_path).start()
    try:
        yield server
    finally:
        server.stop()
