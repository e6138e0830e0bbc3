"""A server that accepts the connection and then stays silent, says a little now and then
without ever finishing a reply, or stops taking data, cannot hold the program: each reply and
each connection step has 30 seconds in all, and the message names the step. A transfer that
keeps moving goes on for as long as it moves. The cases run at the same time, so that the
file takes well under a minute, not six halves."""
import os
import re
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

from helpers_client import standin, write_config  # noqa: F401
from helpers_deploy import archive, serve_archive
from servers_ftp import DrippingServer, SilentServer, StallingFtpServer

LIMIT = 30
# Long enough that a limit per wait would never end, short enough to fit many times.
DRIP_EVERY = 3

FTP_SILENT = ("✗ Connection failed: FTP/SSH error: FTP connection failed: Connection "
              "error: no reply from the server within 30 seconds\n")
SSH_SILENT = ("✗ Connection failed: FTP/SSH error: SSH handshake failed: "
              "[Session(-9)] Timed out waiting on socket\n")
UPLOAD = ["generate", "-p", "{project}", "-t", "1", "--upload"]
FTP_TEST = ["ftp-test", "-p", "{project}"]


def finished(cli, args):
    """Runs the binary to its end: its standard error and how long it took."""
    began = time.monotonic()
    p = subprocess.run([cli.bin, *args], env=cli.env, capture_output=True,
                       timeout=LIMIT + 60)
    return p.stderr.decode(), p.stdout.decode(), time.monotonic() - began


def new_project(cli, name):
    """A project of the user's own on the stand-in: its id."""
    r = cli.run("project", "create", "-n", name, "-d", "")
    return int(re.search(r"created with ID: (\d+)", r.out).group(1))


def test_each_reply_and_step_ends_after_thirty_seconds(tmp_path, standin):
    from conftest import Brivolt
    servers = {
        "silent": SilentServer(),
        "stalling": StallingFtpServer(),
        "ftp-drip": DrippingServer(b"220-still starting\r\n", DRIP_EVERY),
        "ssh-drip": DrippingServer(b"SSH-2.0-dripping", DRIP_EVERY, step=1),
        "slow": StallingFtpServer(slow_for=LIMIT + 5),
    }
    # name: server, deployment type, command
    cases = {
        "ftp": ("silent", "ftp", FTP_TEST),
        "sftp": ("silent", "sftp", FTP_TEST),
        "stor": ("stalling", "ftp", UPLOAD),
        "ftp-drip": ("ftp-drip", "ftp", FTP_TEST),
        "sftp-drip": ("ssh-drip", "sftp", FTP_TEST),
        "slow-upload": ("slow", "ftp", UPLOAD),
    }
    users, projects, runs = {}, {}, {}
    try:
        for name, (server, kind, _) in cases.items():
            os.makedirs(tmp_path / name)
            users[name] = Brivolt(str(tmp_path / name))
            write_config(users[name], standin.url, token=standin.token)
            projects[name] = new_project(users[name], "limits_" + name.replace("-", "_"))
            standin.set_ftp_settings(projects[name], replace=True, ftp_host="127.0.0.1",
                                     ftp_username="u", ftp_password="p", has_credentials=True,
                                     deployment_type=kind, ftp_port=servers[server].port)
        # Far more than the socket buffers hold, and small as an archive.
        serve_archive(standin, archive([("big.bin", bytes(256 * 1024 * 1024))]))
        with ThreadPoolExecutor(len(cases)) as pool:
            for name, (_, _, command) in cases.items():
                args = [a.format(project=projects[name]) for a in command]
                runs[name] = pool.submit(finished, users[name], args)
            done = {name: run.result() for name, run in runs.items()}
    finally:
        for server in servers.values():
            server.stop()
    err = {name: e for name, (e, _, _) in done.items()}
    took = {name: t for name, (_, _, t) in done.items()}
    # A server that says something now and then ends as a silent one does, word for word.
    assert err["ftp"] == FTP_SILENT
    assert err["ftp-drip"] == FTP_SILENT
    assert err["sftp"] == SSH_SILENT
    assert err["sftp-drip"] == SSH_SILENT
    if "not available" not in err["stor"]:
        assert err["stor"].endswith("\nError: FTP/SSH error: Failed to upload 'big.bin': "
                                    "Connection error: the server took no data for 30 seconds\n")
    for name in ("ftp", "ftp-drip", "sftp", "sftp-drip", "stor"):
        assert LIMIT - 1 < took[name] < LIMIT + 15, (name, took[name])
    # Slow but moving: the whole file arrives, though it took longer than any one limit.
    _, out, _ = done["slow-upload"]
    assert err["slow-upload"] == "", err["slow-upload"]
    assert "1 files transferred" in out, out
    assert servers["slow"].received == 256 * 1024 * 1024
    assert took["slow-upload"] > LIMIT + 5
