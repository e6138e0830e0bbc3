"""`brivolt auth login`, `whoami` and `logout` through the binary against the stand-in."""
import os
import stat
import subprocess

import pytest

from helpers_client import config_values, only_request, read_config, standin, write_config  # noqa: F401
from helpers_terminal import terminal  # noqa: F401

NOT_SIGNED_IN = "\nError: Not authenticated. Run 'brivolt auth login' first\n"
EMAIL, PASSWORD = "demo@brivolt.test", "demo-pass"


def login(cli, svc, *extra, email=EMAIL, password=PASSWORD):
    args = ["auth", "login", "--api-url", svc.url]
    if email is not None:
        args += ["--email", email]
    if password is not None:
        args += ["--password", password]
    return cli.run(*args, *extra)


# --- login ---------------------------------------------------------------------------------

def test_login_keeps_the_token_and_says_where(cli, standin):
    r = login(cli, standin)
    assert r.status == 0, r
    values = config_values(cli)
    token = values["access_token"]
    assert token in standin.service.tokens
    assert values == {"api_url": standin.url, "access_token": token,
                      "token_expires_at": standin.service.tokens[token][1], "user_email": EMAIL}
    assert stat.S_IMODE(os.stat(cli.config_file).st_mode) == 0o600
    assert r.out.endswith("✓ Logged in as Demo User (demo@brivolt.test)\n"
                          f"ℹ Config saved to: {cli.config_file}\n\n"), r.out
    assert "🔐 Login to Brivolt" in r.out
    assert token not in r.out + r.err and PASSWORD not in r.out + r.err


def test_login_stores_the_api_url_override(cli, standin):
    write_config(cli, "http://127.0.0.1:1/elsewhere")
    assert login(cli, standin).status == 0
    assert config_values(cli)["api_url"] == standin.url


def test_login_expiry_is_stored_as_sent(cli, standin):
    standin.script("POST", "/auth/authorize", body={
        "success": True, "token": {"access_token": "tok", "expires_at": "next Tuesday, maybe"},
        "user": {"id": 9, "name": "N", "email": "n@x"}})
    assert login(cli, standin).status == 0
    values = config_values(cli)
    assert (values["token_expires_at"], values["user_email"]) == ("next Tuesday, maybe", "n@x")


@pytest.mark.parametrize("reply,status,err", [
    ({"success": False}, 0, "✗ Login failed\n"),
    ({"success": False, "message": "Account locked"}, 0, "✗ Account locked\n"),
    ({"success": True, "token": {"access_token": "t", "expires_at": "e"}}, 0, ""),
    ({"success": True, "user": {"id": 1, "name": "n", "email": "e"}}, 0, ""),
])
def test_login_replies_that_sign_nobody_in(cli, standin, reply, status, err):
    write_config(cli, standin.url, token="old", email="old@x")
    before = read_config(cli)
    standin.script("POST", "/auth/authorize", body=reply)
    r = login(cli, standin)
    assert (r.status, r.err) == (status, err), r
    assert "Logged in" not in r.out
    assert read_config(cli) == before


def test_login_with_wrong_password_is_the_service_error(cli, standin):
    r = login(cli, standin, password="wrong")
    assert (r.status, r.err) == (1, "\nError: API error: Invalid credentials\n")
    assert "wrong" not in r.out + r.err


@pytest.fixture
def unreachable_url(closed_port):
    """An address on 127.0.0.1 that refuses connections for the whole test."""
    return f"http://127.0.0.1:{closed_port()}/cli"


def test_login_to_an_unreachable_service(cli, unreachable_url):
    url = unreachable_url
    r = cli.run("auth", "login", "--api-url", url, "-e", EMAIL, "-p", PASSWORD)
    assert r.status == 1
    assert r.err == f"\nError: HTTP request failed: error sending request for url ({url}/auth/authorize)\n"


def test_empty_email_argument_is_sent_without_asking(cli, standin):
    r = login(cli, standin, email="")
    assert r.status == 1
    assert only_request(standin).json() == {"email": "", "password": PASSWORD}


@pytest.mark.parametrize("email,password,message", [
    (None, None, "Cannot ask for the email: standard error is not a terminal; pass --email and --password"),
    (None, PASSWORD, "Cannot ask for the email: standard error is not a terminal; pass --email"),
    (EMAIL, None, "Cannot ask for the password: standard error is not a terminal; pass --password"),
])
def test_login_without_a_terminal_stops_before_any_request(cli, standin, email, password, message):
    write_config(cli, standin.url)
    before = read_config(cli)
    r = login(cli, standin, email=email, password=password)
    assert (r.status, r.out, r.err) == (1, "\n🔐 Login to Brivolt\n", f"\nError: {message}\n"), r
    assert standin.requests == []
    assert read_config(cli) == before


def test_login_at_a_terminal_with_standard_error_in_a_file_says_so(cli, standin, tmp_path):
    # The prompt is drawn on standard error: a terminal to type at is not enough.
    write_config(cli, standin.url)
    before = read_config(cli)
    master, slave = os.openpty()
    log = tmp_path / "err.log"
    try:
        with open(log, "wb") as err:
            proc = subprocess.run([cli.bin, "--api-url", standin.url, "auth", "login"],
                                  stdin=slave, stdout=slave, stderr=err,
                                  env=dict(cli.env, NO_COLOR="1"), timeout=30)
    finally:
        os.close(slave)
        os.close(master)
    assert proc.returncode == 1
    assert log.read_text() == ("\nError: Cannot ask for the email: standard error is not a "
                               "terminal; pass --email and --password\n")
    assert standin.requests == []
    assert read_config(cli) == before


# --- whoami --------------------------------------------------------------------------------

def test_whoami_shows_the_user_and_the_stored_expiry(cli, standin):
    write_config(cli, standin.url, token=standin.token, expires_at="2030-01-01 00:00", email=EMAIL)
    r = cli.run("auth", "whoami")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == ("\n👤 Current User\n  Name:  Demo User\n  Email: demo@brivolt.test\n"
                     "  ID:    1\n  Token expires: 2030-01-01 00:00\n"), r.out
    assert standin.token not in r.out


def test_whoami_without_stored_expiry_and_with_success_false(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    standin.script("GET", "/auth/whoami", body={"success": False, "user": {
        "id": 77, "name": "Ünï", "email": "u@x"}})
    r = cli.run("auth", "whoami")
    assert r.out == "\n👤 Current User\n  Name:  Ünï\n  Email: u@x\n  ID:    77\n", r


def test_whoami_reply_without_user_prints_nothing(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    standin.script("GET", "/auth/whoami", body={"success": True})
    r = cli.run("auth", "whoami")
    assert (r.status, r.out, r.err) == (0, "", "")


def test_whoami_and_logout_need_a_sign_in(cli, standin):
    write_config(cli, standin.url)
    before = read_config(cli)
    for command in ("whoami", "logout"):
        r = cli.run("auth", command)
        assert (r.status, r.out, r.err) == (1, "", NOT_SIGNED_IN)
    assert standin.requests == []
    assert read_config(cli) == before


def test_whoami_failure_is_the_error_of_the_reply(cli, standin):
    write_config(cli, standin.url, token="revoked")
    r = cli.run("auth", "whoami")
    assert (r.status, r.err) == (1, "\nError: API error: Unauthenticated\n")
    assert "revoked" not in r.out + r.err


def test_token_with_a_line_break_never_reaches_the_wire(cli, standin):
    write_config(cli, standin.url, token="abc\r\nX-Injected: yes")
    r = cli.run("auth", "whoami")
    assert (r.status, r.err) == (1, "\nError: HTTP request failed: builder error\n")
    assert standin.requests == []


# --- logout --------------------------------------------------------------------------------

def test_logout_signs_out_at_the_service_and_locally(cli, standin):
    write_config(cli, standin.url, token=standin.token, expires_at="e", email=EMAIL)
    r = cli.run("auth", "logout")
    assert (r.status, r.out, r.err) == (0, "✓ Logged out successfully\n", ""), r
    req = only_request(standin)
    assert (req.method, req.path, req.body) == ("POST", "/cli/auth/logout", b"")
    assert req.headers.get("Authorization") == "Bearer " + standin.token
    assert config_values(cli) == {"api_url": standin.url}
    assert standin.token not in standin.service.tokens


@pytest.mark.parametrize("trouble", ["unreachable", "error", "garbage", "refused"])
def test_logout_goes_on_whatever_the_service_says(cli, standin, unreachable_url, trouble):
    url = standin.url
    if trouble == "unreachable":
        url = unreachable_url
    elif trouble == "error":
        standin.script("POST", "/auth/logout", status=500, body=b"<html>down</html>")
    elif trouble == "garbage":
        standin.script("POST", "/auth/logout", body=b"not json")
    else:
        standin.script("POST", "/auth/logout", body={"success": False, "error": "no"})
    write_config(cli, url, token="t", expires_at="e", email=EMAIL)
    r = cli.run("auth", "logout")
    assert (r.status, r.out, r.err) == (0, "✓ Logged out successfully\n", ""), r
    assert config_values(cli) == {"api_url": url}


def test_logout_stores_the_api_url_override(cli, standin):
    write_config(cli, "http://127.0.0.1:1/old", token=standin.token)
    assert cli.run("--api-url", standin.url, "auth", "logout").status == 0
    assert config_values(cli) == {"api_url": standin.url}


# --- prompts in a pseudo-terminal ----------------------------------------------------------

def test_login_asks_for_both_and_again_on_empty_answers(cli, standin, terminal):
    term = terminal("--api-url", standin.url, "auth", "login")
    term.wait_for("Email: ")
    term.type("\r")
    term.wait_for("Email: ", count=2)
    term.type(EMAIL + "\r")
    term.wait_for("Password: ")
    assert term.text.index("Email: ") < term.text.index("Password: ")
    term.type("\r")
    term.wait_for("Password: ", count=2)
    term.type(PASSWORD + "\r")
    term.wait_for("Logged in as Demo User")
    assert term.finish() == 0
    assert PASSWORD not in term.text, term.text
    assert "Password: [hidden]" in term.text
    assert only_request(standin).json() == {"email": EMAIL, "password": PASSWORD}
    assert config_values(cli)["user_email"] == EMAIL


@pytest.mark.parametrize("given,asked,not_asked", [
    (["--email", EMAIL], "Password: ", "Email: "),
    (["--password", PASSWORD], "Email: ", "Password: "),
])
def test_login_asks_only_for_what_is_missing(cli, standin, terminal, given, asked, not_asked):
    term = terminal("--api-url", standin.url, "auth", "login", *given)
    term.wait_for(asked)
    term.type((PASSWORD if asked == "Password: " else EMAIL) + "\r")
    term.wait_for("Logged in as")
    assert term.finish() == 0
    assert not_asked not in term.text
    assert PASSWORD not in term.text.replace("--password " + PASSWORD, "")


def test_login_with_both_given_asks_nothing_on_a_terminal(cli, standin, terminal):
    term = terminal("--api-url", standin.url, "auth", "login", "-e", EMAIL, "-p", PASSWORD)
    assert term.finish() == 0
    assert "Email: " not in term.text and "Password: " not in term.text
    assert "Logged in as Demo User" in term.text


@pytest.mark.parametrize("given,prompt,keys,message", [
    ([], "Email: ", b"\x04", "Cannot ask for the email: the input ended; pass --email and --password"),
    (["-e", EMAIL], "Password: ", b"\x04", "Cannot ask for the password: the input ended; pass --password"),
    (["-p", PASSWORD], "Email: ", b"\x04", "Cannot ask for the email: the input ended; pass --email"),
    ([], "Email: ", b"d\xe9mo@brivolt.test\r",
     "Cannot ask for the email: the answer is not valid UTF-8; pass --email and --password"),
    (["-e", EMAIL], "Password: ", b"pa\xffss\r",
     "Cannot ask for the password: the answer is not valid UTF-8; pass --password"),
])
def test_a_failed_prompt_says_why_and_sends_nothing(cli, standin, terminal, given, prompt, keys, message):
    write_config(cli, standin.url)
    before = read_config(cli)
    term = terminal("--api-url", standin.url, "auth", "login", *given)
    term.wait_for(prompt)
    term.type(keys)
    assert term.finish() == 1
    assert f"\r\n\r\nError: {message}\r\n" in term.text, term.text
    assert "not a terminal" not in term.text
    assert standin.requests == []
    assert read_config(cli) == before
