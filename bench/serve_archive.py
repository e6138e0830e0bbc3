"""Serves an archive as the download of one generation job from the stand-in on 127.0.0.1
until it is killed: POST {api_url}/generate gives the job, GET .../generate/download/<job>
the archive (with its Content-Length). The api_url goes to the ready file.
Usage: serve_archive.py <archive.zip> <ready-file>"""
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "standin"))
from standin import StandIn  # noqa: E402

TOKEN = "bench-token-0123456789abcdef"
JOB = "gen_bench"


def main(path, ready):
    with open(path, "rb") as f:
        body = f.read()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    with StandIn(token=TOKEN) as svc:
        svc.script("POST", "/generate", times=None, body={
            "success": True, "job_id": JOB, "project": {"id": 1, "name": "bench"},
            "template": {"id": 2, "name": "bench"},
            "generation": {"files_count": 5000, "gtree_nodes": 1},
            "download_url": svc.url + "/generate/download/" + JOB})
        svc.script("GET", "/generate/download/" + JOB, body=body, times=None,
                   headers={"Content-Type": "application/zip"})
        with open(ready + ".tmp", "w") as out:
            out.write(svc.url)
        os.replace(ready + ".tmp", ready)
        stop.wait()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
