"""What unpacking finds already below the output folder: links (to folders and to files),
FIFOs, sockets, devices, hard links and older files. Nothing below the output folder is
followed or written through; a file written over keeps its permission bits and is, even when
the command is killed half-way, a prefix of its new content, never new bytes on an old tail."""
import os
import signal
import socket
import stat
import subprocess
import time
import zlib

import pytest

import helpers_zip as hz
from helpers_client import standin, write_config  # noqa: F401
from test_generate import PLAIN, generate, serve, tree, work  # noqa: F401


@pytest.fixture
def elsewhere(tmp_path):
    """A folder outside the output folder, holding a file that must stay as it is."""
    folder = tmp_path / "elsewhere"
    folder.mkdir()
    (folder / "victim.txt").write_bytes(b"not to be written")
    return folder


def untouched(elsewhere):
    assert tree(elsewhere) == {"victim.txt": b"not to be written"}


def test_a_link_where_a_file_goes_is_replaced_by_the_file(cli, standin, work, elsewhere):
    out = work / "out"
    out.mkdir()
    os.symlink(elsewhere / "victim.txt", out / "c.txt")
    os.symlink(elsewhere / "gone.txt", out / "dangling.txt")
    os.link(elsewhere / "victim.txt", out / "hard.txt")
    serve(standin, hz.with_zipfile([("c.txt", b"c"), ("dangling.txt", b"d"), ("hard.txt", b"h")]))
    r = generate(cli, standin, work, "-o", "out")
    assert r.status == 0, r
    assert tree(out) == {"c.txt": b"c", "dangling.txt": b"d", "hard.txt": b"h"}
    assert not any(os.path.islink(out / name) for name in os.listdir(out))
    untouched(elsewhere)


# (the entries, the error, what the output folder holds afterwards besides the link "a")
LINKED_FOLDERS = [
    ([("first.txt", b"1"), ("a/b.txt", b"2")],
     "Link where a folder is needed: out/a (entry a/b.txt)", {"first.txt": b"1"}),
    ([("a/", b""), ("first.txt", b"1")],
     "Link where a folder is needed: out/a (entry a/)", {}),
    ([("a/deeper/b.txt", b"2")],
     "Link where a folder is needed: out/a (entry a/deeper/b.txt)", {}),
    ([("real/x.txt", b"x"), ("real/sub/y.txt", b"y")],
     "Link where a folder is needed: out/real/sub (entry real/sub/y.txt)",
     {"real": "dir", "real/x.txt": b"x"}),
    ([("x\x1b[2J/y.txt", b"y")],
     "Link where a folder is needed: out/x\\u{1b}[2J (entry x\\u{1b}[2J/y.txt)", {}),
]


@pytest.mark.parametrize("entries,error,left", LINKED_FOLDERS,
                         ids=["file-below", "folder-entry", "deeper", "link-lower-down", "escaped"])
def test_a_link_where_a_folder_is_needed_is_an_error_naming_the_entry(
        cli, standin, work, elsewhere, entries, error, left):
    out = work / "out"
    (out / "real").mkdir(parents=True)
    for link in ("a", "real/sub", "x\x1b[2J"):
        os.symlink(elsewhere, out / link)
    serve(standin, hz.with_zipfile(entries))
    r = generate(cli, standin, work, "-o", "out")
    assert (r.status, r.err) == (1, "\nError: File operation error: " + error + "\n"), r
    found = {k: v for k, v in tree(out).items() if k not in ("a", "real/sub", "x\x1b[2J")}
    assert found == {"real": "dir", **left}
    untouched(elsewhere)


def test_the_output_folder_itself_may_be_a_link(cli, standin, work, tmp_path):
    real = tmp_path / "real"
    (real / "a").mkdir(parents=True)
    os.symlink(real, work / "named")
    serve(standin, hz.with_zipfile([("a/b.txt", b"b"), ("c.txt", b"c")]))
    r = generate(cli, standin, work, "-o", "named")
    assert r.status == 0, r
    assert tree(real) == {"a": "dir", "a/b.txt": b"b", "c.txt": b"c"}


def test_fifos_sockets_and_devices_are_replaced_never_opened(cli, standin, work):
    out = work / "out"
    out.mkdir()
    os.mkfifo(out / "fifo.txt")
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(str(out / "socket.txt"))
    names = ["fifo.txt", "socket.txt"]
    if os.geteuid() == 0:
        os.mknod(out / "device.txt", 0o666 | stat.S_IFCHR, os.makedev(1, 3))  # like /dev/null
        names.append("device.txt")
    serve(standin, hz.with_zipfile([(n, n.encode()) for n in names]))
    try:
        r = generate(cli, standin, work, "-o", "out")  # a FIFO opened would block here
    finally:
        listener.close()
    assert r.status == 0, r
    assert tree(out) == {n: n.encode() for n in names}
    assert all(stat.S_ISREG(os.lstat(out / n).st_mode) for n in names)


def test_a_file_written_over_keeps_its_permission_bits(cli, standin, work):
    out = work / "out"
    out.mkdir()
    modes = {"script.sh": 0o751, "private.txt": 0o600, "shared.txt": 0o666, "read-only.txt": 0o444}
    for name, mode in modes.items():
        (out / name).write_bytes(b"old content, longer than the new")
        os.chmod(out / name, mode)
    serve(standin, hz.with_zipfile([(n, b"new") for n in modes] + [("fresh.txt", b"f")]))
    r = generate(cli, standin, work, "-o", "out")
    assert r.status == 0, r
    assert tree(out) == {**{n: b"new" for n in modes}, "fresh.txt": b"f"}
    assert {n: stat.S_IMODE(os.stat(out / n).st_mode) for n in modes} == modes
    mask = os.umask(0o022)
    os.umask(mask)
    assert stat.S_IMODE(os.stat(out / "fresh.txt").st_mode) == 0o666 & ~mask


def begun(target):
    """Whether new bytes (zeros, where the old file has 0xaa) show at `target`, in any form
    of writing over: in place, truncated, or a new file at the name."""
    try:
        with open(target, "rb") as f:
            return f.read(1) == b"\0"
    except FileNotFoundError:
        return False


def test_an_overwrite_killed_half_way_leaves_a_prefix_of_the_new_file(cli, standin, work):
    # 96 MB of new zeros, deflated to a small archive, over 128 MB of an older file.
    new_size, old_size = 96 << 20, 128 << 20
    compressor = zlib.compressobj(1, zlib.DEFLATED, -15)
    zeros = bytes(1 << 20)
    packed = b"".join(compressor.compress(zeros) for _ in range(new_size >> 20)) + compressor.flush()
    entry = hz.Entry("big.bin", b"", 8, compressed=packed, size=new_size,
                     crc=zlib.crc32(bytes(new_size)))
    serve(standin, hz.build([entry]))
    out = work / "out"
    out.mkdir()
    target = out / "big.bin"
    with open(target, "wb") as f:
        f.write(b"\xaa" * old_size)
    os.chmod(target, 0o640)
    write_config(cli, standin.url, token=standin.token)
    proc = subprocess.Popen([cli.bin, "generate", "-p", "1", "-t", "2", "-o", "out"],
                            env={**cli.env, **PLAIN}, cwd=str(work),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Killed as soon as the writing has begun.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and proc.poll() is None and not begun(target):
            pass
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)
    finally:
        if proc.poll() is None:
            proc.kill()
    with open(target, "rb") as f:
        data = f.read()
    mode = stat.S_IMODE(os.stat(target).st_mode)
    os.remove(target)  # pytest keeps the folders of recent runs
    assert len(data) <= new_size and data.count(0) == len(data), \
        f"{len(data)} bytes, {len(data) - data.count(0)} of them not new"
    assert mode == 0o640
