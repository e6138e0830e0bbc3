#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/deadline.h"
#include "platform/failure.h"

// TCP connections whose every wait has a time limit, so that a server that accepts and then
// stays silent cannot hold the program. Sockets are non-blocking with Nagle's delay off:
// the FTP and SSH exchanges are small requests that each wait for their answer.
//
// A step (connecting, a reply) has one deadline for all its waits; a stream of data has a
// limit per wait instead, so that a long transfer goes on for as long as it keeps moving.
namespace tcp {

inline constexpr int kWaitMs = 30000;

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close();

 private:
  int fd_ = -1;
};

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT); false once the deadline has
// passed first.
Fallible<bool> wait_ready(int fd, short events, const Deadline& deadline);

// Resolves `host` and tries each of its addresses in turn until one connects, all by the one
// deadline. The failure is the system's text for the last address tried.
Fallible<Socket> connect(const std::string& host, std::uint16_t port,
                         const Deadline& deadline = Deadline(kWaitMs));

// Connects to the address at the other end of `other`, at `port`.
Fallible<Socket> connect_to_peer(const Socket& other, std::uint16_t port,
                                 const Deadline& deadline = Deadline(kWaitMs));

// Sends all of `data` by the deadline.
Fallible<> send_all(const Socket& socket, std::string_view data, const Deadline& deadline);

// Sends all of `data`, however long that takes, as long as the peer takes some of it within
// `wait_ms` of each time the socket had no room.
Fallible<> stream_all(const Socket& socket, std::string_view data, int wait_ms = kWaitMs);

// Receives up to `size` bytes, waiting for the first of them until the deadline; 0 when the
// peer has closed the connection.
Fallible<std::size_t> receive(const Socket& socket, char* out, std::size_t size,
                              const Deadline& deadline);

}  // namespace tcp
