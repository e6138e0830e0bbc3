"""The prompts of `brivolt auth login` on a pseudo-terminal under signals: an ending signal
gives the terminal its modes back and still ends the program; a stopped prompt hands the
terminal back while stopped and goes on where it was once continued."""
import os
import signal
import termios

import pytest

from helpers_client import only_request, read_config, standin, write_config  # noqa: F401
from helpers_terminal import terminal  # noqa: F401

EMAIL, PASSWORD = "demo@brivolt.test", "demo-pass"


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT])
@pytest.mark.parametrize("prompt,given", [("Email: ", []), ("Password: ", ["-e", EMAIL])])
def test_an_ending_signal_restores_the_terminal_and_ends_the_program(
        cli, standin, terminal, sig, prompt, given):
    write_config(cli, standin.url)
    before = read_config(cli)
    term = terminal("--api-url", standin.url, "auth", "login", *given)
    term.wait_for(prompt)
    assert not term.is_cooked()
    os.kill(term.pid, sig)
    assert term.finish() == -sig
    assert term.is_cooked()
    assert term.local_modes() & termios.ISIG
    assert standin.requests == []
    assert read_config(cli) == before


def test_a_hangup_ignored_from_the_start_stays_ignored(cli, standin, terminal):
    term = terminal("--api-url", standin.url, "auth", "login", "-p", PASSWORD,
                    ignore=[signal.SIGHUP])
    term.wait_for("Email: ")
    os.kill(term.pid, signal.SIGHUP)
    term.type(EMAIL + "\r")
    term.wait_for("Logged in as Demo User")
    assert term.finish() == 0


@pytest.mark.parametrize("stop", ["suspend key", "SIGTSTP", "SIGSTOP"])
def test_a_stopped_prompt_goes_on_where_it_was_once_continued(cli, standin, terminal, stop):
    term = terminal("--api-url", standin.url, "auth", "login", "-p", PASSWORD, job_control=True)
    pid = term.job_pid()
    term.wait_for("Email: ")
    term.type("demo@")
    term.wait_for("Email: demo@")
    if stop == "suspend key":
        term.type("\x1a")
    else:
        os.kill(pid, getattr(signal, stop))
    term.wait_for("[stopped]")
    if stop == "SIGSTOP":
        # Nothing can run on SIGSTOP; a shell that took the terminal meanwhile leaves it
        # in its own mode, which is what the program must undo once continued.
        assert not term.is_cooked()
        modes = termios.tcgetattr(term.fd)
        modes[3] |= termios.ECHO | termios.ICANON
        termios.tcsetattr(term.fd, termios.TCSANOW, modes)
    else:
        assert term.is_cooked()
    os.kill(pid, signal.SIGCONT)
    term.wait_for("Email: demo@", count=2)
    assert not term.is_cooked()
    term.type("brivolt.test\r")
    term.wait_for("Logged in as Demo User")
    assert term.finish() == 0
    assert only_request(standin).json() == {"email": EMAIL, "password": PASSWORD}
