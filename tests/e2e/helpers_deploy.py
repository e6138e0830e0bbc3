"""Helpers of the deployment tests: a signed-in user whose project 1 has the settings a test
gives, and the known-hosts store beside the configuration."""
import os

from helpers_client import write_config


def signed_in(cli, standin, settings):
    """Signs the user in and gives project 1 exactly these deployment settings."""
    write_config(cli, standin.url, token=standin.token)
    standin.set_ftp_settings(1, replace=True, **settings)


def without(settings, *keys):
    return {k: v for k, v in settings.items() if k not in keys}


def known_hosts(cli):
    return os.path.join(os.path.dirname(cli.config_file), "known_hosts")


def read_known_hosts(cli):
    with open(known_hosts(cli)) as f:
        return f.read()


def write_known_hosts(cli, text):
    os.makedirs(os.path.dirname(cli.config_file), exist_ok=True)
    with open(known_hosts(cli), "w") as f:
        f.write(text)
    os.chmod(known_hosts(cli), 0o600)
