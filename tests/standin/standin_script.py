"""Scripted replies that tests queue, and the record of the requests received."""
import json
import threading


class Headers:
    """Request headers as received: case-insensitive lookups, and the pairs in order."""

    def __init__(self, pairs):
        self.pairs = list(pairs)

    def get(self, name, default=None):
        values = self.get_all(name)
        return values[0] if values else default

    def get_all(self, name):
        return [v for k, v in self.pairs if k.lower() == name.lower()]

    def __getitem__(self, name):
        values = self.get_all(name)
        if not values:
            raise KeyError(name)
        return values[0]

    def __contains__(self, name):
        return bool(self.get_all(name))

    def items(self):
        return list(self.pairs)

    def __repr__(self):
        return f"Headers({self.pairs!r})"


class Request:
    """One request as it arrived.

    method, target (as on the request line), path (without the query), query (raw text after
    "?", "" when none), headers (`Headers`), body (bytes), connection (a number per TCP
    connection, the same for requests sent on one kept-alive connection).
    """

    def __init__(self, method, target, headers, body, connection):
        self.method = method
        self.target = target
        self.path, _, self.query = target.partition("?")
        self.headers = headers
        self.body = body
        self.connection = connection

    def json(self):
        return json.loads(self.body.decode("utf-8"))

    def __repr__(self):
        return f"<Request {self.method} {self.target} body={self.body[:80]!r}>"


class Script:
    """A reply given instead of the built-in one to the next `times` matching requests."""

    def __init__(self, method, path, status=200, headers=None, body=b"", times=1, delay=0,
                 drop=False, reason=None):
        self.method = method.upper()
        self.path = path
        self.status = status
        self.reason = reason
        self.headers = list(headers.items() if isinstance(headers, dict) else headers or [])
        self.body = _encode(body)
        # JSON unless the script names its own type; a value of None sends no such header.
        if not self.has_header("Content-Type"):
            self.headers.append(("Content-Type", "application/json"))
        if times is not None and times < 1:
            raise ValueError("times must be at least 1, or None for every request")
        self.remaining = times  # None: every matching request until cleared
        self.delay = delay
        self.drop = drop
        self.used = 0

    def has_header(self, name):
        return any(k.lower() == name.lower() for k, _ in self.headers)

    def matches(self, method, request, route):
        if self.method not in ("*", method):
            return False
        if "?" in self.path:
            query = "?" + request.query
            return self.path in (request.target, (route or "") + query)
        return self.path in ("*", request.path, route)


def _encode(body):
    if isinstance(body, (bytes, bytearray)):
        return bytes(body)
    if isinstance(body, str):
        return body.encode("utf-8")
    return json.dumps(body, ensure_ascii=False).encode("utf-8")


class Recorder:
    """The queue of scripts and the log of requests, shared by the server's threads."""

    def __init__(self):
        self._lock = threading.Lock()
        self._scripts = []
        self._requests = []

    def add_script(self, script):
        with self._lock:
            self._scripts.append(script)
        return script

    def take_script(self, method, request, route):
        """The first queued script that matches, counting it as used once."""
        with self._lock:
            for script in self._scripts:
                if script.matches(method, request, route):
                    script.used += 1
                    if script.remaining is not None:
                        script.remaining -= 1
                        if script.remaining <= 0:
                            self._scripts.remove(script)
                    return script
        return None

    def record(self, request):
        with self._lock:
            self._requests.append(request)

    def requests(self):
        with self._lock:
            return list(self._requests)

    def clear_requests(self):
        with self._lock:
            self._requests.clear()

    def clear_scripts(self):
        with self._lock:
            self._scripts.clear()
