"""Helpers of the client and auth tests: the stand-in service, the api_probe tool, and
configuration files written straight into the test's HOME."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.environ.get("BRIVOLT_SOURCE_DIR", os.path.join(HERE, "..", ".."))
TOOLS = os.environ.get("BRIVOLT_TOOLS_DIR", os.path.join(REPO, "build-test", "tools"))
sys.path.insert(0, os.path.join(REPO, "tests", "standin"))

from fixtures import standin  # noqa: E402,F401  (the fixture, re-exported)
from standin import StandIn  # noqa: E402,F401


def probe(cli, url, token, operation, *args, env=None):
    """Calls one ApiClient operation through the api_probe tool; token None means absent."""
    argv = [os.path.join(TOOLS, "api_probe"), url, "-" if token is None else token, operation,
            *[str(a) for a in args]]
    return cli.run(argv=argv, env=env)


def toml_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    for raw, written in (("\r", "\\r"), ("\n", "\\n"), ("\t", "\\t")):
        escaped = escaped.replace(raw, written)
    return '"' + escaped + '"'


def write_config(cli, api_url, token=None, expires_at=None, email=None):
    """Writes the store file as a signed-in (or signed-out) user would have it."""
    os.makedirs(os.path.dirname(cli.config_file), exist_ok=True)
    lines = [f"api_url = {toml_string(api_url)}"]
    for key, value in (("access_token", token), ("token_expires_at", expires_at),
                       ("user_email", email)):
        if value is not None:
            lines.append(f"{key} = {toml_string(value)}")
    with open(cli.config_file, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.chmod(cli.config_file, 0o600)


def read_config(cli):
    with open(cli.config_file) as f:
        return f.read()


def config_values(cli):
    """The store's keys and values, read with Python's own TOML reader."""
    import tomllib
    with open(cli.config_file, "rb") as f:
        return tomllib.load(f)


def only_request(svc):
    requests = svc.requests
    assert len(requests) == 1, requests
    return requests[0]
