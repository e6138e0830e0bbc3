"""`generate --upload` over FTP, to pyftpdlib on 127.0.0.1 (default type ASCII, so a file
sent without TYPE I would arrive changed): the tree byte for byte, the folders, the
commands sent, and each failure with its step."""
import os

import pytest

from helpers_client import standin  # noqa: F401
from helpers_deploy import (BINARY, archive, completed, failed, sent_names, upload, without)
from servers_ftp import FtpServer, ftp_server, tree  # noqa: F401

ENTRIES = [
    ("css/", None),
    ("css/site.css", b"body { color: red }\r\n"),
    ("index.html", b"<html>\r\n</html>\n"),
    ("img/deep/er/logo.bin", BINARY),
    ("../escape.txt", b"no"),
    ("/etc/passwd", b"no"),
    ("C:\\x.txt", b"no"),
    ("a/../../x.txt", b"no"),
    ("a/../b.txt", b"yes"),
    ("empty.txt", b""),
]
SENT = ["css/site.css", "index.html", "img/deep/er/logo.bin", "a/../b.txt", "empty.txt"]
SENT_BYTES = sum(len(d) for n, d in ENTRIES if n in SENT)


def test_tree_arrives_byte_for_byte_below_the_base(cli, standin, ftp_server):
    os.mkdir(os.path.join(ftp_server.root, "www"))
    r = upload(cli, standin, ftp_server.settings(ftp_directory="/www/"), archive(ENTRIES))
    assert r.status == 0, r
    assert sent_names(r) == SENT
    assert r.out.endswith(completed(5, f"{SENT_BYTES / 1024:.2f} KB")), r.out
    files, folders = tree(ftp_server.root)
    assert files == {"www/css/site.css": ENTRIES[1][1], "www/index.html": ENTRIES[2][1],
                     "www/img/deep/er/logo.bin": BINARY, "www/b.txt": b"yes", "www/empty.txt": b""}
    assert folders == {"www", "www/css", "www/img", "www/img/deep", "www/img/deep/er", "www/a"}
    commands = ftp_server.commands
    assert commands[:5] == ["USER deploy", "PASS ****", "TYPE I", "CWD /www/", "CWD /"]
    assert commands[5:12] == ["CWD /www", "CWD /www/css", "MKD /www/css", "CWD /", "PASV",
                              "STOR /www/css/site.css", "PASV"]
    assert commands[-1] == "QUIT"
    assert "ftp-secret" not in r.out + r.err


def test_without_a_base_names_resolve_from_the_root_and_a_second_upload_passes(
        cli, standin, ftp_server):
    body = archive([("css/site.css", b"a"), ("index.html", b"b")])
    r = upload(cli, standin, ftp_server.settings(ftp_directory=None), body)
    assert r.status == 0 and r.out.endswith(completed(2, "2 bytes")), r
    first = ftp_server.commands[3:]
    assert first == ["CWD /css", "MKD /css", "CWD /", "PASV", "STOR css/site.css", "PASV",
                     "STOR index.html", "QUIT"]
    del ftp_server.commands[:]
    r = upload(cli, standin, ftp_server.settings(ftp_directory="/"), body)
    assert r.status == 0, r
    assert ftp_server.commands[3:] == ["CWD /css", "CWD /", "PASV", "STOR css/site.css", "PASV",
                                       "STOR index.html", "QUIT"]
    assert tree(ftp_server.root) == ({"css/site.css": b"a", "index.html": b"b"}, {"css"})


def test_data_goes_to_the_control_connections_address_not_the_pasv_one(cli, standin, tmp_path):
    root = tmp_path / "ftp-root"
    root.mkdir()
    server = FtpServer(root, pasv_address="127.0.0.2").start()
    try:
        r = upload(cli, standin, server.settings(), archive([("x.bin", BINARY)]))
        assert r.status == 0, r
        assert tree(str(root))[0] == {"x.bin": BINARY}
    finally:
        server.stop()


def test_passive_off_and_ssl_on_change_nothing(cli, standin, ftp_server):
    r = upload(cli, standin, ftp_server.settings(ftp_passive=False, ftp_ssl=True),
               archive([("x.bin", BINARY)]))
    assert r.status == 0, r
    assert "FTPS" not in r.out + r.err and "PASV" in ftp_server.verbs()
    assert tree(ftp_server.root)[0] == {"x.bin": BINARY}


def test_only_directory_entries_send_nothing(cli, standin, ftp_server):
    r = upload(cli, standin, ftp_server.settings(), archive([("a/", None), ("a/b/", None)]))
    assert r.status == 0 and r.out.endswith(completed(0, "0 bytes")), r
    assert "STOR" not in ftp_server.verbs() and tree(ftp_server.root) == ({}, set())


@pytest.mark.parametrize("missing,message", [
    ("ftp_host", "FTP host not configured"),
    ("ftp_username", "FTP username not configured"),
    ("ftp_password", "FTP password not configured"),
])
def test_a_missing_setting_fails_without_connecting(cli, standin, ftp_server, missing, message):
    r = upload(cli, standin, without(ftp_server.settings(), missing), archive([("a", b"a")]))
    assert failed(r, message), r
    assert ftp_server.commands == []


def test_failures_name_their_step(cli, standin, ftp_server):
    with open(os.path.join(ftp_server.root, "taken"), "w") as f:
        f.write("a file where a folder should go")
    cases = [
        (ftp_server.settings(ftp_password="wrong"), archive([("a", b"a")]),
         "FTP login failed: Invalid response: [530] 530 Authentication failed."),
        (ftp_server.settings(ftp_directory="/nope"), archive([("a", b"a")]),
         "Cannot access directory '/nope': Invalid response: [550] 550 No such file or "
         "directory."),
        (ftp_server.settings(), archive([("ok.txt", b"1"), ("taken/x.txt", b"2"), ("z", b"3")]),
         "Cannot create directory '/taken': Invalid response: [550] 550 File exists."),
        (ftp_server.settings(), b"this is no zip archive",
         "Failed to read ZIP: invalid Zip archive: Could not find EOCD"),
    ]
    for settings, body, message in cases:
        del ftp_server.commands[:]
        r = upload(cli, standin, settings, body)
        assert failed(r, message), r
        assert "wrong" not in r.out + r.err
        # Nothing is sent after the failure, and the connection is only closed.
        assert "QUIT" not in ftp_server.verbs()
    assert sent_names(r) == [] and tree(ftp_server.root)[0].keys() == {"taken", "ok.txt"}


def test_a_closed_port_is_a_connection_failure(cli, standin, ftp_server):
    ftp_server.stop()
    r = upload(cli, standin, ftp_server.settings(), archive([("a", b"a")]))
    assert failed(r, "FTP connection failed: Connection error: Connection refused (os error 111)"), r
