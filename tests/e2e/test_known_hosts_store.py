"""The known-hosts store beside the configuration when it is a link or made under an odd
umask, through `ftp-test` against a real sshd on 127.0.0.1."""
import os
import stat

import pytest

from helpers_client import standin  # noqa: F401
from helpers_deploy import known_hosts, signed_in
from servers_ssh import host_key_pair, ssh_account, ssh_server  # noqa: F401


def ftp_test(cli, umask=None):
    if umask is None:
        return cli.run("ftp-test", "-p", "1")
    return cli.run(argv=["/bin/sh", "-c", f'umask {umask:03o} && exec "$@"', "sh", cli.bin,
                         "ftp-test", "-p", "1"])


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


@pytest.mark.parametrize("kind", ["absolute", "relative", "dangling"])
def test_a_linked_store_stays_a_link_and_its_target_gets_the_new_host(
        cli, standin, ssh_server, tmp_path, kind):
    ssh_server.user_folder("www")
    signed_in(cli, standin, ssh_server.settings())
    elsewhere = tmp_path / "dotfiles"
    elsewhere.mkdir()
    target = elsewhere / "ssh_hosts"
    _, other_key = host_key_pair(str(tmp_path), "ed25519")
    before = "" if kind == "dangling" else f"other.example {other_key}\n"
    if kind != "dangling":
        target.write_text(before)
    link = known_hosts(cli)
    os.symlink(os.path.relpath(target, os.path.dirname(link)) if kind == "relative" else target,
               link)
    r = ftp_test(cli)
    assert r.status == 0 and "SFTP connection successful" in r.out, r
    assert os.path.islink(link)
    assert target.read_text() == before + ssh_server.host_line() + "\n"
    assert mode(target) == 0o600
    assert os.listdir(elsewhere) == ["ssh_hosts"]
    assert sorted(os.listdir(os.path.dirname(link))) == ["config.toml", "known_hosts"]
    # The next contact reads the key through the link and adds nothing.
    assert ftp_test(cli).status == 0
    assert target.read_text() == before + ssh_server.host_line() + "\n"


@pytest.mark.parametrize("umask", [0o000, 0o277])
def test_a_store_made_at_first_contact_is_owner_only_whatever_the_umask(
        cli, standin, ssh_server, umask):
    ssh_server.user_folder("www")
    signed_in(cli, standin, ssh_server.settings())
    r = ftp_test(cli, umask)
    assert r.status == 0, r
    assert mode(known_hosts(cli)) == 0o600
