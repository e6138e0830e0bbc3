#!/usr/bin/python3
"""A local stand-in of the Brivolt service, for end-to-end tests and demos.

In a test:    svc = StandIn(); svc.start(); ... svc.url, svc.token, svc.script(...) ...; svc.stop()
As a command: /usr/bin/python3 tests/standin/standin.py [--port N] [--password P] [--ready-file F]
              prints its api_url on one line and serves until it is stopped (SIGTERM or Ctrl-C).

It listens on 127.0.0.1 only. See README.md beside this file for the data and the scripting API.
"""
import argparse
import http.server
import os
import signal
import socket
import socketserver
import sys
import threading
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import standin_seed  # noqa: E402
import standin_service  # noqa: E402
from standin_script import Headers, Recorder, Request, Script  # noqa: E402

HOST = "127.0.0.1"


class StandIn:
    """The stand-in server: built-in behaviour, scripted replies, a log of requests."""

    def __init__(self, password=standin_seed.DEMO_PASSWORD, port=0, base="/cli", token=None,
                 verbose=False):
        self.email = standin_seed.DEMO_EMAIL
        self.password = password
        self.base = "/" + base.strip("/") if base.strip("/") else ""
        self.verbose = verbose
        self.service = standin_service.Service(password=password, token=token)
        self._recorder = Recorder()
        self._port = port
        self._server = None
        self._thread = None
        self._stopping = threading.Event()

    # --- life -----------------------------------------------------------------------------

    def start(self):
        self._stopping.clear()
        self._server = _Server((HOST, self._port), _Handler)
        self._server.standin = self
        self.service.public_url = self.url
        self._thread = threading.Thread(
            target=self._server.serve_forever, kwargs={"poll_interval": 0.05},
            name="standin", daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._server is None:
            return
        self._stopping.set()
        self._server.shutdown()
        self._server.server_close()
        self._server.close_connections()
        self._thread.join(timeout=5)
        self._server = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- addresses and credentials --------------------------------------------------------

    @property
    def port(self):
        return self._server.server_address[1] if self._server else self._port

    @property
    def origin(self):
        return f"http://{HOST}:{self.port}"

    @property
    def url(self):
        """The client's api_url."""
        return self.origin + self.base

    @property
    def token(self):
        """A token valid from the start, for a test that writes a signed-in configuration."""
        return self.service.token

    @property
    def expires_at(self):
        return self.service.tokens.get(self.token, (None, None))[1]

    def config_toml(self, signed_in=True):
        """The text of a client configuration pointing here, signed in as the demo user."""
        lines = [f'api_url = "{self.url}"']
        if signed_in:
            lines += [f'access_token = "{self.token}"', f'token_expires_at = "{self.expires_at}"',
                      f'user_email = "{self.email}"']
        return "\n".join(lines) + "\n"

    # --- scripting ------------------------------------------------------------------------

    def script(self, method, path, status=200, headers=None, body=b"", times=1, delay=0,
               drop=False, reason=None):
        """Answer the next `times` requests matching method and path with this reply instead.

        path: below the base ("/projects") or whole ("/cli/projects"); without a query it
        matches whatever the query, with one ("/database/list?project_id=1") only that query;
        "*" matches any path and method "*" any method. body: bytes, str, or a dict/list sent as
        JSON. headers: dict or list of pairs; Content-Type defaults to application/json (give
        None to send none) and Content-Length is computed unless given. delay: seconds to wait
        before replying. drop: close the connection without replying. times=None: until cleared.
        """
        return self._recorder.add_script(
            Script(method, path, status, headers, body, times, delay, drop, reason))

    def clear_scripts(self):
        self._recorder.clear_scripts()

    @property
    def requests(self):
        """The requests received so far, oldest first (a copy)."""
        return self._recorder.requests()

    def clear(self):
        """Forget the requests received so far."""
        self._recorder.clear_requests()

    def set_ftp_settings(self, project_id, replace=False, **settings):
        """Change a project's deployment settings (merged into the current ones by default)."""
        self.service.set_ftp_settings(project_id, settings, replace)

    def route_of(self, path):
        """The path below the base, or None when it lies outside."""
        if not self.base:
            return path
        if path == self.base or path.startswith(self.base + "/"):
            return path[len(self.base):]
        return None


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    block_on_close = False
    allow_reuse_address = True

    def __init__(self, address, handler):
        self._connections = {}  # socket -> its number
        self._connections_lock = threading.Lock()
        self._connection_count = 0
        super().__init__(address, handler)

    def server_bind(self):
        # HTTPServer would look the host name up; the address is all that is needed.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def process_request(self, request, client_address):
        with self._connections_lock:
            self._connection_count += 1
            self._connections[request] = self._connection_count
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self._connections_lock:
            self._connections.pop(request, None)
        super().shutdown_request(request)

    def connection_number(self, sock):
        with self._connections_lock:
            return self._connections.get(sock, 0)

    def close_connections(self):
        """Ends kept-alive connections so that no handler thread outlives the server."""
        with self._connections_lock:
            connections = list(self._connections)
        for sock in connections:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "brivolt-standin/1.0"

    def version_string(self):
        return self.server_version

    def handle(self):
        try:
            super().handle()
        except (ConnectionError, TimeoutError, OSError):
            pass  # the client went away; nothing to answer

    def do_GET(self):
        self._serve()

    do_POST = do_DELETE = do_PUT = do_PATCH = do_GET

    def _serve(self):
        standin = self.server.standin
        try:
            body = self._read_body()
        except ValueError:  # a length or chunk size that is not a number
            self.close_connection = True
            self._send(standin_service.fail(400, "Bad request", "Unreadable request body"))
            return
        # The target exactly as on the request line: http.server may tidy self.path.
        words = self.requestline.split()
        target = words[1] if len(words) >= 2 else self.path
        request = Request(self.command, target, Headers(self.headers.items()), body,
                          self.server.connection_number(self.connection))
        standin._recorder.record(request)
        route = standin.route_of(request.path)
        script = standin._recorder.take_script(self.command, request, route)
        if script is not None:
            self._play(script, standin)
        elif route is None:
            self._send(standin_service.fail(404, "Not found", f"No route for {request.path}"))
        else:
            self._send(self._built_in(standin, request, route))

    def _built_in(self, standin, request, route):
        try:
            return standin.service.handle(self.command, route, request.query, request.headers,
                                          request.body)
        except Exception:  # a fault of the stand-in itself: answer as a service would
            traceback.print_exc()
            return standin_service.fail(500, "Internal server error")

    def _read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            return self._read_chunked()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _read_chunked(self):
        chunks = []
        while True:
            size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
            if size == 0:
                while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                    pass  # trailers
                return b"".join(chunks)
            chunks.append(self.rfile.read(size))
            self.rfile.readline()

    def _play(self, script, standin):
        if script.delay and standin._stopping.wait(script.delay):
            script = Script("*", "*", drop=True)  # stopping: do not answer late
        if script.drop:
            self.close_connection = True
            return
        self.send_response(script.status, script.reason)
        for name, value in script.headers:
            if value is not None:
                self.send_header(name, str(value))
        if not script.has_header("Content-Length"):
            self.send_header("Content-Length", str(len(script.body)))
        self.end_headers()
        self.wfile.write(script.body)

    def _send(self, reply):
        self.send_response(reply.status)
        self.send_header("Content-Type", reply.content_type)
        for name, value in reply.headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(reply.body)))
        self.end_headers()
        self.wfile.write(reply.body)

    def log_message(self, format, *args):
        if self.server.standin.verbose:
            sys.stderr.write("standin: " + (format % args) + "\n")


def _write_ready_file(path, text):
    # Written whole then renamed, so a script polling for it never reads half a line.
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local stand-in of the Brivolt service.")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: any free)")
    parser.add_argument("--password", default=standin_seed.DEMO_PASSWORD,
                        help="password of the demo account")
    parser.add_argument("--token", help="fixed value of the pre-issued token")
    parser.add_argument("--base", default="/cli", help="base path of the operations")
    parser.add_argument("--ready-file", help="file to write the api_url to once serving")
    parser.add_argument("--verbose", action="store_true", help="log each request on stderr")
    args = parser.parse_args(argv)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    standin = StandIn(password=args.password, port=args.port, base=args.base, token=args.token,
                      verbose=args.verbose).start()
    if args.ready_file:
        _write_ready_file(args.ready_file, standin.url + "\n")
    print(standin.url, flush=True)
    while not done.wait(0.5):
        pass
    standin.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
