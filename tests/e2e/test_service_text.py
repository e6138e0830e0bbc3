"""Text from the service on the terminal: control characters that could clear the screen,
move the cursor or retitle the window come out as \\u{..} escapes wherever the service's
words reach a message or a line, through the real binary against the stand-in."""
import pytest

from helpers_client import probe, standin, write_config  # noqa: F401

ESC_CLEAR_RETITLE = b"\x1b[2J\x1b]0;title\x07"
SHOWN_CLEAR_RETITLE = "\\u{1b}[2J\\u{1b}]0;title\\u{7}"

# The ESC that ends up just inside the 200 bytes shown after "Response was: ".
LONG_HEAD = b'{"success":1,"x":"' + b"a" * 180

# (status, content type, body, the error after "Error: API error: ")
REPLIES = [
    (500, "text/plain", ESC_CLEAR_RETITLE,
     "HTTP 500 Internal Server Error: " + SHOWN_CLEAR_RETITLE),
    (502, "text/html", b"<p>x\x00y\x7fz</p>\r\n\tnext",
     "HTTP 502 Bad Gateway: <p>x\\u{0}y\\u{7f}z</p>\r\n\tnext"),
    # C1 controls, sent as UTF-8, and decoded from windows-1252's unassigned bytes.
    (500, "text/plain", "\u009b31mred \u0085".encode(),
     "HTTP 500 Internal Server Error: \\u{9b}31mred \\u{85}"),
    (500, "text/plain; charset=iso-8859-1", b"caf\xe9 \x81\x9b",
     "HTTP 500 Internal Server Error: café \\u{81}›"),
    (404, "application/json", b'{"error":"gone\\u001b[31m red\\u0000","message":"M"}',
     "gone\\u{1b}[31m red\\u{0}"),
    (401, "application/json", b'{"message":"line\\none\\ttab \\u009d\\u001b]2;x\\u0007"}',
     "line\none\ttab \\u{9d}\\u{1b}]2;x\\u{7}"),
    # A raw ESC inside a string is malformed JSON: the reader's error, then the reply text.
    (200, "application/json", b'{"success":"\x1b[2J"}',
     "Failed to parse response: control character (\\u0000-\\u001F) found while parsing a "
     'string at line 1 column 13. Response was: {"success":"\\u{1b}[2J"}'),
    # Cut to 200 bytes first, then escaped: the shown text is longer than 200 characters.
    (200, "application/json", LONG_HEAD + b"\x1bb" + b"\x1b" * 100 + b'"}',
     "Failed to parse response: invalid type: integer `1`, expected a boolean at line 1 "
     "column 12. Response was: " + LONG_HEAD.decode() + "\\u{1b}b"),
    (404, "application/json", b'{"error":"Project not found"}', "Project not found"),
]


@pytest.mark.parametrize("status,ctype,body,expected", REPLIES)
def test_service_text_in_errors_is_escaped(cli, standin, status, ctype, body, expected):
    write_config(cli, standin.url, token=standin.token)
    standin.script("GET", "/auth/whoami", status=status, headers={"Content-Type": ctype},
                   body=body)
    r = cli.run("auth", "whoami", env={"NO_COLOR": "1"})
    assert (r.status, r.err) == (1, "\nError: API error: " + expected + "\n"), r


def test_our_own_styling_stays_while_the_service_text_is_escaped(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    standin.script("GET", "/auth/whoami", status=500, headers={"Content-Type": "text/plain"},
                   body=ESC_CLEAR_RETITLE)
    r = cli.run("auth", "whoami", env={"CLICOLOR_FORCE": "1"})
    assert r.err == ("\n\x1b[1;31mError:\x1b[0m API error: HTTP 500 Internal Server Error: "
                     + SHOWN_CLEAR_RETITLE + "\n"), r


def test_download_failure_text_is_escaped(cli, standin):
    standin.script("GET", "/generate/download/j", status=500, body=b"boom\x1b[2J\xc2\x9b")
    r = probe(cli, standin.url, standin.token, "download", "j")
    assert (r.status, r.err) == (1, "API error: Download failed: boom\\u{1b}[2J\\u{9b}\n"), r


def login(cli, svc, reply):
    svc.script("POST", "/auth/authorize", body=reply)
    return cli.run("auth", "login", "--api-url", svc.url, "-e", "e@x", "-p", "pw",
                   env={"NO_COLOR": "1"})


def test_login_prints_the_user_and_the_service_message_escaped(cli, standin):
    r = login(cli, standin, {"success": True, "token": {"access_token": "tok", "expires_at": "e"},
                             "user": {"id": 1, "name": "N\x1b[8m", "email": "n\x00@x"}})
    assert r.status == 0, r
    assert "✓ Logged in as N\\u{1b}[8m (n\\u{0}@x)\n" in r.out, r.out
    r = login(cli, standin, {"success": False, "message": "Locked\x1b[2J\u009c"})
    assert (r.status, r.err) == (0, "✗ Locked\\u{1b}[2J\\u{9c}\n"), r


def test_whoami_prints_the_user_and_the_expiry_kept_at_login_escaped(cli, standin):
    r = login(cli, standin, {"success": True,
                             "token": {"access_token": "tok", "expires_at": "soon\x1b[5m"},
                             "user": {"id": 5, "name": "N", "email": "e@x"}})
    assert r.status == 0, r
    standin.script("GET", "/auth/whoami", body={"success": True, "user": {
        "id": 5, "name": "Ada\x1b]0;pwned\x07 Ünï", "email": "a\u0085@x"}})
    r = cli.run("auth", "whoami", env={"NO_COLOR": "1"})
    assert (r.status, r.err) == (0, ""), r
    assert r.out == ("\n👤 Current User\n  Name:  Ada\\u{1b}]0;pwned\\u{7} Ünï\n"
                     "  Email: a\\u{85}@x\n  ID:    5\n  Token expires: soon\\u{1b}[5m\n"), r
