#!/usr/bin/python3
"""The upload of the 5,000-file archive (bench/upload_tree.py) to servers on 127.0.0.1,
against the usual command-line clients sending the same unpacked tree, in one hyperfine run
per protocol:

- SFTP to sshd (run by this script, as in the tests): `upload_archive` (the upload step
  alone) and the real binary's `brivolt generate --upload` (the archive downloaded from the
  stand-in first) against `sftp -b` with a batch that makes the same folders and puts the
  same files; once straight to sshd on loopback, once through the relay of the tests
  (tests/e2e/relay.py: the client's stream in 1,400-byte segments, paced);
- FTP to pyftpdlib: `upload_archive` against `lftp -e 'mirror -R'`.

Before every run the uploaded folder is emptied, so each run makes every folder and file.
RUNS=<n> (10) runs per command on loopback, RELAY_RUNS=<n> (2) through the relay, whose pace
is RELAY_RATE bytes a second (10,000,000). Needs root (the SFTP account), hyperfine, lftp and
the benchmark build:

    upload_bench.py BUILD_DIR
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from relay import Relay  # noqa: E402
from servers_ftp import PASSWORD, USER, FtpServer  # noqa: E402
from servers_ssh import Account, SshServer  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "tests", "standin"))
from standin import StandIn  # noqa: E402

RUNS = os.environ.get("RUNS", "10")
RELAY_RUNS = os.environ.get("RELAY_RUNS", "2")
RELAY_RATE = float(os.environ.get("RELAY_RATE", "10e6"))
JOB = "gen_bench"


def hyperfine(work, name, prepare, commands, runs=RUNS, warmup="1"):
    out = os.path.join(work, "times-" + name + ".json")
    subprocess.run(["hyperfine", "-N", "--warmup", warmup, "--runs", runs, "--prepare", prepare,
                    "--export-json", out, *commands], check=True)
    return [r["median"] for r in json.load(open(out))["results"]]


def serve_generation(standin, zip_path):
    """The stand-in's generation of project 1 gives the archive, as often as it is asked."""
    with open(zip_path, "rb") as f:
        body = f.read()
    standin.script("POST", "/generate", times=None, body={
        "success": True, "job_id": JOB, "project": {"id": 1, "name": "bench"},
        "template": {"id": 2, "name": "bench"},
        "generation": {"files_count": 5000, "gtree_nodes": 1},
        "download_url": standin.url + "/generate/download/" + JOB})
    standin.script("GET", "/generate/download/" + JOB, body=body, times=None,
                   headers={"Content-Type": "application/zip"})
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "brivolt-cli", "config", "config.toml")
    os.makedirs(os.path.dirname(config), exist_ok=True)
    with open(config, "w") as f:
        f.write(standin.config_toml())
    os.chmod(config, 0o600)


def sftp_times(work, name, standin, ssh, port, commands, runs, warmup):
    """One hyperfine run of upload_archive, brivolt and sftp -b, all to `port`."""
    settings = ssh.settings(ftp_port=port)
    standin.set_ftp_settings(1, replace=True, **settings)
    tool, brivolt, sftp = commands
    settings_file = write_json(os.path.join(work, name + ".json"), settings)
    return hyperfine(work, name, f"find {ssh.root}/www -mindepth 1 -delete",
                     [f"{tool} {settings_file} {work}/site.zip",
                      f"{brivolt} generate -p 1 -t 2 --upload", sftp.format(port=port)], runs, warmup)


def sftp_requests(zip_path):
    """The SFTP requests each client makes for the archive, counted from its entries: ours a
    stat per folder above the file (/www/a/b/f: /, /www, /www/a, /www/a/b), open, a write
    per 30,000 bytes (libssh2's packet) and close; sftp -b's put a stat of the target, open,
    a write per 32,768 bytes and close. Each waits for its reply before the next goes out, so
    on a link where round trips dominate the times follow these counts."""
    ours = peer = 0
    with zipfile.ZipFile(zip_path) as archive:
        for entry in archive.infolist():
            if entry.filename.endswith("/"):
                continue
            folders = ("/www/" + entry.filename).count("/")
            ours += folders + 2 + max(1, math.ceil(entry.file_size / 30000))
            peer += 3 + max(1, math.ceil(entry.file_size / 32768))
    return ours, peer


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)
    return path


def main(build):
    tool = os.path.abspath(os.path.join(build, "upload_archive"))
    brivolt = os.path.abspath(os.path.join(build, "brivolt"))
    work = tempfile.mkdtemp(prefix="brivolt-upload-bench-")
    subprocess.run([sys.executable, os.path.join(HERE, "upload_tree.py"), work], check=True)
    zip_path, tree = os.path.join(work, "site.zip"), os.path.join(work, "tree")
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(tree) for f in fs)
    ours_requests, peer_requests = sftp_requests(zip_path)  # before the work folder goes
    # The tools keep their known-hosts store beside a configuration in this home.
    os.environ.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    for proxy in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                  "all_proxy", "NO_PROXY", "no_proxy"):
        os.environ.pop(proxy, None)

    key = os.path.join(work, "client_key")
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key], check=True)
    account = Account()
    ssh = ftp = relay = standin = None
    try:
        standin = StandIn().start()
        serve_generation(standin, zip_path)
        ssh = SshServer(account, work, authorized_keys=key + ".pub").start()
        ssh.user_folder("www")
        sftp = (f"sftp -q -b {work}/sftp.batch -i {key} -P {{port}} -o BatchMode=yes "
                "-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null "
                f"{account.name}@127.0.0.1")
        commands = (tool, brivolt, sftp)
        loopback = sftp_times(work, "sftp", standin, ssh, ssh.port, commands, RUNS, "1")
        relay = Relay(ssh.port, rate=RELAY_RATE).start()
        # A minute or more a run: every request waits for the relay's threads both ways.
        relayed = sftp_times(work, "sftp-relay", standin, ssh, relay.port, commands, RELAY_RUNS,
                             "0")

        ftp_root = os.path.join(work, "ftp-root")
        os.mkdir(ftp_root)
        ftp = FtpServer(ftp_root).start()
        ftp_settings = write_json(os.path.join(work, "ftp.json"),
                                  ftp.settings(ftp_directory="/www"))
        lftp = (f"lftp -u {USER},{PASSWORD} -p {ftp.port} -e "
                f"'set ftp:ssl-allow no; mirror -R {tree} /www; quit' 127.0.0.1")
        ftp_times = hyperfine(work, "ftp", f"sh -c 'rm -rf {ftp_root}/www; mkdir {ftp_root}/www'",
                              [f"{tool} {ftp_settings} {zip_path}", lftp])
    finally:
        for server in (ftp, relay, ssh, standin):
            if server:
                server.stop()
        account.remove()
        shutil.rmtree(work, ignore_errors=True)

    print(f"\n{size / 1e6:.1f} MB in 5,000 files; SFTP requests: ours {ours_requests} "
          f"({ours_requests / 5000:.2f} a file), sftp -b {peer_requests} "
          f"({peer_requests / 5000:.2f} a file), ratio {ours_requests / peer_requests:.2f}")
    for link, (ours, whole, peer) in (("loopback", loopback),
                                      (f"relay at {RELAY_RATE / 1e6:.0f} MB/s", relayed)):
        print(f"SFTP, {link}: sftp -b {peer:.2f} s ({size / peer / 1e6:.0f} MB/s); "
              f"upload_archive {ours:.2f} s, ratio {ours / peer:.2f}; "
              f"brivolt generate --upload {whole:.2f} s, ratio {whole / peer:.2f}")
        print(f"  a request: upload_archive {ours / ours_requests * 1e6:.0f} us, "
              f"sftp -b {peer / peer_requests * 1e6:.0f} us")
    ours, peer = ftp_times
    print(f"FTP: brivolt {ours:.2f} s ({size / ours / 1e6:.0f} MB/s), lftp mirror -R {peer:.2f} s "
          f"({size / peer / 1e6:.0f} MB/s): ratio {ours / peer:.2f}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
