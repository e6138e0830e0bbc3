#include "commands/ftp/ftp_connection.h"

#include "commands/ftp/deployment.h"

namespace ftp {

Result<FtpLogin> ftp_login_fields(const FtpSettings& s) {
  if (!s.ftp_host) return step_error("FTP host not configured");
  if (!s.ftp_username) return step_error("FTP username not configured");
  if (!s.ftp_password) return step_error("FTP password not configured");
  return FtpLogin{*s.ftp_host, s.ftp_port.value_or(21), *s.ftp_username, *s.ftp_password};
}

// Data connections are always passive, whatever `ftp_passive` says: the client starts in
// passive mode and has no other.
Result<ftpc::Client> connect_ftp(const FtpLogin& login) {
  Outcome<ftpc::Client> client = ftpc::Client::connect(login.host, login.port);
  if (!client.ok()) return step_error("FTP connection failed: " + client.failure());
  Outcome<> in = client->login(login.user, login.password);
  if (!in.ok()) return step_error("FTP login failed: " + in.failure());
  // Without it a server whose default is ASCII would rewrite the line ends of every file.
  Outcome<> binary = client->use_binary();
  if (!binary.ok()) return step_error("Cannot select binary transfer mode: " + binary.failure());
  return std::move(client).value();
}

}  // namespace ftp
