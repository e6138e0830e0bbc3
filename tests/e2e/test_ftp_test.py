"""`brivolt ftp-test`: the settings lines, then a connection to a real FTP server
(pyftpdlib) or OpenSSH's sshd on 127.0.0.1, up to the login and a look at the base folder."""
import os
import stat

import pytest

from helpers_client import standin, write_config  # noqa: F401
from helpers_deploy import (known_hosts, read_known_hosts, signed_in, without,
                            write_known_hosts)
from servers_ftp import ftp_server  # noqa: F401
from servers_ssh import host_key_pair, ssh_account, ssh_server  # noqa: F401

HEADER = "\n🔌 FTP/SSH Connection Test\n  Project ID: 1\n\n"


def ftp_test(cli):
    return cli.run("ftp-test", "-p", "1")


def test_without_a_token_nothing_is_printed(cli, standin):
    write_config(cli, standin.url)
    r = ftp_test(cli)
    assert (r.status, r.out) == (1, ""), r
    assert r.err == "\nError: Not authenticated. Run 'brivolt auth login' first\n"


def test_without_credentials_it_says_so_and_succeeds(cli, standin):
    signed_in(cli, standin, {"has_credentials": False, "ftp_host": "127.0.0.1"})
    r = ftp_test(cli)
    assert r.status == 0, r
    assert r.out == HEADER + "ℹ Please configure FTP/SSH settings in the project settings panel.\n"
    assert r.err == "✗ No FTP/SSH credentials configured for this project.\n"


def test_a_failing_settings_request_is_the_error(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    r = cli.run("ftp-test", "-p", "99")
    assert r.status == 1
    assert r.out == HEADER.replace(": 1\n", ": 99\n") and r.err.endswith("\nError: API error: Project not found\n"), r


def test_ftp_settings_lines_and_a_working_connection(cli, standin, ftp_server):
    os.mkdir(os.path.join(ftp_server.root, "www"))
    signed_in(cli, standin, ftp_server.settings(ftp_directory="/www", ftp_passive=False,
                                                ftp_ssl=True))
    r = ftp_test(cli)
    assert r.status == 0, r
    assert r.out == HEADER + (
        "  Type:     FTP\n  Host:     127.0.0.1\n"
        f"  Port:     {ftp_server.port}\n  Username: deploy\n  Directory: /www\n"
        "  Passive:  No\n  SSL/TLS:  Yes\n\n"
        "⚠ FTPS (FTP over SSL) is not supported. Consider using SFTP for secure connections.\n"
        "ℹ Remote directory: /www\n"
        "✓ ✅ FTP connection successful!\n")
    assert r.err == ""
    assert ftp_server.commands == ["USER deploy", "PASS ****", "TYPE I", "CWD /www", "PWD", "QUIT"]
    assert "ftp-secret" not in r.out + r.err


@pytest.mark.parametrize("directory,shown,commands", [
    ("/", "  Directory: /\n", ["PWD"]),
    ("", "", ["PWD"]),
    (None, "", ["PWD"]),
])
def test_ftp_root_directory_is_not_entered(cli, standin, ftp_server, directory, shown, commands):
    settings = ftp_server.settings(ftp_directory=directory)
    signed_in(cli, standin, settings if directory is not None else without(settings, "ftp_directory"))
    r = ftp_test(cli)
    assert shown + "  Passive:  Yes\n" in r.out, r
    assert "ℹ Remote directory: /\n✓ ✅ FTP connection successful!\n" in r.out
    assert ftp_server.commands[3:-1] == commands


def test_a_kind_other_than_lower_case_sftp_is_tested_over_ftp(cli, standin, ftp_server):
    signed_in(cli, standin, ftp_server.settings(deployment_type="SFTP", ftp_ssl=None))
    r = ftp_test(cli)
    assert "  Type:     SFTP\n" in r.out and "  Passive:  Yes\n  SSL/TLS:  No\n" in r.out, r
    assert r.out.endswith("✓ ✅ SFTP connection successful!\n")
    assert ftp_server.verbs()[:2] == ["USER", "PASS"]


def test_ftp_defaults_port_21_and_absent_fields_show_unknown(cli, standin):
    signed_in(cli, standin, {"has_credentials": True})
    r = ftp_test(cli)
    assert r.status == 0, r
    assert r.out == HEADER + ("  Type:     FTP\n  Host:     unknown\n  Port:     21\n"
                              "  Username: unknown\n  Passive:  Yes\n  SSL/TLS:  No\n\n")
    assert r.err == "✗ Connection failed: FTP/SSH error: FTP host not configured\n"


@pytest.mark.parametrize("kind,missing,message", [
    ("ftp", "ftp_host", "FTP host not configured"),
    ("ftp", "ftp_username", "FTP username not configured"),
    ("ftp", "ftp_password", "FTP password not configured"),
    ("sftp", "ftp_host", "SFTP host not configured"),
    ("sftp", "ftp_username", "SFTP username not configured"),
    ("sftp", "ftp_password", "SFTP password not configured"),
])
def test_a_missing_field_fails_before_connecting(cli, standin, ftp_server, kind, missing, message):
    signed_in(cli, standin, without(ftp_server.settings(deployment_type=kind), missing))
    r = ftp_test(cli)
    assert r.status == 0, r
    assert r.err == f"✗ Connection failed: FTP/SSH error: {message}\n"
    assert ftp_server.commands == [] and not os.path.exists(known_hosts(cli))


def test_ftp_failures_name_their_step(cli, standin, ftp_server):
    cases = [
        (ftp_server.settings(ftp_password="wrong"),
         "FTP login failed: Invalid response: [530] 530 Authentication failed."),
        (ftp_server.settings(ftp_directory="/missing/"),
         "Cannot access directory '/missing/': Invalid response: [550] 550 No such file or "
         "directory."),
    ]
    for settings, message in cases:
        signed_in(cli, standin, settings)
        r = ftp_test(cli)
        assert (r.status, r.err) == (0, f"✗ Connection failed: FTP/SSH error: {message}\n"), r
        assert "Remote directory" not in r.out and "wrong" not in r.out + r.err


def test_a_closed_port_is_a_connection_failure(cli, standin, ftp_server):
    ftp_server.stop()
    for kind, step in (("ftp", "FTP connection failed: Connection error: "),
                       ("sftp", "SSH connection failed: ")):
        signed_in(cli, standin, ftp_server.settings(deployment_type=kind))
        r = ftp_test(cli)
        assert r.status == 0, r
        assert r.err == (f"✗ Connection failed: FTP/SSH error: {step}"
                         "Connection refused (os error 111)\n")


# --- SFTP -----------------------------------------------------------------------------------

def test_sftp_first_contact_records_the_host_key(cli, standin, ssh_server):
    ssh_server.user_folder("www")
    signed_in(cli, standin, ssh_server.settings())
    r = ftp_test(cli)
    assert r.status == 0, r
    assert r.out == HEADER + (
        f"  Type:     SFTP\n  Host:     127.0.0.1\n  Port:     {ssh_server.port}\n"
        f"  Username: {ssh_server.account.name}\n  Directory: /www\n\n"
        "ℹ Remote directory: /www\n✓ ✅ SFTP connection successful!\n")
    assert read_known_hosts(cli) == ssh_server.host_line() + "\n"
    assert stat.S_IMODE(os.stat(known_hosts(cli)).st_mode) == 0o600
    assert ssh_server.account.password not in r.out + r.err
    # The second time the recorded key matches and nothing is added.
    assert ftp_test(cli).out == r.out
    assert read_known_hosts(cli) == ssh_server.host_line() + "\n"


def test_sftp_root_directory_is_not_looked_at(cli, standin, ssh_server):
    signed_in(cli, standin, ssh_server.settings(ftp_directory="/"))
    r = ftp_test(cli)
    assert r.out.endswith("  Directory: /\n\n✓ ✅ SFTP connection successful!\n"), r


def test_sftp_failures_name_their_step(cli, standin, ssh_server):
    cases = [
        (ssh_server.settings(ftp_password="wrong"),
         "SFTP authentication failed: [Session(-18)] Authentication failed (username/password)"),
        (ssh_server.settings(ftp_directory="/missing"),
         "Cannot access directory '/missing': [SFTP(2)] no such file"),
    ]
    for settings, message in cases:
        signed_in(cli, standin, settings)
        r = ftp_test(cli)
        assert (r.status, r.err) == (0, f"✗ Connection failed: FTP/SSH error: {message}\n"), r


def sshd_saw_a_password(server):
    return "password for" in server.log()


def test_a_changed_host_key_is_refused_before_the_password(cli, standin, ssh_server, tmp_path):
    _, other_key = host_key_pair(str(tmp_path), "ed25519")
    recorded = f"# mine\n[127.0.0.1]:{ssh_server.port} {other_key}\n"
    write_known_hosts(cli, recorded)
    signed_in(cli, standin, ssh_server.settings())
    r = ftp_test(cli)
    assert r.status == 0, r
    name = f"[127.0.0.1]:{ssh_server.port}"
    assert r.err == (
        "✗ Connection failed: FTP/SSH error: SSH handshake failed: the host key of "
        f"{name} does not match the key recorded for it in '{known_hosts(cli)}'; if the "
        f"server's key was changed on purpose, remove the line for {name} from that file\n")
    assert read_known_hosts(cli) == recorded
    assert not sshd_saw_a_password(ssh_server)


def test_a_host_recorded_with_another_key_type_is_refused(cli, standin, ssh_account, tmp_path):
    from servers_ssh import SshServer
    server = SshServer(ssh_account, tmp_path, key_types=("ecdsa",)).start()
    try:
        _, ed_key = host_key_pair(str(tmp_path), "ed25519")
        recorded = f"[127.0.0.1]:{server.port} {ed_key}\n"
        write_known_hosts(cli, recorded)
        signed_in(cli, standin, server.settings(ftp_directory="/"))
        r = ftp_test(cli)
        assert "does not match the key recorded for it in" in r.err, r
        assert "(the server offers no ssh-ed25519 key)" in r.err
        assert read_known_hosts(cli) == recorded
        assert not sshd_saw_a_password(server)
    finally:
        server.stop()


def test_a_line_for_the_bare_host_does_not_cover_another_port(cli, standin, ssh_server, tmp_path):
    _, other_key = host_key_pair(str(tmp_path), "ed25519")
    write_known_hosts(cli, f"127.0.0.1 {other_key}\n")
    signed_in(cli, standin, ssh_server.settings(ftp_directory="/"))
    r = ftp_test(cli)
    assert r.out.endswith("✓ ✅ SFTP connection successful!\n"), r
    assert read_known_hosts(cli) == f"127.0.0.1 {other_key}\n{ssh_server.host_line()}\n"


def test_an_unreadable_store_is_reported_not_ignored(cli, standin, ssh_server):
    write_known_hosts(cli, f"{ssh_server.host_line()}\n[broken\n")
    signed_in(cli, standin, ssh_server.settings(ftp_directory="/"))
    r = ftp_test(cli)
    assert r.err == ("✗ Connection failed: FTP/SSH error: SSH handshake failed: cannot read the "
                     f"known-hosts store '{known_hosts(cli)}': line 2 is not a known_hosts entry\n"), r
    assert not sshd_saw_a_password(ssh_server)
