#include "commands/ftp/ftp_connection.h"

#include "commands/ftp/deployment.h"

namespace ftp {

// Data connections are always passive, whatever `ftp_passive` says: the client starts in
// passive mode and has no other.
Result<ftpc::Client> connect_ftp(const Login& login) {
  Fallible<ftpc::Client> client = ftpc::Client::connect(login.host, login.port);
  if (!client.ok()) return step_error("FTP connection failed: " + client.error().text);
  Fallible<> in = client->login(login.user, login.password);
  if (!in.ok()) return step_error("FTP login failed: " + in.error().text);
  // Without it a server whose default is ASCII would rewrite the line ends of every file.
  Fallible<> binary = client->use_binary();
  if (!binary.ok()) return step_error("Cannot select binary transfer mode: " + binary.error().text);
  return std::move(client).value();
}

}  // namespace ftp
