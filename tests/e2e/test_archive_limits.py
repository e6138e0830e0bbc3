"""Archives that would give more than they hold: entries sharing their headers and data are
refused before anything is written or sent, and an LZMA stream that runs past its declared
size is an error; archives whose entries lie side by side, descriptors and all, still open."""
import struct
import zipfile

import pytest

import helpers_zip as hz
from helpers_client import standin, write_config  # noqa: F401
from helpers_deploy import failed, serve_archive, upload
from servers_ftp import ftp_server, tree  # noqa: F401

OVERLAP = "ZIP operation error: invalid Zip archive: Entry data overlaps another entry"


def unpack(cli, svc, work, body):
    write_config(cli, svc.url, token=svc.token)
    serve_archive(svc, body)
    return cli.run("generate", "-p", "1", "-t", "1", "-o", "out", env={"NO_COLOR": "1"},
                   cwd=str(work))


def one_header_many_times(count=200):
    """One deflated megabyte, named by `count` central headers that all point at it."""
    entry = hz.Entry("a.txt", bytes(1 << 20), 8)
    local = entry.header(False, 0) + entry.compressed
    directory = entry.header(True, 0) * count
    return local + directory + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count,
                                           len(directory), len(local), 0)


def nested_chain(count=200, kernel=bytes(10_000)):
    """Stored entries, each holding the next one's local header and data: every entry's
    header lies inside the data of the one before it."""
    entries = []
    content = kernel
    for i in reversed(range(count)):
        entries.insert(0, hz.Entry(f"f{i:03}.txt", content))
        content = entries[0].header(False, 0) + content
    offsets, at = [], 0
    for entry in entries:
        offsets.append(at)
        at += len(entry.header(False, at))
    directory = b"".join(e.header(True, o) for e, o in zip(entries, offsets))
    return content + directory + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count,
                                             len(directory), len(content), 0)


@pytest.mark.parametrize("body", [one_header_many_times(), nested_chain()],
                         ids=["one-header", "nested-chain"])
def test_entries_sharing_bytes_write_nothing(cli, standin, tmp_path, body):
    assert len(body) < 40_000
    r = unpack(cli, standin, tmp_path, body)
    assert (r.status, r.err) == (1, f"\nError: {OVERLAP}\n"), r
    assert r.out.endswith(f"✓ Downloaded {len(body)} bytes\n"), r
    assert not (tmp_path / "out").exists()


def test_entries_sharing_bytes_are_not_uploaded(cli, standin, ftp_server):
    r = upload(cli, standin, ftp_server.settings(), nested_chain(count=20))
    assert failed(r, "Failed to read ZIP: " + OVERLAP.removeprefix("ZIP operation error: ")), r
    assert not {"MKD", "STOR"} & set(ftp_server.verbs()), ftp_server.commands
    assert tree(ftp_server.root) == ({}, set())


class Unseekable:
    """A stream without tell or seek: zipfile puts each entry's sizes in a data descriptor
    after its data."""

    def __init__(self):
        self.data = bytearray()

    def write(self, chunk):
        self.data += chunk
        return len(chunk)

    def flush(self):
        pass


def with_descriptors(files):
    sink = Unseekable()
    with zipfile.ZipFile(sink, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files:
            archive.writestr(zipfile.ZipInfo(name, hz.STAMP), data)
    return bytes(sink.data)


def test_entries_side_by_side_unpack_with_descriptors_empty_files_and_folders(
        cli, standin, tmp_path):
    files = [("a.txt", b"hello " * 5000), ("d/", b""), ("e.txt", b""), ("d/f.txt", b"f")]
    body = with_descriptors(files)
    assert body.count(b"PK\x07\x08") == len(files)
    r = unpack(cli, standin, tmp_path, body)
    assert r.status == 0, r
    assert (tmp_path / "out" / "a.txt").read_bytes() == files[0][1]
    assert (tmp_path / "out" / "e.txt").read_bytes() == b""
    assert (tmp_path / "out" / "d" / "f.txt").read_bytes() == b"f"


def declared_smaller(body, size):
    """A one-entry archive whose headers both declare `size` uncompressed bytes."""
    central = body.index(b"PK\x01\x02")
    out = bytearray(body)
    struct.pack_into("<I", out, 22, size)
    struct.pack_into("<I", out, central + 24, size)
    return bytes(out)


@pytest.mark.parametrize("writer", [
    lambda files: hz.with_zipfile(files, zipfile.ZIP_LZMA),
    lambda files: hz.with_7zip(files, "LZMA"),
], ids=["zipfile", "7zip"])
def test_an_lzma_stream_past_its_declared_size_is_an_error(cli, standin, tmp_path, writer):
    data = b"".join(b"line %d of the file\n" % i for i in range(5000))
    body = writer([("b.txt", data)])
    assert struct.unpack_from("<H", body, 6)[0] & 2, "the writer marks the end of its stream"
    r = unpack(cli, standin, tmp_path, declared_smaller(body, 1000))
    assert (r.status, r.err) == (
        1, "\nError: File operation error: Entry data is longer than its declared size\n"), r
    written = tmp_path / "out" / "b.txt"
    assert not written.exists() or data.startswith(written.read_bytes())
    assert not written.exists() or len(written.read_bytes()) <= 1000
