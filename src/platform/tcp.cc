#include "platform/tcp.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/os_error.h"

namespace tcp {
namespace {

using Clock = std::chrono::steady_clock;

std::string seconds(int wait_ms) {
  return std::to_string(wait_ms / 1000) + " seconds";
}

// Waits until `fd` is ready for `events`; false on a timeout, with errno set otherwise.
Outcome<bool> wait_for(int fd, short events, int wait_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return Failure{os_error_text(errno)};
  }
}

void tune(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Outcome<Socket> connect_address(const sockaddr* address, socklen_t length, int wait_ms) {
  Socket s(::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s.is_open()) return Failure{os_error_text(errno)};
  if (::connect(s.fd(), address, length) != 0) {
    if (errno != EINPROGRESS) return Failure{os_error_text(errno)};
    Outcome<bool> ready = wait_for(s.fd(), POLLOUT, wait_ms);
    if (!ready.ok()) return Failure{ready.failure()};
    if (!ready.value()) return Failure{"connection timed out after " + seconds(wait_ms)};
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (error != 0) return Failure{os_error_text(error)};
  }
  tune(s.fd());
  return s;
}

std::string lookup_text(int code) {
  if (code == EAI_SYSTEM) return os_error_text(errno);
  return std::string("failed to look up address information: ") + gai_strerror(code);
}

}  // namespace

Socket::Socket(Socket&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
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
  fd_ = -1;
}

Outcome<Socket> connect(const std::string& host, std::uint16_t port, int wait_ms) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (code != 0) return Failure{lookup_text(code)};
  Outcome<Socket> last = Failure{"no address to connect to"};
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    last = connect_address(a->ai_addr, a->ai_addrlen, wait_ms);
    if (last.ok()) break;
  }
  freeaddrinfo(found);
  return last;
}

Outcome<Socket> connect_to_peer(const Socket& other, std::uint16_t port, int wait_ms) {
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
  return connect_address(reinterpret_cast<sockaddr*>(&peer), length, wait_ms);
}

Outcome<> send_all(const Socket& socket, std::string_view data, int wait_ms) {
  while (!data.empty()) {
    ssize_t n = ::send(socket.fd(), data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Failure{os_error_text(errno)};
    Outcome<bool> ready = wait_for(socket.fd(), POLLOUT, wait_ms);
    if (!ready.ok()) return Failure{ready.failure()};
    if (!ready.value()) return Failure{"the server took no data for " + seconds(wait_ms)};
  }
  return {};
}

Outcome<std::size_t> receive(const Socket& socket, char* out, std::size_t size, int wait_ms) {
  for (;;) {
    ssize_t n = ::recv(socket.fd(), out, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure{os_error_text(errno)};
    Outcome<bool> ready = wait_for(socket.fd(), POLLIN, wait_ms);
    if (!ready.ok()) return Failure{ready.failure()};
    if (!ready.value()) return Failure{"no reply from the server within " + seconds(wait_ms)};
  }
}

}  // namespace tcp
