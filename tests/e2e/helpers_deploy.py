"""Helpers of the deployment tests: a signed-in user whose project 1 has the settings a test
gives, the known-hosts store beside the configuration, and uploads of an archive built by the
test through `generate --upload`."""
import io
import os
import zipfile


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


# --- uploads through `generate --upload` ---------------------------------------------------

JOB = "gen_upload_test"


def archive(entries, compression=zipfile.ZIP_DEFLATED):
    """A ZIP of (name, data) pairs in this order; data None makes a directory entry. Names
    are written exactly as given."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = compression
            if data is None:
                info.external_attr = 0o40755 << 16
                z.writestr(info, b"")
            else:
                z.writestr(info, data)
    return out.getvalue()


def serve_archive(standin, body):
    """Generation of project 1 with template 1 gives this archive, as often as it is fetched."""
    standin.clear_scripts()
    standin.script("POST", "/generate", times=None, body={
        "success": True, "job_id": JOB, "project": {"id": 1, "name": "shop_backend"},
        "template": {"id": 1, "name": "laravel_api"},
        "generation": {"files_count": 1, "gtree_nodes": 1},
        "download_url": f"{standin.url}/generate/download/{JOB}"})
    standin.script("GET", f"/generate/download/{JOB}", times=None, body=body,
                   headers={"Content-Type": "application/zip"})


def upload(cli, standin, settings, body, timeout=60):
    """`generate -p 1 -t 1 --upload` with these settings and this archive."""
    signed_in(cli, standin, settings)
    serve_archive(standin, body)
    return cli.run("generate", "-p", "1", "-t", "1", "--upload", timeout=timeout)


def sent_names(r):
    """The entry names of the "  📤 {}" lines, in order."""
    prefix = "ℹ   📤 "
    return [line[len(prefix):] for line in r.out.splitlines() if line.startswith(prefix)]


def completed(files, size):
    return f"✓ ✨ Upload completed! {files} files transferred ({size})\n"


def failed(r, message):
    """The upload ended with this FTP/SSH error: shown by the command, then by the program."""
    return (r.status == 1 and f"✗ Upload failed: FTP/SSH error: {message}\n" in r.err
            and r.err.endswith(f"\nError: FTP/SSH error: {message}\n"))


# Binary data that a transfer in ASCII mode would change: CR LF pairs, lone CRs and LFs, NULs.
BINARY = bytes(range(256)) * 4 + b"\r\n\r\n\x00\r\x00\n" * 100
