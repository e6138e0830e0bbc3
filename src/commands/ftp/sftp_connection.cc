#include "commands/ftp/sftp_connection.h"

#include "commands/ftp/deployment.h"
#include "config/store.h"
#include "platform/path.h"
#include "platform/ssh/host_check.h"

namespace ftp {
namespace {

// The known-hosts store lives beside the configuration file.
Result<std::string> known_hosts_path() {
  config::StoreResult<std::string> store = config::store_path();
  if (!store.ok()) {
    return step_error("SSH handshake failed: cannot locate the known-hosts store: " +
                      store.error().text());
  }
  return path::join(path::parent(store.value()), "known_hosts");
}

Result<std::unique_ptr<ssh::Session>> new_session(const ssh::Library& library) {
  Fallible<ssh::Session> session = ssh::Session::create(library);
  if (!session.ok()) return step_error("SSH session error: " + session.error().text);
  return std::make_unique<ssh::Session>(std::move(session).value());
}

Status secure_login(ssh::Session& session, const tcp::Socket& socket, const Login& login) {
  Result<std::string> store = known_hosts_path();
  if (!store.ok()) return store.error();
  Fallible<> shaken =
      ssh::verified_handshake(session, socket.fd(), {login.host, login.port, *store});
  if (!shaken.ok()) return step_error("SSH handshake failed: " + shaken.error().text);
  Fallible<> in = session.authenticate(login.user, login.password);
  if (!in.ok()) return step_error("SFTP authentication failed: " + in.error().text);
  if (!session.authenticated()) return step_error("SFTP authentication failed");
  return {};
}

}  // namespace

SftpConnection::SftpConnection(std::unique_ptr<ssh::Library> library, tcp::Socket socket,
                               std::unique_ptr<ssh::Session> session,
                               std::unique_ptr<ssh::Sftp> sftp)
    : library_(std::move(library)),
      socket_(std::move(socket)),
      session_(std::move(session)),
      sftp_(std::move(sftp)) {}

Result<SftpConnection> connect_sftp(const FtpSettings& settings) {
  Result<Login> login = login_fields(settings);
  if (!login.ok()) return login.error();
  Fallible<tcp::Socket> socket = tcp::connect(login->host, login->port);
  if (!socket.ok()) return step_error("SSH connection failed: " + socket.error().text);
  Fallible<std::unique_ptr<ssh::Library>> library = ssh::Library::load();
  if (!library.ok()) return step_error("SSH session error: " + library.error().text);
  Result<std::unique_ptr<ssh::Session>> session = new_session(*library.value());
  if (!session.ok()) return session.error();
  BRIVOLT_TRY(secure_login(*session.value(), socket.value(), login.value()));
  Fallible<ssh::Sftp> sftp = ssh::Sftp::start(*session.value());
  if (!sftp.ok()) return step_error("SFTP channel error: " + sftp.error().text);
  return SftpConnection(std::move(library).value(), std::move(socket).value(),
                        std::move(session).value(),
                        std::make_unique<ssh::Sftp>(std::move(sftp).value()));
}

}  // namespace ftp
