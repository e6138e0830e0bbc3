#!/usr/bin/python3
"""The upload of the 5,000-file archive (bench/upload_tree.py) to servers on 127.0.0.1,
against the usual command-line clients sending the same unpacked tree, in one hyperfine run
per protocol:

- SFTP to sshd (run by this script, as in the tests): `upload_archive` against
  `sftp -b` with a batch that makes the same folders and puts the same files;
- FTP to pyftpdlib: `upload_archive` against `lftp -e 'mirror -R'`.

Before every run the uploaded folder is emptied, so each run makes every folder and file.
Needs root (the SFTP account), hyperfine, lftp and the benchmark build:

    upload_bench.py BUILD_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from servers_ftp import PASSWORD, USER, FtpServer  # noqa: E402
from servers_ssh import Account, SshServer  # noqa: E402

RUNS = os.environ.get("RUNS", "10")


def hyperfine(work, name, prepare, commands):
    out = os.path.join(work, "times-" + name + ".json")
    subprocess.run(["hyperfine", "-N", "--warmup", "1", "--runs", RUNS, "--prepare", prepare,
                    "--export-json", out, *commands], check=True)
    return [r["median"] for r in json.load(open(out))["results"]]


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)
    return path


def main(build):
    tool = os.path.abspath(os.path.join(build, "upload_archive"))
    work = tempfile.mkdtemp(prefix="brivolt-upload-bench-")
    subprocess.run([sys.executable, os.path.join(HERE, "upload_tree.py"), work], check=True)
    zip_path, tree = os.path.join(work, "site.zip"), os.path.join(work, "tree")
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(tree) for f in fs)
    # The tool keeps its known-hosts store beside a configuration in this home.
    os.environ.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))

    key = os.path.join(work, "client_key")
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key], check=True)
    account = Account()
    ssh = ftp = None
    try:
        ssh = SshServer(account, work, authorized_keys=key + ".pub").start()
        www = ssh.user_folder("www")
        sftp_settings = write_json(os.path.join(work, "sftp.json"), ssh.settings())
        sftp = (f"sftp -q -b {work}/sftp.batch -i {key} -P {ssh.port} -o BatchMode=yes "
                "-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null "
                f"{account.name}@127.0.0.1")
        sftp_times = hyperfine(work, "sftp", f"find {www} -mindepth 1 -delete",
                               [f"{tool} {sftp_settings} {zip_path}", sftp])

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
        if ftp:
            ftp.stop()
        if ssh:
            ssh.stop()
        account.remove()
        shutil.rmtree(work, ignore_errors=True)

    print(f"\n{size / 1e6:.1f} MB in 5,000 files")
    for name, (ours, peer), who in (("SFTP", sftp_times, "sftp -b"),
                                    ("FTP", ftp_times, "lftp mirror -R")):
        print(f"{name}: brivolt {ours:.2f} s ({size / ours / 1e6:.0f} MB/s), {who} {peer:.2f} s "
              f"({size / peer / 1e6:.0f} MB/s): ratio {ours / peer:.2f}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
