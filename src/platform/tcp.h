#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/outcome.h"

// TCP connections whose every wait has a time limit, so that a server that accepts and then
// stays silent cannot hold the program. Sockets are non-blocking with Nagle's delay off:
// the FTP and SSH exchanges are small requests that each wait for their answer.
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

// Resolves `host` and tries each of its addresses in turn until one connects; each try waits
// at most `wait_ms`. The failure is the system's text for the last address tried.
Outcome<Socket> connect(const std::string& host, std::uint16_t port, int wait_ms = kWaitMs);

// Connects to the address at the other end of `other`, at `port`.
Outcome<Socket> connect_to_peer(const Socket& other, std::uint16_t port, int wait_ms = kWaitMs);

// Sends all of `data`, waiting at most `wait_ms` whenever the socket has no room.
Outcome<> send_all(const Socket& socket, std::string_view data, int wait_ms = kWaitMs);

// Receives up to `size` bytes, waiting at most `wait_ms` for the first of them; 0 when the
// peer has closed the connection.
Outcome<std::size_t> receive(const Socket& socket, char* out, std::size_t size,
                             int wait_ms = kWaitMs);

}  // namespace tcp
