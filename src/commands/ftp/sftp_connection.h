#pragma once

#include <memory>

#include "api/models/models.h"
#include "error/result.h"
#include "platform/ssh/library.h"
#include "platform/ssh/session.h"
#include "platform/ssh/sftp.h"
#include "platform/tcp.h"

namespace ftp {

// An open SFTP channel over a session that has checked the server's host key and logged
// in. Everything is closed when it is dropped.
class SftpConnection {
 public:
  SftpConnection(std::unique_ptr<ssh::Library> library, tcp::Socket socket,
                 std::unique_ptr<ssh::Session> session, std::unique_ptr<ssh::Sftp> sftp);
  SftpConnection(SftpConnection&&) = default;

  ssh::Sftp& sftp() { return *sftp_; }

 private:
  // Dropped from the last up: the channel, the session, the socket, then the library.
  std::unique_ptr<ssh::Library> library_;
  tcp::Socket socket_;
  std::unique_ptr<ssh::Session> session_;
  std::unique_ptr<ssh::Sftp> sftp_;
};

// The connection steps: host, port (22 by default), user name and password from the
// settings, the TCP connection, the SSH session and handshake, the host-key check against
// the known-hosts store beside the configuration, the password login and the SFTP channel.
// Each failure is CliError::Ftp with the text of its step.
Result<SftpConnection> connect_sftp(const FtpSettings& settings);

}  // namespace ftp
