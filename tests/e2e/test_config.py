"""The configuration store and the `config` commands, through the binary."""
import os
import stat
import subprocess

import pytest

DEFAULT_URL = "http://localhost:8000/cli"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def test_first_accepted_command_creates_one_line_owner_only(cli):
    r = cli.run("config", "path")
    assert r.status == 0
    assert r.out == cli.config_file + "\n"
    assert read(cli.config_file) == f'api_url = "{DEFAULT_URL}"\n'.encode()
    assert mode(cli.config_file) == 0o600
    assert os.listdir(os.path.dirname(cli.config_file)) == ["config.toml"]


@pytest.mark.parametrize("args", [["--help"], ["--version"], ["config"], ["nonsense"], ["config", "url", "--bogus"]])
def test_help_version_and_rejected_lines_create_nothing(cli, args):
    cli.run(*args)
    assert os.listdir(cli.home) == []


def test_fresh_show(cli):
    r = cli.run("config", "show", env={"NO_COLOR": "1"})
    assert r.status == 0
    assert r.out == (
        "\n⚙️  Configuration\n"
        f"  API URL:     {DEFAULT_URL}\n"
        "  Logged in:   No\n"
        f"\n  Config file: {cli.config_file}\n"
    )
    assert r.err == ""


def test_show_signed_in_never_prints_the_token(cli):
    write(cli.config_file, b'api_url = "http://x"\naccess_token = "s3cr3t-token"\n'
                           b'token_expires_at = "2027-01-01T00:00:00Z"\nuser_email = "me@example.com"\n')
    r = cli.run("config", "show", env={"NO_COLOR": "1"})
    assert r.out == (
        "\n⚙️  Configuration\n"
        "  API URL:     http://x\n"
        "  Logged in:   Yes\n"
        "  User:        me@example.com\n"
        "  Token expires: 2027-01-01T00:00:00Z\n"
        f"\n  Config file: {cli.config_file}\n"
    )
    assert "s3cr3t" not in r.out + r.err


def test_show_escapes_the_stored_email_and_expiry(cli):
    # Both were sent by the service at login; a terminal must not act on their controls.
    write(cli.config_file, b'api_url = "http://x"\naccess_token = "t"\n'
                           b'token_expires_at = "2027\\u001b]0;owned\\u0007"\n'
                           b'user_email = "me\\u001b[2J@example.com\\u009b"\n')
    r = cli.run("config", "show", env={"NO_COLOR": "1"})
    assert (r.status, r.err) == (0, "")
    assert "  User:        me\\u{1b}[2J@example.com\\u{9b}\n" in r.out, r.out
    assert "  Token expires: 2027\\u{1b}]0;owned\\u{7}\n" in r.out, r.out
    assert "\x1b" not in r.out and "\x07" not in r.out


def test_empty_token_counts_as_signed_in(cli):
    write(cli.config_file, b'api_url = "http://x"\naccess_token = ""\n')
    assert "  Logged in:   Yes\n" in cli.run("config", "show").out


@pytest.mark.parametrize("content", [
    b'access_token = "t"\n',                      # no api_url
    b"api_url = 8000\n",                          # not a string
    b'api_url = "a"\napi_url = "b"\n',            # duplicate key
    b'api_url = "a"\nuser_email = 1\n',           # optional key of another type
    b'api_url = "unterminated\n',                 # not TOML
    b'api_url = "caf\xe9"\n',                     # not UTF-8
    'naïve = "x"\n'.encode(),                     # beyond ASCII outside a string
    'api_url = "x"\n× = 1\n'.encode(),
])
def test_unusable_file_falls_back_silently_and_is_kept(cli, content):
    write(cli.config_file, content)
    r = cli.run("config", "url")
    assert (r.status, r.out, r.err) == (0, DEFAULT_URL + "\n", "")
    assert read(cli.config_file) == content


def test_set_url_after_fallback_writes_defaults_without_sign_in(cli):
    write(cli.config_file, b'access_token = "t"\nuser_email = "a@b"\n')
    r = cli.run("config", "set-url", "http://new", env={"NO_COLOR": "1"})
    assert (r.status, r.out) == (0, "✓ API URL set to: http://new\n")
    assert read(cli.config_file) == b'api_url = "http://new"\n'


def test_unknown_keys_are_dropped_at_the_next_save(cli):
    write(cli.config_file, b'api_url = "http://a"\ncolour = "blue"\nuser_email = "u@x"\n[extra]\nk = 1\n')
    assert cli.run("config", "url").out == "http://a\n"
    cli.run("config", "set-url", "http://b")
    assert read(cli.config_file) == b'api_url = "http://b"\nuser_email = "u@x"\n'
    assert mode(cli.config_file) == 0o600


@pytest.mark.parametrize("url", ['quo"te', "back\\slash", "tab\there", "bell\x07", "línea ✓ 📁", "", "not a url"])
def test_set_url_stores_any_text_verbatim(cli, url):
    r = cli.run("config", "set-url", url)
    assert r.status == 0
    assert cli.run("config", "url").out == url + "\n"
    assert mode(cli.config_file) == 0o600


def test_every_save_restores_owner_only_access(cli):
    cli.run("config", "url")
    os.chmod(cli.config_file, 0o644)
    cli.run("config", "reset")
    assert mode(cli.config_file) == 0o600


def test_reset_writes_defaults_and_signs_out(cli):
    write(cli.config_file, b'api_url = "http://x"\naccess_token = "t"\nuser_email = "a@b"\n')
    r = cli.run("config", "reset", env={"NO_COLOR": "1"})
    assert (r.status, r.out) == (0, f"✓ Config reset to defaults\nℹ API URL: {DEFAULT_URL}\n")
    assert read(cli.config_file) == f'api_url = "{DEFAULT_URL}"\n'.encode()


def test_api_url_override_is_shown_not_written(cli):
    cli.run("config", "url")
    before = read(cli.config_file)
    for args in (["--api-url", "http://o", "config", "url"], ["config", "url", "--api-url", "http://o"]):
        assert cli.run(*args).out == "http://o\n"
    assert "  API URL:     http://o\n" in cli.run("--api-url", "http://o", "config", "show").out
    assert read(cli.config_file) == before


def test_set_url_with_override_stores_the_given_url(cli):
    cli.run("--api-url", "http://x", "config", "set-url", "http://y")
    assert read(cli.config_file) == b'api_url = "http://y"\n'


def test_verbose_changes_nothing(cli):
    plain = cli.run("config", "show")
    for flag in ("-v", "--verbose"):
        r = cli.run(flag, "config", "show")
        assert (r.status, r.out, r.err) == (plain.status, plain.out, plain.err)


def test_relative_xdg_config_home_is_ignored(cli):
    r = cli.run("config", "path", env={"XDG_CONFIG_HOME": "relative/dir"})
    assert r.out == os.path.join(cli.home, ".config/brivolt-cli/config/config.toml") + "\n"


def test_save_failure_is_reported_with_status_zero(cli):
    # /proc does not take new folders, whoever runs the test.
    r = cli.run("config", "set-url", "http://y", env={"XDG_CONFIG_HOME": "/proc/self/none", "NO_COLOR": "1"})
    assert r.status == 0
    assert r.out == ""
    assert r.err == "✗ Failed to save config: Configuration error: Failed to create directory\n"


def as_other_user():
    """A preexec function that drops to 'nobody' when the tests run as root."""
    if os.geteuid() != 0:
        return None

    def drop():
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)
    return drop


@pytest.fixture
def user_home(tmp_path):
    import tempfile
    home = tempfile.mkdtemp(prefix="brivolt-home-")
    os.chmod(home, 0o755)
    if os.geteuid() == 0:
        os.chown(home, 65534, 65534)
    yield home
    subprocess.run(["rm", "-rf", home])


def run_as_user(cli, home, *args, config_home=True):
    env = dict(cli.env, HOME=home, NO_COLOR="1")
    if config_home:
        env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    else:
        env.pop("XDG_CONFIG_HOME")
    return subprocess.run([cli.bin, *args], env=env, capture_output=True, preexec_fn=as_other_user())


def skip_unless_user_can_run(cli, home):
    try:
        reachable = run_as_user(cli, home, "--version").returncode == 0
    except OSError:
        reachable = False
    if not reachable:
        pytest.skip("the binary cannot be run by another user from where it was built")


def test_root_as_home_gives_one_slash(cli, user_home):
    # Run by a user who cannot write to "/", so that nothing is created there.
    skip_unless_user_can_run(cli, user_home)
    r = run_as_user(cli, "/", "config", "path", config_home=False)
    assert (r.returncode, r.stdout, r.stderr) == (0, b"/.config/brivolt-cli/config/config.toml\n", b"")


def test_trailing_slash_in_xdg_config_home_gives_one_slash(cli):
    base = os.path.join(cli.home, "cfg")
    r = cli.run("config", "path", env={"XDG_CONFIG_HOME": base + "/"})
    assert r.out == base + "/brivolt-cli/config/config.toml\n"
    assert os.path.isfile(r.out[:-1])


def store_of(home):
    return os.path.join(home, ".config/brivolt-cli/config/config.toml")


@pytest.mark.parametrize("file_mode, folder_mode", [(0o400, 0o700), (0o400, 0o500), (None, 0o500)])
def test_store_that_may_not_be_written_is_reported_not_replaced(cli, user_home, file_mode, folder_mode):
    skip_unless_user_can_run(cli, user_home)
    r = run_as_user(cli, user_home, "config", "url")
    assert r.returncode == 0, r.stderr
    store = store_of(user_home)
    if file_mode is None:
        os.remove(store)
    else:
        os.chmod(store, file_mode)
    before = read(store) if file_mode else None
    os.chmod(os.path.dirname(store), folder_mode)
    r = run_as_user(cli, user_home, "config", "set-url", "http://y")
    assert r.returncode == 0
    assert r.stderr.decode() == "✗ Failed to save config: Configuration error: Failed to open configuration file\n"
    assert os.listdir(os.path.dirname(store)) == (["config.toml"] if file_mode else [])
    if file_mode:
        assert read(store) == before


def test_writable_store_in_a_read_only_folder_is_written_in_place(cli, user_home):
    skip_unless_user_can_run(cli, user_home)
    run_as_user(cli, user_home, "config", "set-url", "http://old")
    store = store_of(user_home)
    inode = os.stat(store).st_ino
    os.chmod(store, 0o644)
    os.chmod(os.path.dirname(store), 0o500)
    r = run_as_user(cli, user_home, "config", "set-url", "http://y")
    assert (r.returncode, r.stdout, r.stderr) == (0, "✓ API URL set to: http://y\n".encode(), b"")
    assert read(store) == b'api_url = "http://y"\n'
    assert (os.stat(store).st_ino, mode(store)) == (inode, 0o600)
    assert os.listdir(os.path.dirname(store)) == ["config.toml"]


def in_private_mount_namespace(script, *args, env=None):
    """Runs a shell script in a mount namespace of its own, so no mount outlives it."""
    return subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-ec", script, "sh", *args],
                          capture_output=True, env=env)


def test_store_bind_mounted_over_is_written_in_place(cli, tmp_path):
    if os.geteuid() != 0:
        pytest.skip("a bind mount needs root")
    probe = tmp_path / "probe"
    probe.write_bytes(b"")
    try:
        if in_private_mount_namespace('mount --bind "$1" "$1"', str(probe)).returncode != 0:
            pytest.skip("no private mount namespace with bind mounts here")
    except FileNotFoundError:
        pytest.skip("unshare is not installed")
    cli.run("config", "url")
    # The file a container would get from its host, mounted over the store.
    host_file = tmp_path / "host-config.toml"
    host_file.write_bytes(b'api_url = "http://old"\naccess_token = "t"\n')
    os.chmod(host_file, 0o644)
    r = in_private_mount_namespace('mount --bind "$1" "$2"; "$3" config set-url http://y',
                                   str(host_file), cli.config_file, cli.bin, env=dict(cli.env, NO_COLOR="1"))
    assert (r.returncode, r.stdout, r.stderr) == (0, "✓ API URL set to: http://y\n".encode(), b"")
    assert read(host_file) == b'api_url = "http://y"\naccess_token = "t"\n'
    assert mode(host_file) == 0o600
    assert read(cli.config_file) == f'api_url = "{DEFAULT_URL}"\n'.encode()
    assert os.listdir(os.path.dirname(cli.config_file)) == ["config.toml"]


def make_special(kind, path):
    if kind == "fifo":
        os.mkfifo(path, 0o600)
    elif kind == "folder":
        os.mkdir(path)
    elif kind == "link loop":
        os.symlink(os.path.basename(path), path)
    else:
        # A zero device: endless to read, and a save must not replace it.
        try:
            os.mknod(path, 0o600 | stat.S_IFCHR, os.makedev(1, 5))
        except OSError as e:
            pytest.skip(f"no device node can be made here: {e}")


@pytest.mark.parametrize("kind", ["fifo", "folder", "device", "link loop"])
def test_non_regular_file_at_the_store_path_is_neither_waited_on_nor_replaced(cli, kind):
    folder = os.path.dirname(cli.config_file)
    os.makedirs(folder)
    make_special(kind, cli.config_file)
    before = os.lstat(cli.config_file)
    r = cli.run("config", "url", timeout=20)
    assert (r.status, r.out, r.err) == (0, DEFAULT_URL + "\n", "")
    r = cli.run("config", "set-url", "http://y", env={"NO_COLOR": "1"}, timeout=20)
    assert (r.status, r.out) == (0, "")
    assert r.err == "✗ Failed to save config: Configuration error: Failed to open configuration file\n"
    after = os.lstat(cli.config_file)
    assert (after.st_ino, stat.S_IFMT(after.st_mode)) == (before.st_ino, stat.S_IFMT(before.st_mode))
    assert os.listdir(folder) == ["config.toml"]


def with_umask(cli, umask, *args, env=None):
    return cli.run(argv=["/bin/sh", "-c", f'umask {umask:03o} && exec "$@"', "sh", cli.bin, *args],
                   env=env)


@pytest.mark.parametrize("umask", [0o000, 0o022, 0o277])
@pytest.mark.parametrize("config_exists", [False, True])
def test_folders_the_program_makes_are_owner_only_whatever_the_umask(cli, umask, config_exists):
    # XDG_CONFIG_HOME unset: the roaming folder is HOME/.config, made too when missing.
    dot_config = os.path.join(cli.home, ".config")
    if config_exists:
        os.mkdir(dot_config)
        os.chmod(dot_config, 0o755)
    env = {"XDG_CONFIG_HOME": None}
    assert with_umask(cli, umask, "config", "path", env=env).status == 0
    assert with_umask(cli, umask, "config", "set-url", "http://y", env=env).status == 0
    brivolt = os.path.join(dot_config, "brivolt-cli")
    folder = os.path.join(brivolt, "config")
    modes = {p: mode(p) for p in (dot_config, brivolt, folder, cli.config_file)}
    assert modes == {dot_config: 0o755 if config_exists else 0o700, brivolt: 0o700,
                     folder: 0o700, cli.config_file: 0o600}
    assert read(cli.config_file) == b'api_url = "http://y"\n'
    assert os.listdir(folder) == ["config.toml"]


def link_store(cli, tmp_path, kind):
    """Makes config.toml a link of the given kind; gives the file it ends at."""
    folder = os.path.dirname(cli.config_file)
    os.makedirs(folder)
    elsewhere = tmp_path / "dotfiles"
    elsewhere.mkdir()
    target = elsewhere / "brivolt.toml"
    if kind != "dangling":
        target.write_bytes(b'api_url = "http://linked"\n')
    if kind == "relative":
        os.symlink(os.path.relpath(target, folder), cli.config_file)
    elif kind == "chain":
        middle = elsewhere / "middle.toml"
        os.symlink(target, middle)
        os.symlink(middle, cli.config_file)
    else:
        os.symlink(target, cli.config_file)
    return target


@pytest.mark.parametrize("kind", ["absolute", "relative", "chain", "dangling"])
def test_a_linked_store_stays_a_link_and_its_target_is_written(cli, tmp_path, kind):
    target = link_store(cli, tmp_path, kind)
    r = cli.run("config", "url")
    # A dangling link is a store not made yet: its target gets the defaults.
    assert r.out == (DEFAULT_URL if kind == "dangling" else "http://linked") + "\n"
    assert cli.run("config", "set-url", "http://new").status == 0
    assert os.path.islink(cli.config_file)
    assert target.read_bytes() == b'api_url = "http://new"\n'
    assert mode(target) == 0o600
    assert os.listdir(os.path.dirname(cli.config_file)) == ["config.toml"]
    assert sorted(os.listdir(target.parent)) == sorted(
        ["brivolt.toml"] + (["middle.toml"] if kind == "chain" else []))


def test_closed_standard_output_is_harmless(cli):
    proc = subprocess.Popen([cli.bin, "config", "show"], env=cli.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    proc.stdout.close()
    _, err = proc.communicate(timeout=30)
    assert (proc.returncode, err) == (141, b"")


def test_error_report_format(cli):
    # Signed out, a command that needs a token ends with its CliError; the frame is checked.
    r = cli.run("template", "list", env={"NO_COLOR": "1"})
    assert r.status == 1
    assert r.err == "\nError: Not authenticated. Run 'brivolt auth login' first\n"
    r = cli.run("template", "list", env={"CLICOLOR_FORCE": "1"})
    assert r.err == "\n\x1b[1;31mError:\x1b[0m Not authenticated. Run 'brivolt auth login' first\n"


def test_runtime_that_cannot_start_ends_with_101(cli):
    # With a stack limit of a terabyte no worker thread can get its stack.
    r = cli.run(argv=["prlimit", "--stack=1099511627776", cli.bin, "config", "url"])
    assert r.status == 101
    assert "Failed building the Runtime" in r.err
    assert not os.path.exists(cli.config_file)
