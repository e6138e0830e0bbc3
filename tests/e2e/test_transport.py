"""The HTTP client under `brivolt auth whoami`: proxies from the environment, peers that do
not speak HTTP, service addresses that cannot be sent, and loading libcurl only when a
request follows. Every server here is a raw socket on 127.0.0.1."""
import json
import os
import socket
import threading

import pytest

from helpers_client import standin, write_config  # noqa: F401

TOKEN = "tok-123"
PROXIED_USER = {"id": 7, "name": "Via Proxy", "email": "p@proxy.test"}


class RawServer:
    """Accepts connections on 127.0.0.1; on each one sends `greeting` (if any), reads the
    request head, records it, sends `reply` (if any) and closes."""

    def __init__(self, reply=b"", greeting=b""):
        self.reply, self.greeting = reply, greeting
        self.heads = []
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                conn.settimeout(10)
                if self.greeting:
                    conn.sendall(self.greeting)
                self.heads.append(self._read_head(conn))
                if self.reply:
                    conn.sendall(self.reply)

    @staticmethod
    def _read_head(conn):
        data = b""
        while b"\r\n\r\n" not in data:
            try:
                chunk = conn.recv(4096)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
        return data.decode("latin-1")

    def request_lines(self):
        return [head.split("\r\n", 1)[0] for head in self.heads]

    def close(self):
        # shutdown() wakes the accept() that close() alone would leave waiting.
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()
        self.thread.join(5)
        assert not self.thread.is_alive()


def http_reply(body):
    data = json.dumps(body).encode()
    return (b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
            b"Content-Length: %d\r\n\r\n" % len(data) + data)


@pytest.fixture
def proxy():
    server = RawServer(reply=http_reply({"success": True, "user": PROXIED_USER}))
    yield server
    server.close()


def whoami(cli, api_url, env=None):
    write_config(cli, api_url, token=TOKEN)
    return cli.run("auth", "whoami", env={"NO_COLOR": "1", **(env or {})})


# --- proxies -------------------------------------------------------------------------------

P, DEAD = "{proxy}", "{dead}"  # placeholders: the proxy, and a port where nothing listens

# (environment, whether the request goes through the proxy)
PROXY_CASES = [
    ({"HTTP_PROXY": P}, True),
    ({"http_proxy": P}, True),
    ({"ALL_PROXY": P}, True),
    ({"all_proxy": P}, True),
    ({"http_proxy": P, "HTTP_PROXY": DEAD}, True),
    ({"http_proxy": DEAD, "HTTP_PROXY": P}, False),
    ({"HTTP_PROXY": P, "REQUEST_METHOD": "GET"}, False),
    ({"http_proxy": P, "REQUEST_METHOD": "GET"}, True),
    ({"HTTP_PROXY": P, "NO_PROXY": "127.0.0.1"}, False),
    ({"HTTP_PROXY": P, "no_proxy": "127.0.0.1"}, False),
    ({"ALL_PROXY": P, "no_proxy": "127.0.0.1"}, False),
    ({"HTTP_PROXY": P, "no_proxy": "", "NO_PROXY": "127.0.0.1"}, True),
    ({"HTTPS_PROXY": P, "https_proxy": P}, False),
]


@pytest.mark.parametrize("env,proxied", PROXY_CASES,
                         ids=[",".join(f"{k}={v}" for k, v in e.items()) for e, _ in PROXY_CASES])
def test_http_proxy_from_the_environment(cli, proxy, env, proxied, closed_port):
    dead = f"http://127.0.0.1:{closed_port()}"
    filled = {k: v.replace(P, f"http://127.0.0.1:{proxy.port}").replace(DEAD, dead)
              for k, v in env.items()}
    api_url = f"http://127.0.0.1:{closed_port()}/cli"
    r = whoami(cli, api_url, env=filled)
    if proxied:
        assert r.status == 0, r
        assert "Name:  Via Proxy" in r.out
        assert proxy.request_lines() == [f"GET {api_url}/auth/whoami HTTP/1.1"]
        assert f"Authorization: Bearer {TOKEN}\r\n" in proxy.heads[0]
    else:
        assert r.status == 1, r
        assert r.err == ("\nError: HTTP request failed: error sending request for url "
                         f"({api_url}/auth/whoami)\n")
        assert proxy.heads == []


def test_https_proxy_is_asked_to_tunnel(cli, proxy, closed_port):
    port = closed_port()
    r = whoami(cli, f"https://127.0.0.1:{port}/cli",
               env={"https_proxy": f"http://127.0.0.1:{proxy.port}"})
    assert r.status == 1, r
    assert r.err.startswith("\nError: HTTP request failed: error sending request for url (https:")
    assert proxy.request_lines() == [f"CONNECT 127.0.0.1:{port} HTTP/1.1"]


# --- peers that do not answer in HTTP ------------------------------------------------------

@pytest.mark.parametrize("greeting,reply", [
    (b"SSH-2.0-OpenSSH_9.2\r\n", b""),
    (b"", b"SSH-2.0-OpenSSH_9.2\r\n"),
    (b"", b"220 ftp.example ready\r\n"),
])
def test_a_reply_that_is_not_http_is_a_send_error(cli, greeting, reply):
    server = RawServer(reply=reply, greeting=greeting)
    try:
        api_url = f"http://127.0.0.1:{server.port}/cli"
        r = whoami(cli, api_url)
    finally:
        server.close()
    assert r.status == 1, r
    assert r.err == ("\nError: HTTP request failed: error sending request for url "
                     f"({api_url}/auth/whoami)\n")


def test_a_redirect_to_a_peer_that_is_not_http_is_a_send_error_there(cli, standin):
    server = RawServer(greeting=b"SSH-2.0-OpenSSH_9.2\r\n")
    try:
        there = f"http://127.0.0.1:{server.port}/elsewhere"
        standin.script("GET", "/auth/whoami", status=302, headers={"Location": there})
        r = whoami(cli, standin.url)
    finally:
        server.close()
    assert r.err == f"\nError: HTTP request failed: error sending request for url ({there})\n"


# --- addresses that cannot be sent ---------------------------------------------------------

# TOML escapes in the stored api_url, each a control character inside the address.
@pytest.mark.parametrize("escape", ["\\u0000", "\\u0001", "\\t", "\\r\\n", "\\u001b", "\\u007f"])
@pytest.mark.parametrize("where", ["/cli{}", "/c{}li", "{}/cli"])
def test_control_character_in_the_address_is_a_builder_error(cli, standin, escape, where):
    api_url = standin.url.removesuffix("/cli") + where.format(escape)
    os.makedirs(os.path.dirname(cli.config_file), exist_ok=True)
    with open(cli.config_file, "w") as f:
        f.write(f'api_url = "{api_url}"\naccess_token = "{standin.token}"\n')
    r = cli.run("auth", "whoami", env={"NO_COLOR": "1"})
    assert (r.status, r.err) == (1, "\nError: HTTP request failed: builder error\n"), r
    assert standin.requests == []


# --- large replies -------------------------------------------------------------------------

# Past what is reserved on a declared length (64 MiB), so that the buffer has to grow.
LARGE_BODY = b"".join(b"%09d\n" % i for i in range((65 << 20) // 10 + 7))


@pytest.mark.parametrize("declared", [True, False])
def test_a_large_reply_arrives_whole_with_or_without_its_length(cli, declared):
    length = b"Content-Length: %d\r\n" % len(LARGE_BODY) if declared else b""
    server = RawServer(reply=b"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n"
                             b"Connection: close\r\n" + length + b"\r\n" + LARGE_BODY)
    try:
        r = whoami(cli, f"http://127.0.0.1:{server.port}/cli")
    finally:
        server.close()
    assert r.status == 1, r
    assert r.err_bytes == b"\nError: API error: HTTP 500 Internal Server Error: " + LARGE_BODY + b"\n"
