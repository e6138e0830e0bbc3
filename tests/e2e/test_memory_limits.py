"""The program within a small address-space limit: a buffer that cannot be allocated ends the
command with an error report and status 1, never an abort. The sanitizers reserve terabytes
of address space, so these tests run the build without them (tools/brivolt_unsanitized)."""
import os
import subprocess

import pytest

from conftest import BIN
from helpers_client import TOOLS, write_config
from test_transport import RawServer

UNSANITIZED = os.path.join(TOOLS, "brivolt_unsanitized")
LIMIT_KIB = 600000
TOKEN = "tok-123"


def binary():
    """The unsanitized build where the sanitized one is under test, else the binary itself."""
    if os.path.exists(UNSANITIZED):
        return UNSANITIZED
    libraries = subprocess.run(["ldd", BIN], capture_output=True, text=True).stdout
    assert "libasan" not in libraries, "build the brivolt_unsanitized target"
    return BIN


def run_limited(cli, *args, timeout=60):
    """The command with `ulimit -v` of LIMIT_KIB kibibytes."""
    return cli.run(argv=["prlimit", f"--as={LIMIT_KIB * 1024}", binary(), *args], timeout=timeout)


def raw_reply(status, body, declared=None):
    head = (f"HTTP/1.1 {status}\r\nContent-Type: text/plain\r\nConnection: close\r\n"
            f"Content-Length: {len(body) if declared is None else declared}\r\n\r\n")
    return head.encode() + body


@pytest.fixture
def server():
    servers = []

    def start(reply):
        servers.append(RawServer(reply=reply))
        return f"http://127.0.0.1:{servers[-1].port}/cli"
    yield start
    for s in servers:
        s.close()


def test_a_declared_length_beyond_the_memory_is_not_taken_on_trust(cli, server):
    # A gigabyte declared, 200 bytes sent: the reply ends short, as any cut reply does.
    url = server(raw_reply("200 OK", b"x" * 200, declared=1 << 30))
    write_config(cli, url, token=TOKEN)
    r = run_limited(cli, "auth", "whoami")
    assert (r.status, r.out) == (1, ""), r
    assert r.err == f"\nError: HTTP request failed: request or response body error for url ({url}/auth/whoami)\n"


def test_an_error_body_too_large_for_its_message_is_named_by_its_size(cli, server):
    # Each NUL byte is shown as five characters: the message would not fit.
    size = 100 << 20
    url = server(raw_reply("500 Internal Server Error", b"\0" * size))
    write_config(cli, url, token=TOKEN)
    r = run_limited(cli, "auth", "whoami")
    assert (r.status, r.out) == (1, ""), r
    assert r.err == (f"\nError: API error: HTTP 500 Internal Server Error: ({size} bytes, too large "
                     "to show in memory)\n")


def test_an_error_body_that_fits_is_shown_whole(cli, server):
    body = b"\0\x1b" * (10 << 20)
    url = server(raw_reply("500 Internal Server Error", body))
    write_config(cli, url, token=TOKEN)
    r = run_limited(cli, "auth", "whoami")
    assert (r.status, r.out) == (1, ""), r
    assert r.err_bytes == (b"\nError: API error: HTTP 500 Internal Server Error: " +
                           b"\\u{0}\\u{1b}" * (10 << 20) + b"\n")


def test_an_sql_file_that_leaves_no_room_for_the_request_body(cli, server, tmp_path):
    url = server(raw_reply("200 OK", b"{}"))
    write_config(cli, url, token=TOKEN)
    path = tmp_path / "big.sql"
    with open(path, "wb") as f:
        f.write(b"-- " + b"x" * (300 << 20) + b"\n")
    r = run_limited(cli, "database", "import", "-s", "1", "-f", str(path))
    assert (r.status, r.out) == (1, ""), r
    assert r.err == "\nError: HTTP request failed: builder error: out of memory for the request body\n"


def test_a_stream_read_until_the_memory_runs_out(cli):
    # /dev/zero never ends: reading it stops where the memory does.
    r = run_limited(cli, "database", "import", "-s", "1", "-f", "/dev/zero")
    assert (r.status, r.out) == (1, ""), r
    assert r.err == "\nError: File operation error: the file is too large to read into memory\n"


def test_a_reply_whose_records_do_not_fit_is_an_error(cli, server):
    # About 150 MB of projects whose records take several times that once read.
    project = (b'{"id":1,"name":"p","is_owner":true,"access_type":"owner","created_at":"",'
               b'"updated_at":"","counts":{"templates":0,"schemas":0,"databases":0,"teams":0,"members":0}}')
    count = (150 << 20) // len(project)
    body = b'{"success":true,"projects":[' + b",".join([project] * count) + b'],"total":1}'
    url = server(raw_reply("200 OK", body))
    write_config(cli, url, token=TOKEN)
    r = run_limited(cli, "project", "list")
    assert (r.status, r.out) == (1, ""), r
    assert r.err == (f"\nError: API error: Failed to parse response: out of memory for a reply of "
                     f"{len(body)} bytes\n")
