"""The generate command end to end: the binary asks the stand-in to generate, downloads the
archive and unpacks it below the output folder, for archives of every method the reader
knows, with the names it must skip and the failures it must report."""
import io
import os
import random
import urllib.request
import zipfile

import pytest

import helpers_zip as hz
from helpers_client import standin, write_config  # noqa: F401
from helpers_terminal import terminal  # noqa: F401

JOB = "job_7f3a"
PLAIN = {"NO_COLOR": "1"}


@pytest.fixture
def work(tmp_path):
    """The folder the command runs in."""
    folder = tmp_path / "work"
    folder.mkdir()
    return folder


def serve(svc, archive, files_count=3):
    """The next generation gives JOB, whose download is `archive`."""
    svc.script("POST", "/generate", body={
        "success": True, "job_id": JOB, "project": {"id": 1, "name": "shop_backend"},
        "template": {"id": 2, "name": "express_rest"},
        "generation": {"files_count": files_count, "gtree_nodes": 9},
        "download_url": svc.url + "/generate/download/" + JOB})
    svc.script("GET", "/generate/download/" + JOB, body=archive,
               headers={"Content-Type": "application/zip"})


def generate(cli, svc, work, *args):
    write_config(cli, svc.url, token=svc.token)
    return cli.run("generate", "-p", "1", "-t", "2", *args, env=PLAIN, cwd=str(work))


def tree(folder):
    """Every file (its bytes) and folder ("dir") below `folder`, by relative path."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs:
            found[os.path.relpath(os.path.join(root, name), folder)] = "dir"
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                found[os.path.relpath(os.path.join(root, name), folder)] = f.read()
    return found


def paths(svc):
    return [(r.method, r.path.removeprefix("/cli")) for r in svc.requests]


def summary(archive_size, entries, output="out", files_count=3):
    return ("\n🚀 Code Generation\n  Project ID:  1\n  Template ID: 2\n"
            f"  Output:      {output}\n\n"
            f"✓ Generation completed! {files_count} files generated\n  Job ID: {JOB}\n"
            f"✓ Downloaded {archive_size} bytes\n"
            f"✓ ✨ {entries} files extracted to {output}\n")


# --- the service's own archive ---------------------------------------------------------

def test_the_generated_archive_is_unpacked_into_the_current_folder(cli, standin, work):
    r = generate(cli, standin, work)
    assert r.status == 0, r
    assert "FTP Upload" not in r.out and r.err == ""
    asked, download = standin.requests
    assert asked.json() == {"project_id": 1, "template_id": 2}
    assert paths(standin) == [("POST", "/generate"), ("GET", download.path.removeprefix("/cli"))]
    request = urllib.request.Request(standin.url + download.path.removeprefix("/cli"),
                                     headers={"Authorization": "Bearer " + standin.token})
    archive = urllib.request.urlopen(request).read()
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        expected = {n.rstrip("/"): "dir" if n.endswith("/") else z.read(n) for n in z.namelist()}
        entries = len(z.namelist())
    assert tree(work) == expected
    assert r.out.startswith("\n🚀 Code Generation\n  Project ID:  1\n  Template ID: 2\n"
                            "  Output:      .\n\n✓ Generation completed! ")
    assert r.out.endswith(f"✓ Downloaded {len(archive)} bytes\n✓ ✨ {entries} files extracted to .\n")


# --- every method ----------------------------------------------------------------------

def sample_files():
    rng = random.Random(5)
    text = "".join(f"<?php // line {i} of {rng.choice(['a', 'b', 'c'])}\n" for i in range(4000))
    return [("README.md", b"# shop_backend\n"), ("app/", b""), ("app/Models/", b""),
            ("app/Models/Order.php", text.encode()), ("public/logo.bin", rng.randbytes(70000)),
            ("public/repeat.bin", rng.randbytes(40000) * 3), ("empty.txt", b"")]


def expected_tree(files):
    out = {}
    for name, data in files:
        parts = name.rstrip("/").split("/")
        for depth in range(1, len(parts)):
            out["/".join(parts[:depth])] = "dir"
        out[name.rstrip("/")] = "dir" if name.endswith("/") else data
    return out


def own_writer(method):
    return lambda files: hz.build([hz.Entry(n, d, 0 if n.endswith("/") else method)
                                   for n, d in files])


ARCHIVERS = {
    "stored": lambda files: hz.with_zipfile(files, zipfile.ZIP_STORED),
    "deflate": lambda files: hz.with_zipfile(files, zipfile.ZIP_DEFLATED),
    "bzip2": lambda files: hz.with_zipfile(files, zipfile.ZIP_BZIP2),
    "lzma": lambda files: hz.with_zipfile(files, zipfile.ZIP_LZMA),
    "zstd": own_writer(93),
    "xz": own_writer(95),
    "deflate64-7zip": lambda files: hz.with_7zip([f for f in files if not f[0].endswith("/")],
                                                 "Deflate64"),
    "lzma-7zip": lambda files: hz.with_7zip([f for f in files if not f[0].endswith("/")], "LZMA"),
    "zip64": lambda files: hz.build([hz.Entry(n, d, 8, zip64=True) for n, d in files],
                                    zip64_end=True),
}


@pytest.mark.parametrize("kind", ARCHIVERS)
def test_every_method_unpacks_to_the_same_files(cli, standin, work, kind):
    files = sample_files()
    archive = ARCHIVERS[kind](files)
    entries = len(zipfile.ZipFile(io.BytesIO(archive)).namelist())
    serve(standin, archive)
    r = generate(cli, standin, work, "-o", "out")
    assert (r.status, r.out, r.err) == (0, summary(len(archive), entries), ""), r
    assert tree(work / "out") == expected_tree(files)


# --- names -----------------------------------------------------------------------------

def test_names_are_read_as_the_format_says(cli, standin, work):
    archive = hz.build([
        hz.Entry(b"caf\x82.txt", b"cp437"),                      # code page 437
        hz.Entry("日本/語.txt", b"utf8", flags=1 << 11),          # flagged UTF-8
        hz.Entry(b"legacy.txt", b"unicode path",
                 extra=hz.unicode_path_field(b"legacy.txt", "naïve/ü.txt")),
        hz.Entry(b"stale.txt", b"stale field",
                 extra=hz.unicode_path_field(b"other.txt", "ignored.txt")),
        hz.Entry("win\\style\\path.txt", b"backslashes"),
    ])
    serve(standin, archive)
    r = generate(cli, standin, work, "-o", "out")
    assert r.status == 0, r
    assert tree(work / "out") == {
        "café.txt": b"cp437", "日本": "dir", "日本/語.txt": b"utf8", "naïve": "dir",
        "naïve/ü.txt": b"unicode path", "stale.txt": b"stale field", "win": "dir",
        "win/style": "dir", "win/style/path.txt": b"backslashes"}


def test_names_that_leave_the_output_folder_are_skipped_and_counted(cli, standin, work, tmp_path):
    outside = str(tmp_path / "abs.txt")
    names = ["../x.txt", outside, "C:\\x.txt", "c:y.txt", "a/../../x.txt", "..\\w.txt",
             "a/../b.txt", "./c//d/./e.txt", "ok.txt", "a\x00b"]
    archive = hz.build([hz.Entry(n, n.encode()) for n in names])
    serve(standin, archive)
    r = generate(cli, standin, work, "-o", "out")
    assert r.status == 0, r
    assert r.out.endswith(f"✓ ✨ {len(names)} files extracted to out\n")
    assert tree(work) == {"out": "dir", "out/b.txt": b"a/../b.txt", "out/c": "dir",
                          "out/c/d": "dir", "out/c/d/e.txt": b"./c//d/./e.txt",
                          "out/ok.txt": b"ok.txt"}
    assert not os.path.exists(outside) and not os.path.exists(tmp_path / "x.txt")


def test_existing_files_are_overwritten_and_others_left_alone(cli, standin, work):
    out = work / "out"
    (out / "sub").mkdir(parents=True)
    (out / "a.txt").write_bytes(b"an older and much longer text than the new one")
    (out / "keep.txt").write_bytes(b"mine")
    (out / "sub" / "keep.bin").write_bytes(b"also mine")
    serve(standin, hz.with_zipfile([("a.txt", b"new"), ("sub/b.txt", b"b")]))
    r = generate(cli, standin, work, "-o", "out")
    assert r.status == 0, r
    assert tree(out) == {"a.txt": b"new", "keep.txt": b"mine", "sub": "dir",
                         "sub/keep.bin": b"also mine", "sub/b.txt": b"b"}


def test_an_empty_archive_makes_the_output_folder_and_counts_nothing(cli, standin, work):
    archive = hz.build([])
    serve(standin, archive)
    r = generate(cli, standin, work, "-o", "deep/new/out")
    assert (r.status, r.out) == (0, summary(22, 0, "deep/new/out")), r
    assert tree(work) == {"deep": "dir", "deep/new": "dir", "deep/new/out": "dir"}


# --- failures --------------------------------------------------------------------------

def corrupt_crc():
    return hz.build([hz.Entry("a.txt", b"first"), hz.Entry("b.txt", b"x" * 20000, 8,
                                                            crc=0x1234)])


def bomb():
    return hz.build([hz.Entry("a.txt", b"first"), hz.Entry("b.txt", bytes(10_000_000), 8,
                                                            size=1000)])


def truncated():
    return hz.with_zipfile([("a.txt", b"first"), ("b.txt", random.Random(1).randbytes(5000))])[:3000]


# (archive, the error, what is left of the output folder: None when it was never made)
FAILURES = [
    (b"<html><body>502 Bad Gateway</body></html>",
     "ZIP operation error: invalid Zip archive: Could not find EOCD", None),
    (truncated(), "ZIP operation error: invalid Zip archive: Could not find EOCD", None),
    (hz.build([hz.Entry("a.txt", b"first"), hz.Entry("b.txt", b"secret", flags=1)]),
     "ZIP operation error: unsupported Zip archive: Password required to decrypt file",
     {"a.txt": b"first"}),
    (hz.build([hz.Entry("a.txt", b"first"), hz.Entry("b.txt", b"x", 99, compressed=b"x")]),
     "ZIP operation error: unsupported Zip archive: Password required to decrypt file",
     {"a.txt": b"first"}),
    (hz.build([hz.Entry("a.txt", b"first"), hz.Entry("b.txt", b"ppmd", 98, compressed=b"??")]),
     "ZIP operation error: unsupported Zip archive: Compression method not supported",
     {"a.txt": b"first"}),
    (corrupt_crc(), "File operation error: Invalid checksum",
     {"a.txt": b"first", "b.txt": b"x" * 20000}),
    (hz.build([hz.Entry("a.txt", b"first"), hz.Entry("b.txt", b"x" * 100, 8, compressed=b"\xff\xfe")]),
     "File operation error: Invalid deflate data: invalid block type", {"a.txt": b"first", "b.txt": b""}),
    (bomb(), "File operation error: Entry data is longer than its declared size",
     {"a.txt": b"first", "b.txt": bytes(1000)}),
]


@pytest.mark.parametrize("archive,error,left", FAILURES,
                         ids=["not-zip", "truncated", "encrypted", "aes", "unknown-method",
                              "crc", "corrupt-deflate", "bomb"])
def test_archive_failures_say_why_and_leave_what_was_written(cli, standin, work, archive,
                                                             error, left):
    serve(standin, archive)
    r = generate(cli, standin, work, "-o", "out")
    assert (r.status, r.err) == (1, "\nError: " + error + "\n"), r
    assert r.out.endswith(f"✓ Downloaded {len(archive)} bytes\n"), r
    if left is None:
        assert tree(work) == {}
    else:
        assert tree(work / "out") == left


def test_an_unwritable_target_is_a_file_error(cli, standin, work):
    (work / "out").mkdir()
    (work / "out" / "a").write_bytes(b"a file where a folder must go")
    serve(standin, hz.with_zipfile([("first.txt", b"1"), ("a/b.txt", b"2")]))
    r = generate(cli, standin, work, "-o", "out")
    assert (r.status, r.err) == (1, "\nError: File operation error: File exists (os error 17)\n"), r
    assert (work / "out" / "first.txt").read_bytes() == b"1"


def test_a_failed_download_is_the_service_text_and_makes_no_folder(cli, standin, work):
    # A reply with success false is used all the same, and its download_url never.
    standin.script("POST", "/generate", body={
        "success": False, "job_id": JOB, "project": {"id": 1, "name": "p"},
        "template": {"id": 2, "name": "t"}, "generation": {"files_count": 0, "gtree_nodes": 0},
        "download_url": "http://elsewhere.invalid/x"})
    standin.script("GET", "/generate/download/" + JOB, status=404,
                   body={"success": False, "error": "Job not found"})
    r = generate(cli, standin, work, "-o", "out")
    assert (r.status, r.err) == (1, '\nError: API error: Download failed: '
                                    '{"success": false, "error": "Job not found"}\n'), r
    assert tree(work) == {}
    assert paths(standin)[-1] == ("GET", "/generate/download/" + JOB)


def test_a_failed_generation_downloads_nothing(cli, standin, work):
    standin.script("POST", "/generate", status=422,
                   body={"success": False, "error": "Template is not linked to this project"})
    r = generate(cli, standin, work, "-o", "out")
    assert (r.status, r.err) == (1, "\nError: API error: Template is not linked to this project\n"), r
    assert paths(standin) == [("POST", "/generate")]
    assert tree(work) == {}


def test_without_a_sign_in_nothing_is_printed_or_sent(cli, standin, work):
    write_config(cli, standin.url)
    r = cli.run("generate", "-p", "1", "-t", "2", env=PLAIN, cwd=str(work))
    assert (r.status, r.out) == (1, ""), r
    assert r.err == "\nError: Not authenticated. Run 'brivolt auth login' first\n"
    assert standin.requests == []


def test_a_failing_step_leaves_its_spinner_line_on_the_terminal(cli, standin, terminal, work):
    write_config(cli, standin.url, token=standin.token)
    serve(standin, b"not a zip")
    term = terminal("generate", "-p", "1", "-t", "2", "-o", str(work / "out"))
    term.wait_for("Error:")
    term.read_until(lambda seen: seen.endswith(b"Could not find EOCD\r\n"))
    screen = term.seen.decode()
    assert "Extracting files..." in screen.split("Downloaded 9 bytes")[1], screen
    assert "Downloading generated files..." not in screen.split("Downloaded 9 bytes")[1]


# --- with --upload ---------------------------------------------------------------------

def refused_upload(standin, closed_port):
    """Points the project's FTP settings at a closed port; gives the port and the upload's error."""
    port = closed_port()
    standin.set_ftp_settings(1, ftp_port=port)
    return port, "FTP/SSH error: FTP connection failed: Connection error: Connection refused (os error 111)"


def test_upload_alone_skips_the_local_copy_and_downloads_once(cli, standin, work, closed_port):
    port, failed = refused_upload(standin, closed_port)
    serve(standin, hz.with_zipfile([("a.txt", b"a")]))
    r = generate(cli, standin, work, "-u")
    assert r.status == 1, r
    assert r.out == ("\n🚀 Code Generation\n  Project ID:  1\n  Template ID: 2\n"
                     "  FTP Upload:  Enabled\n  Local:       Skipped (FTP only)\n\n"
                     f"✓ FTP/SSH configured: FTP → 127.0.0.1:{port}\n"
                     f"✓ Generation completed! 3 files generated\n  Job ID: {JOB}\n"
                     f"\n📡 FTP/SSH Upload\nℹ Connecting to FTP → 127.0.0.1:{port}\n")
    assert r.err == f"✗ Upload failed: {failed}\n\nError: {failed}\n"
    assert paths(standin) == [("GET", "/projects/1/ftp-settings"), ("POST", "/generate"),
                              ("GET", "/projects/1/ftp-settings"),
                              ("GET", "/generate/download/" + JOB)]
    assert tree(work) == {}


def test_upload_with_an_output_unpacks_first_and_keeps_the_files(cli, standin, work, closed_port):
    _, failed = refused_upload(standin, closed_port)
    serve(standin, hz.with_zipfile([("a.txt", b"a")]), files_count=1)
    standin.script("GET", "/generate/download/" + JOB, body=hz.with_zipfile([("a.txt", b"a")]))
    r = generate(cli, standin, work, "-u", "-o", "./")
    assert r.status == 1, r
    assert "  Output:      ./\n  FTP Upload:  Enabled\n\n✓ FTP/SSH configured" in r.out
    assert "Local:" not in r.out
    assert "✓ ✨ 1 files extracted to ./\n\n📡 FTP/SSH Upload\n" in r.out
    assert r.err == f"✗ Upload failed: {failed}\n\nError: {failed}\n"
    assert [p for p in paths(standin)] == [
        ("GET", "/projects/1/ftp-settings"), ("POST", "/generate"),
        ("GET", "/generate/download/" + JOB), ("GET", "/projects/1/ftp-settings"),
        ("GET", "/generate/download/" + JOB)]
    assert tree(work) == {"a.txt": b"a"}


# (the settings besides has_credentials, the kind, host and port shown)
@pytest.mark.parametrize("settings,shown", [
    ({"deployment_type": "sftp", "ftp_host": "files.example"}, "SFTP → files.example:22"),
    ({"ftp_host": "files.example"}, "FTP → files.example:21"),
    ({"deployment_type": "SFTP", "ftp_host": "h"}, "SFTP → h:21"),  # not exactly "sftp"
    ({"deployment_type": "ftps", "ftp_port": 990}, "FTPS → unknown:990"),
    ({"deployment_type": "sftp", "ftp_host": "h", "ftp_port": 2222}, "SFTP → h:2222"),
    ({"deployment_type": "stra\u00dfe\u001b[2J", "ftp_host": "h\u0007"},
     "STRASSE\\u{1b}[2J → h\\u{7}:21"),
])
def test_settings_lines_name_the_kind_host_and_port(cli, standin, work, settings, shown):
    standin.set_ftp_settings(1, replace=True, has_credentials=True, **settings)
    serve(standin, hz.with_zipfile([("a.txt", b"a")]))
    r = generate(cli, standin, work, "-u")
    assert f"✓ FTP/SSH configured: {shown}\n" in r.out, r
    assert f"ℹ Connecting to {shown}\n" in r.out, r


def test_upload_without_credentials_stops_before_generating(cli, standin, work):
    standin.set_ftp_settings(1, has_credentials=False)
    r = generate(cli, standin, work, "-u", "-o", "out")
    assert r.status == 1, r
    assert r.out.endswith("  FTP Upload:  Enabled\n\n"
                          "ℹ Please configure FTP/SSH settings in the project settings panel.\n")
    assert r.err == ("✗ No FTP/SSH credentials configured for this project.\n"
                     "\nError: API error: FTP/SSH credentials not configured\n")
    assert paths(standin) == [("GET", "/projects/1/ftp-settings")]
    assert tree(work) == {}
