"""Serves a file as the reply to GET {api_url}/projects from the stand-in on 127.0.0.1 until
it is killed; the api_url goes to the ready file. Usage: serve_list.py <file> <ready-file>"""
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "standin"))
from standin import StandIn  # noqa: E402

TOKEN = "bench-token-0123456789abcdef"


def main(path, ready):
    with open(path, "rb") as f:
        body = f.read()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    with StandIn(token=TOKEN) as svc:
        svc.script("GET", "/projects", body=body, times=None)
        with open(ready + ".tmp", "w") as out:
            out.write(svc.url)
        os.replace(ready + ".tmp", ready)
        stop.wait()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
