#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/ftp/reply.h"
#include "platform/tcp.h"

// A client for plain FTP: one control connection, and a passive data connection for each
// file stored. Connecting, the greeting and each command with its reply have 30 seconds
// each; a file's data goes on as long as the server keeps taking it. Failures read "Connection
// error: {}" for the transport and "Invalid response: [code] {reply}" for a reply other than the
// one expected.
namespace ftpc {

class Client {
 public:
  // Connects and reads the greeting, which must be 220 (a 120 "ready soon" may come first).
  static Fallible<Client> connect(const std::string& host, std::uint16_t port);

  // USER, and PASS when the server asks for it (331); the login ends with 230.
  Fallible<> login(const std::string& user, const std::string& password);
  // TYPE I: files are sent byte for byte, whatever the server's default type.
  Fallible<> use_binary();
  Fallible<> cwd(const std::string& path);
  Fallible<> mkd(const std::string& path);
  // The working directory, as the server names it.
  Fallible<std::string> pwd();
  // STOR over a passive data connection to the server's own address.
  Fallible<> store(const std::string& path, std::string_view data);
  // QUIT, whatever the server answers.
  void quit();

 private:
  explicit Client(tcp::Socket control) : control_(std::move(control)) {}
  // The next reply, whole by the deadline, however many lines it has.
  Fallible<Reply> read_reply(const Deadline& deadline);
  Fallible<Reply> command(std::string_view verb, std::string_view argument = {});
  Fallible<Reply> expect(std::string_view verb, std::string_view argument,
                         std::initializer_list<int> codes);
  Fallible<Reply> awaited(Fallible<Reply> reply, std::initializer_list<int> codes);
  Fallible<tcp::Socket> open_passive();

  tcp::Socket control_;
  ReplyReader replies_;
};

}  // namespace ftpc
