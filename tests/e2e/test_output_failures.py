"""Standard output that cannot be written: a full device ends the run with status 1 and a
report naming standard output, a reader that has gone away ends it quietly with 141, and what
the command did before stays done."""
import os
import signal
import subprocess
import time

import pytest

import helpers_zip as hz
from helpers_client import config_values, standin, write_config  # noqa: F401

PLAIN = {"NO_COLOR": "1"}
FULL_REPORT = ("\nError: Failed to write to standard output: "
               "No space left on device (os error 28)\n")
CLOSED_PIPE = 141
JOB = "job_out"


def run(cli, args, stdout, stderr=subprocess.PIPE, cwd=None):
    """Runs the binary with its standard output on `stdout`; gives (status, stderr text)."""
    env = dict(cli.env, **PLAIN)
    proc = subprocess.run([cli.bin, *args], env=env, stdout=stdout, stderr=stderr,
                          timeout=60, cwd=cwd)
    err = (proc.stderr or b"").decode("utf-8", "replace")
    assert "Sanitizer" not in err, err
    assert proc.returncode >= 0, f"killed by signal {-proc.returncode}: {err}"
    return proc.returncode, err


def into_full_device(cli, args, **kw):
    with open("/dev/full", "wb") as full:
        return run(cli, args, full, **kw)


def into_closed_pipe(cli, args):
    """The reader has gone before the program writes a byte."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        return run(cli, args, write_end)
    finally:
        os.close(write_end)


def many_projects(svc, n=20000):
    """A project list far longer than a pipe holds."""
    svc.script("GET", "/projects", times=None, body={"success": True, "total": n, "projects": [
        {"id": i, "name": f"p{i}", "description": f"d{i}", "is_owner": True,
         "access_type": "owner", "created_at": "c", "updated_at": "u",
         "counts": {"templates": 0, "schemas": 0, "databases": 0, "teams": 0, "members": 0}}
        for i in range(1, n + 1)]})


@pytest.fixture
def signed_in(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    many_projects(standin)
    return standin


COMMANDS = [
    ["config", "url"],
    ["config", "path"],
    ["config", "show"],
    ["--help"],
    ["--version"],
    ["help", "project"],
    ["project", "list"],
]


@pytest.mark.parametrize("args", COMMANDS, ids=" ".join)
def test_a_full_device_is_status_1_with_the_report(cli, signed_in, args):
    assert into_full_device(cli, args) == (1, FULL_REPORT)


@pytest.mark.parametrize("args", COMMANDS, ids=" ".join)
def test_a_pipe_closed_before_the_first_write_is_quiet_141(cli, signed_in, args):
    assert into_closed_pipe(cli, args) == (CLOSED_PIPE, "")


def test_a_reader_that_stops_after_one_line_ends_the_list_quietly(cli, signed_in):
    # As `brivolt project list | head -1`: the first line arrives, then the pipe is closed
    # while the program still has megabytes to write.
    proc = subprocess.Popen([cli.bin, "project", "list"], env=dict(cli.env, **PLAIN),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    first = proc.stdout.readline()
    proc.stdout.close()
    _, err = proc.communicate(timeout=60)
    assert (first, proc.returncode, err) == (b"\n", CLOSED_PIPE, b"")


def whole_list(cli):
    proc = subprocess.run([cli.bin, "project", "list"], env=dict(cli.env, **PLAIN),
                          capture_output=True, timeout=60)
    assert (proc.returncode, proc.stderr) == (0, b"")
    return proc.stdout


def test_a_stop_and_continue_mid_write_loses_nothing(cli, signed_in):
    # A slow reader keeps the program blocked in its writes while it is stopped and continued.
    expected = whole_list(cli)
    assert expected.count(b"\n") == 20000 + 6
    proc = subprocess.Popen([cli.bin, "project", "list"], env=dict(cli.env, **PLAIN),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
    received = proc.stdout.read(4096)
    for _ in range(5):
        proc.send_signal(signal.SIGSTOP)
        time.sleep(0.02)
        proc.send_signal(signal.SIGCONT)
        received += proc.stdout.read(4096)
    out, err = proc.communicate(timeout=60)
    assert (proc.returncode, err) == (0, b"")
    assert received + out == expected


def test_a_usage_error_is_unchanged(cli):
    # Its text goes to standard error, so standard output has nothing to fail.
    status, err = into_full_device(cli, ["config", "url", "--bogus"])
    assert status == 2 and err.startswith("error: ")


def test_with_standard_error_full_too_the_status_is_still_1(cli):
    with open("/dev/full", "wb") as full:
        assert run(cli, ["config", "url"], full, stderr=full) == (1, "")


@pytest.mark.parametrize("args,saved", [
    (["config", "set-url", "http://kept.example/cli"],
     {"api_url": "http://kept.example/cli", "access_token": "t"}),
    (["--api-url", "http://over.example", "config", "reset"],
     {"api_url": "http://localhost:8000/cli"}),
])
def test_what_a_config_command_saved_stays_saved(cli, args, saved):
    write_config(cli, "http://before.example", token="t")
    assert into_full_device(cli, args) == (1, FULL_REPORT)
    assert config_values(cli) == saved


def serve_generation(svc, download_status=200):
    svc.script("POST", "/generate", body={
        "success": True, "job_id": JOB, "project": {"id": 1, "name": "p"},
        "template": {"id": 2, "name": "t"}, "generation": {"files_count": 1, "gtree_nodes": 1},
        "download_url": svc.url + "/generate/download/" + JOB})
    if download_status == 200:
        svc.script("GET", "/generate/download/" + JOB, body=hz.with_zipfile([("a.txt", b"a")]),
                   headers={"Content-Type": "application/zip"})
    else:
        svc.script("GET", "/generate/download/" + JOB, status=download_status,
                   body={"success": False, "error": "Job not found"})


def test_generated_files_stay_unpacked(cli, standin, tmp_path):
    write_config(cli, standin.url, token=standin.token)
    serve_generation(standin)
    status, err = into_full_device(cli, ["generate", "-p", "1", "-t", "2", "-o", "out"],
                                   cwd=str(tmp_path))
    assert (status, err) == (1, FULL_REPORT)
    assert (tmp_path / "out" / "a.txt").read_bytes() == b"a"


def test_the_commands_own_error_is_the_one_reported(cli, standin, tmp_path):
    # The lines before the download failed to go out; the download's failure is what is told.
    write_config(cli, standin.url, token=standin.token)
    serve_generation(standin, download_status=404)
    status, err = into_full_device(cli, ["generate", "-p", "1", "-t", "2", "-o", "out"],
                                   cwd=str(tmp_path))
    assert (status, err) == (1, '\nError: API error: Download failed: '
                                '{"success": false, "error": "Job not found"}\n')
