"""Shared fixtures: the built binary, run with a fresh temporary HOME each time."""
import os
import subprocess

import pytest

BIN = os.path.abspath(os.environ.get(
    "BRIVOLT_BIN", os.path.join(os.path.dirname(__file__), "../../build-test/brivolt")))


class Brivolt:
    """Runs the binary as a user would, in a private HOME and XDG_CONFIG_HOME."""

    def __init__(self, home):
        self.home = home
        self.config_home = os.path.join(home, ".config")
        self.env = {
            "HOME": home,
            "XDG_CONFIG_HOME": self.config_home,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
        }
        for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if key in os.environ:
                self.env[key] = os.environ[key]

    @property
    def bin(self):
        return BIN

    @property
    def config_file(self):
        return os.path.join(self.config_home, "brivolt-cli", "config", "config.toml")

    def run(self, *args, env=None, input=None, timeout=60, argv=None, cwd=None):
        full_env = dict(self.env)
        if env:
            for key, value in env.items():
                if value is None:
                    full_env.pop(key, None)
                else:
                    full_env[key] = value
        cmd = argv if argv is not None else [BIN, *args]
        proc = subprocess.run(cmd, env=full_env, input=input, capture_output=True, timeout=timeout,
                              cwd=cwd)
        return Completed(proc)


class Completed:
    def __init__(self, proc):
        self.status = proc.returncode
        self.out_bytes = proc.stdout
        self.err_bytes = proc.stderr
        self.out = proc.stdout.decode("utf-8", "replace")
        self.err = proc.stderr.decode("utf-8", "replace")
        # A sanitizer report or a crash is a failure of the test, never an expected error.
        assert "Sanitizer" not in self.err, self.err
        assert self.status >= 0, f"killed by signal {-self.status}: {self.err}"

    def __repr__(self):
        return f"<status={self.status} out={self.out!r} err={self.err!r}>"


@pytest.fixture
def cli(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    return Brivolt(str(home))
