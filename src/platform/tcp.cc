#include "platform/tcp.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"

namespace tcp {
namespace {

void tune(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Fallible<Socket> connect_address(const sockaddr* address, socklen_t length,
                                 const Deadline& deadline) {
  Socket s(::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s.is_open()) return Failure{os_error_text(errno)};
  if (::connect(s.fd(), address, length) != 0) {
    if (errno != EINPROGRESS) return Failure{os_error_text(errno)};
    Fallible<bool> ready = wait_ready(s.fd(), POLLOUT, deadline);
    if (!ready.ok()) return std::move(ready).take_error();
    if (!ready.value()) return Failure{"connection timed out after " + deadline.limit_text()};
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (error != 0) return Failure{os_error_text(error)};
  }
  tune(s.fd());
  return s;
}

std::string lookup_text(int code) {
  // For EAI_SYSTEM the reason is in errno, so nothing may overwrite it between getaddrinfo and
  // here.
  if (code == EAI_SYSTEM) return os_error_text(errno);
  return std::string("failed to look up address information: ") + gai_strerror(code);
}

// Sends what the socket takes of the front of `data` and drops it from there, waiting for
// room until the deadline when it takes nothing.
Fallible<> send_some(const Socket& socket, std::string_view& data, const Deadline& deadline) {
  for (;;) {
    ssize_t n = ::send(socket.fd(), data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      return {};
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Failure{os_error_text(errno)};
    Fallible<bool> ready = wait_ready(socket.fd(), POLLOUT, deadline);
    if (!ready.ok()) return std::move(ready).take_error();
    if (!ready.value()) return Failure{"the server took no data for " + deadline.limit_text()};
  }
}

}  // namespace

Fallible<bool> wait_ready(int fd, short events, const Deadline& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, deadline.remaining_ms());
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return Failure{os_error_text(errno)};
  }
}

Socket::Socket(Socket&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak; the self-check keeps a
    // self-move from closing the live one.
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Socket::~Socket() {
  close();
}

void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a repeated close, or the destructor after it, do nothing.
  fd_ = -1;
}

Fallible<Socket> connect(const std::string& host, std::uint16_t port, const Deadline& deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (code != 0) return Failure{lookup_text(code)};
  Fallible<Socket> last = Failure{"no address to connect to"};
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    last = connect_address(a->ai_addr, a->ai_addrlen, deadline);
    if (last.ok()) break;
  }
  freeaddrinfo(found);
  return last;
}

Fallible<Socket> connect_to_peer(const Socket& other, std::uint16_t port,
                                 const Deadline& deadline) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(other.fd(), reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    return Failure{os_error_text(errno)};
  }
  if (peer.ss_family == AF_INET) {
    reinterpret_cast<sockaddr_in*>(&peer)->sin_port = htons(port);
  } else if (peer.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port = htons(port);
  } else {
    return Failure{"the connection has no network address"};
  }
  return connect_address(reinterpret_cast<sockaddr*>(&peer), length, deadline);
}

Fallible<> send_all(const Socket& socket, std::string_view data, const Deadline& deadline) {
  while (!data.empty()) BRIVOLT_TRY(send_some(socket, data, deadline));
  return {};
}

Fallible<> stream_all(const Socket& socket, std::string_view data, int wait_ms) {
  while (!data.empty()) BRIVOLT_TRY(send_some(socket, data, Deadline(wait_ms)));
  return {};
}

Fallible<std::size_t> receive(const Socket& socket, char* out, std::size_t size,
                              const Deadline& deadline) {
  for (;;) {
    ssize_t n = ::recv(socket.fd(), out, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure{os_error_text(errno)};
    Fallible<bool> ready = wait_ready(socket.fd(), POLLIN, deadline);
    if (!ready.ok()) return std::move(ready).take_error();
    if (!ready.value()) {
      return Failure{"no reply from the server within " + deadline.limit_text()};
    }
  }
}

}  // namespace tcp
