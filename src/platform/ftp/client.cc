#include "platform/ftp/client.h"

#include <algorithm>

namespace ftpc {
namespace {

constexpr int kQuitWaitMs = 5000;

Failure connection_error(const std::string& text) {
  return Failure{"Connection error: " + text};
}

Failure invalid(const Reply& reply) {
  // The reply text still begins with its code, so a refused login reads "Invalid response: [530]
  // 530 Login incorrect."
  return Failure{"Invalid response: [" + std::to_string(reply.code) + "] " + reply.text};
}

// A line break in an argument would let a name smuggle in a command of its own.
bool sendable(std::string_view argument) {
  // The explicit length 3 keeps the NUL in the set; a view made from the bare literal would end
  // before it.
  return argument.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

Fallible<Client> Client::connect(const std::string& host, std::uint16_t port) {
  Fallible<tcp::Socket> socket = tcp::connect(host, port);
  if (!socket.ok()) return connection_error(socket.error().text);
  Client client(std::move(socket).value());
  // One deadline for the whole greeting, a "ready soon" included.
  Deadline deadline(tcp::kWaitMs);
  Fallible<Reply> greeting = client.read_reply(deadline);
  if (greeting.ok() && greeting->code == 120) greeting = client.read_reply(deadline);
  if (!greeting.ok()) return std::move(greeting).take_error();
  if (greeting->code != 220) return invalid(greeting.value());
  return client;
}

Fallible<Reply> Client::read_reply(const Deadline& deadline) {
  char chunk[4096];
  for (;;) {
    Fallible<std::optional<Reply>> next = replies_.next();
    if (!next.ok()) return std::move(next).take_error();
    if (next.value()) return std::move(*next.value());
    Fallible<std::size_t> got = tcp::receive(control_, chunk, sizeof chunk, deadline);
    if (!got.ok()) return connection_error(got.error().text);
    if (got.value() == 0) return connection_error("the server closed the connection");
    replies_.feed(std::string_view(chunk, got.value()));
  }
}

Fallible<Reply> Client::command(std::string_view verb, std::string_view argument) {
  if (!sendable(argument)) {
    return Failure{"Invalid argument: an FTP command cannot carry a line break"};
  }
  std::string line(verb);
  if (!argument.empty()) line.append(" ").append(argument);
  line += "\r\n";
  Deadline deadline(tcp::kWaitMs);
  Fallible<> sent = tcp::send_all(control_, line, deadline);
  if (!sent.ok()) return connection_error(sent.error().text);
  return read_reply(deadline);
}

Fallible<Reply> Client::awaited(Fallible<Reply> reply, std::initializer_list<int> codes) {
  if (!reply.ok()) return reply;
  if (std::find(codes.begin(), codes.end(), reply->code) == codes.end()) return invalid(*reply);
  return reply;
}

Fallible<Reply> Client::expect(std::string_view verb, std::string_view argument,
                               std::initializer_list<int> codes) {
  return awaited(command(verb, argument), codes);
}

Fallible<> Client::login(const std::string& user, const std::string& password) {
  Fallible<Reply> reply = expect("USER", user, {230, 331});
  if (!reply.ok()) return std::move(reply).take_error();
  if (reply->code == 230) return {};
  BRIVOLT_TRY(expect("PASS", password, {230}));
  return {};
}

Fallible<> Client::use_binary() {
  BRIVOLT_TRY(expect("TYPE", "I", {200}));
  return {};
}

Fallible<> Client::cwd(const std::string& path) {
  BRIVOLT_TRY(expect("CWD", path, {250}));
  return {};
}

Fallible<> Client::mkd(const std::string& path) {
  BRIVOLT_TRY(expect("MKD", path, {257}));
  return {};
}

Fallible<std::string> Client::pwd() {
  Fallible<Reply> reply = expect("PWD", {}, {257});
  if (!reply.ok()) return std::move(reply).take_error();
  std::optional<std::string> path = quoted_path(reply->text);
  if (!path) return invalid(*reply);
  return *path;
}

// The data connection goes to the address of the control connection, whatever address the
// reply names: a server must not steer the client to another host.
Fallible<tcp::Socket> Client::open_passive() {
  Fallible<Reply> reply = expect("PASV", {}, {227});
  if (!reply.ok()) return std::move(reply).take_error();
  std::optional<std::uint16_t> port = passive_port(reply->text);
  if (!port) return invalid(*reply);
  Fallible<tcp::Socket> data = tcp::connect_to_peer(control_, *port);
  if (!data.ok()) return connection_error(data.error().text);
  return data;
}

Fallible<> Client::store(const std::string& path, std::string_view data) {
  if (!sendable(path)) return Failure{"Invalid argument: an FTP command cannot carry a line break"};
  Fallible<tcp::Socket> channel = open_passive();
  if (!channel.ok()) return std::move(channel).take_error();
  BRIVOLT_TRY(expect("STOR", path, {125, 150}));
  Fallible<> sent = tcp::stream_all(channel.value(), data);
  channel->close();
  if (!sent.ok()) return connection_error(sent.error().text);
  BRIVOLT_TRY(awaited(read_reply(Deadline(tcp::kWaitMs)), {226, 250}));
  return {};
}

void Client::quit() {
  Deadline deadline(kQuitWaitMs);
  if (tcp::send_all(control_, "QUIT\r\n", deadline).ok()) (void)read_reply(deadline);
  control_.close();
}

}  // namespace ftpc
