#!/usr/bin/python3
"""The upload benchmark's inputs, from the archive of the generate benchmark
(generated_archive.py: 5,000 files in 60 folders, 117 MB unpacked):

    upload_tree.py OUT_DIR

writes OUT_DIR/site.zip, the same files unpacked below OUT_DIR/tree/, and OUT_DIR/sftp.batch,
an `sftp -b` batch that makes the same folders below /www, from the top down, and puts every
file where the upload puts it."""
import os
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main(out):
    archive = os.path.join(out, "site.zip")
    subprocess.run([sys.executable, os.path.join(HERE, "generated_archive.py"), archive],
                   check=True)
    tree = os.path.join(out, "tree")
    with zipfile.ZipFile(archive) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
        z.extractall(tree)
    folders = {}
    for name in names:
        parts = name.split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            folders["/".join(parts[:depth])] = None
    with open(os.path.join(out, "sftp.batch"), "w") as batch:
        for folder in ["/www"] + [f"/www/{f}" for f in folders]:
            batch.write(f"-mkdir {folder}\n")
        for name in names:
            batch.write(f"put {os.path.join(tree, name)} /www/{name}\n")


if __name__ == "__main__":
    main(sys.argv[1])
