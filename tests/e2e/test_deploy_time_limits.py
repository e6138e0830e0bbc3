"""A server that accepts the connection and then stays silent, or stops taking data, cannot
hold the program: each wait gives up after 30 seconds and the message names the step. The
three cases run at the same time, so that the file takes half a minute, not three halves."""
import os
import subprocess
import time

from helpers_client import standin, write_config  # noqa: F401
from helpers_deploy import archive, serve_archive
from servers_ftp import SilentServer, StallingFtpServer

LIMIT = 30


def start(cli, args):
    return subprocess.Popen([cli.bin, *args], env=cli.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def test_every_wait_ends_after_thirty_seconds(tmp_path, standin):
    from conftest import Brivolt
    silent, stalling = SilentServer(), StallingFtpServer()
    users = {}
    try:
        for name, project, settings in [
            ("ftp", 1, {"deployment_type": "ftp", "ftp_port": silent.port}),
            ("sftp", 2, {"deployment_type": "sftp", "ftp_port": silent.port}),
            ("stor", 3, {"deployment_type": "ftp", "ftp_port": stalling.port}),
        ]:
            os.makedirs(tmp_path / name)
            users[name] = Brivolt(str(tmp_path / name))
            write_config(users[name], standin.url, token=standin.token)
            standin.set_ftp_settings(project, replace=True, ftp_host="127.0.0.1",
                                     ftp_username="u", ftp_password="p", has_credentials=True,
                                     **settings)
        # Far more than the socket buffers hold, and small as an archive.
        serve_archive(standin, archive([("big.bin", bytes(256 * 1024 * 1024))]))
        began = time.monotonic()
        runs = {
            "ftp": start(users["ftp"], ["ftp-test", "-p", "1"]),
            "sftp": start(users["sftp"], ["ftp-test", "-p", "2"]),
            "stor": start(users["stor"], ["generate", "-p", "3", "-t", "1", "--upload"]),
        }
        done = {name: p.communicate(timeout=LIMIT + 60) for name, p in runs.items()}
        elapsed = time.monotonic() - began
    finally:
        silent.stop()
        stalling.stop()
    err = {name: e.decode() for name, (_, e) in done.items()}
    assert err["ftp"] == ("✗ Connection failed: FTP/SSH error: FTP connection failed: Connection "
                          "error: no reply from the server within 30 seconds\n")
    assert err["sftp"] == ("✗ Connection failed: FTP/SSH error: SSH handshake failed: "
                           "[Session(-9)] Timed out waiting on socket\n")
    if "not available" not in err["stor"]:
        assert err["stor"].endswith("\nError: FTP/SSH error: Failed to upload 'big.bin': "
                                    "Connection error: the server took no data for 30 seconds\n")
    assert LIMIT - 1 < elapsed < LIMIT + 20, elapsed
