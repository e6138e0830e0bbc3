"""A TCP relay on 127.0.0.1 that makes loopback behave like an ordinary network link in the
client-to-server direction: the stream is passed on in segments of about 1,400 bytes
(TCP_MAXSEG), paced to a few MB/s, into a small receive buffer, so that a client's sends
fill its socket and come back partly done. The other direction is passed on as it comes.

    with Relay(server_port) as relay:
        connect to ("127.0.0.1", relay.port)

Every connection accepted gets its own connection to the server; `stop` (or leaving the
`with`) closes them all and joins every thread it started."""
import socket
import threading
import time

SEGMENT = 1400


class Relay:
    def __init__(self, target_port, rate=3_000_000, segment=SEGMENT, receive_buffer=16384):
        self.target_port = target_port
        self.rate = rate
        self.segment = segment
        self.receive_buffer = receive_buffer
        self.port = None
        self.connections = 0
        self._sockets = []
        self._threads = []
        self._lock = threading.Lock()
        self._stopping = False
        self._listener = None

    def start(self):
        listener = socket.socket()
        # Set before listen(), so that accepted connections start with the small window.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self.receive_buffer)
        listener.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, self.segment)
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        self._listener = listener
        self.port = listener.getsockname()[1]
        self._spawn(self._accept)
        return self

    def stop(self):
        with self._lock:
            self._stopping = True
        self._listener.shutdown(socket.SHUT_RDWR)  # wakes the thread blocked in accept
        self._threads[0].join(timeout=10)
        # No thread starts any more: the accepting one has ended.
        for s in self._sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)  # wakes the pumps blocked in recv or send
            except OSError:
                pass
        for t in self._threads:
            t.join(timeout=10)
            assert not t.is_alive(), "relay thread did not stop"
        for s in [self._listener, *self._sockets]:
            s.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def _spawn(self, target, *args):
        t = threading.Thread(target=target, args=args, daemon=True)
        self._threads.append(t)
        t.start()

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            server = socket.socket()
            server.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, self.segment)
            server.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            try:
                server.connect(("127.0.0.1", self.target_port))
            except OSError:
                client.close()
                server.close()
                continue
            with self._lock:
                if self._stopping:
                    client.close()
                    server.close()
                    return
                self._sockets += [client, server]
                self.connections += 1
                self._spawn(self._pump, client, server, True)
                self._spawn(self._pump, server, client, False)

    def _pump(self, source, sink, paced):
        chunk = self.segment if paced else 65536
        due = time.monotonic()
        try:
            while True:
                data = source.recv(chunk)
                if not data:
                    break
                sink.sendall(data)
                if paced:
                    due = max(due, time.monotonic() - 0.01) + len(data) / self.rate
                    ahead = due - time.monotonic()
                    if ahead > 0.001:
                        time.sleep(ahead)
        except OSError:
            pass
        try:
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass
