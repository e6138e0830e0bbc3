"""`generate --upload` over SFTP, to OpenSSH's sshd run by the test on 127.0.0.1: the tree
byte for byte, the folders probed and made, and each failure with its step."""
import os
import shutil
import zipfile

import pytest

from helpers_client import standin  # noqa: F401
from relay import Relay
from helpers_deploy import (BINARY, archive, completed, failed, sent_names, serve_archive,
                            signed_in, upload, without)
from servers_ftp import tree
from servers_ssh import ssh_account, ssh_server  # noqa: F401
from test_memory_limits import binary as unsanitized_binary

BIG = os.urandom(3 * 1024 * 1024 + 17)  # several writes of the SFTP layer, and a ragged end
ENTRIES = [
    ("css/", None),
    ("css/site.css", b"body { color: red }\r\n"),
    ("index.html", b"<html>\r\n</html>\n"),
    ("img/deep/logo.bin", BINARY),
    ("big.bin", BIG),
    ("../escape.txt", b"no"),
    ("/etc/x", b"no"),
    ("a/../../x.txt", b"no"),
    ("a/../b.txt", b"yes"),
]
SENT = ["css/site.css", "index.html", "img/deep/logo.bin", "big.bin", "a/../b.txt"]


def test_tree_arrives_byte_for_byte_below_the_base(cli, standin, ssh_server):
    www = ssh_server.user_folder("www")
    r = upload(cli, standin, ssh_server.settings(ftp_directory="/www//"), archive(ENTRIES))
    assert r.status == 0, r
    assert sent_names(r) == SENT
    size = sum(len(d) for n, d in ENTRIES if n in SENT)
    assert r.out.endswith(completed(5, f"{size / 1048576:.2f} MB")), r.out
    files, folders = tree(www)
    assert files == {"css/site.css": ENTRIES[1][1], "index.html": ENTRIES[2][1],
                     "img/deep/logo.bin": BINARY, "big.bin": BIG, "b.txt": b"yes"}
    assert folders == {"css", "img", "img/deep", "a"}
    assert oct(os.stat(os.path.join(www, "img/deep")).st_mode & 0o777) == "0o755"
    assert oct(os.stat(os.path.join(www, "index.html")).st_mode & 0o777) == "0o644"
    assert ssh_server.account.password not in r.out + r.err


@pytest.mark.parametrize("base", [None, "", "/"])
def test_without_a_base_files_go_below_the_root_and_a_second_upload_passes(
        cli, standin, ssh_server, base):
    css = ssh_server.user_folder("css")
    body = archive([("css/site.css", b"a"), ("css/img/a.png", BINARY)])
    settings = ssh_server.settings(ftp_directory=base)
    if base is None:
        settings = without(settings, "ftp_directory")
    for _ in range(2):
        r = upload(cli, standin, settings, body)
        assert r.status == 0 and r.out.endswith(completed(2, f"{(1 + len(BINARY)) / 1024:.2f} KB")), r
        assert tree(css) == ({"site.css": b"a", "img/a.png": BINARY}, {"img"})


@pytest.mark.parametrize("missing,message", [
    ("ftp_host", "SFTP host not configured"),
    ("ftp_username", "SFTP username not configured"),
    ("ftp_password", "SFTP password not configured"),
])
def test_a_missing_setting_fails_without_connecting(cli, standin, ssh_server, missing, message):
    connections = ssh_server.log().count("Connection from")
    r = upload(cli, standin, without(ssh_server.settings(), missing), archive([("a", b"a")]))
    assert failed(r, message), r
    assert ssh_server.log().count("Connection from") == connections


def test_failures_name_their_step(cli, standin, ssh_server):
    ssh_server.user_folder("www/taken")
    cases = [
        (ssh_server.settings(ftp_password="wrong"), archive([("a", b"a")]),
         "SFTP authentication failed: [Session(-18)] Authentication failed (username/password)"),
        # The server's root belongs to root: the account may make nothing there.
        (ssh_server.settings(ftp_directory="/"), archive([("new/a", b"a")]),
         "Cannot create directory '/new': [SFTP(3)] permission denied"),
        # A folder where a file should go: found while the next entry's folders are looked
        # at, and when no entry follows.
        (ssh_server.settings(), archive([("ok.txt", b"1"), ("taken", b"2"), ("z/z", b"3")]),
         "Failed to create '/www/taken': [SFTP(4)] failure"),
        (ssh_server.settings(), archive([("ok.txt", b"1"), ("taken", b"2")]),
         "Failed to create '/www/taken': [SFTP(4)] failure"),
        (ssh_server.settings(), b"PK\x05\x06 but no archive",
         "Failed to read ZIP: invalid Zip archive: Could not find EOCD"),
    ]
    for settings, body, message in cases:
        r = upload(cli, standin, settings, body)
        assert failed(r, message), r
        assert "📤 taken" not in r.out
    assert sent_names(r) == []
    files, folders = tree(os.path.join(ssh_server.root, "www"))
    assert files == {"ok.txt": b"1"} and folders == {"taken"}


def test_a_closed_port_is_a_connection_failure(cli, standin, ssh_server):
    ssh_server.stop()
    r = upload(cli, standin, ssh_server.settings(), archive([("a", b"a")]))
    assert failed(r, "SSH connection failed: Connection refused (os error 111)"), r


def empty(folder):
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        shutil.rmtree(path) if os.path.isdir(path) else os.unlink(path)


def test_a_large_file_then_deep_folders_over_a_slow_segmented_link(cli, standin, ssh_server):
    # The large file is still going out, its packets cut short by the full socket, while the
    # next entry's many folders are looked at: a packet half sent must be finished first.
    deep = "a/b/c/d/e/f/g/h"
    entries = [("large.bin", os.urandom(1_500_007)), (f"{deep}/small.txt", b"small"),
               ("index.html", b"<html/>"), ("img/logo.bin", BINARY)]
    body = archive(entries, zipfile.ZIP_STORED)
    folders = {"img", *("/".join(deep.split("/")[:n]) for n in range(1, 9))}
    www = ssh_server.user_folder("www")
    with Relay(ssh_server.port) as relay:
        for _ in range(5):
            empty(www)
            r = upload(cli, standin, ssh_server.settings(ftp_port=relay.port), body)
            assert r.status == 0, r
            assert sent_names(r) == [name for name, _ in entries]
            assert tree(www) == (dict(entries), folders)
    assert relay.connections == 5



def first_entry_declaring(body, size):
    """The archive with its first entry's uncompressed size given as `size`, in its local
    header and in the central directory."""
    out = bytearray(body)
    for at in (22, out.index(b"PK\x01\x02") + 24):
        out[at:at + 4] = size.to_bytes(4, "little")
    return bytes(out)



@pytest.mark.parametrize("body,message", [
    # 3 KB that claims 4,000 MiB: only a hint, which the buffer does without.
    (first_entry_declaring(archive([("big.bin", bytes(3_000_000)), ("b.txt", b"b")]), 4000 << 20),
     "Failed to read file content: i/o error: Entry data is shorter than its declared size"),
    # 300 MB that is really there, in 300 KB.
    (archive([("big.bin", bytes(300_000_000)), ("b.txt", b"b")]),
     "Failed to read file content: out of memory after "),
], ids=["declared", "held"])
def test_an_entry_larger_than_the_memory_left_is_an_error(cli, standin, ssh_server, body, message):
    www = ssh_server.user_folder("www")
    signed_in(cli, standin, ssh_server.settings())
    serve_archive(standin, body)
    # The sanitizers reserve more address space than the limit allows: the build without them.
    r = cli.run(argv=["sh", "-c", 'ulimit -v 250000 && exec "$0" "$@"', unsanitized_binary(),
                      "generate", "-p", "1", "-t", "1", "--upload"])
    assert r.status == 1 and f"\nError: FTP/SSH error: {message}" in r.err, r
    assert sent_names(r) == [] and tree(www) == ({}, set())
