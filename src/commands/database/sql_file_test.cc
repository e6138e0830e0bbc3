#include "commands/database/sql_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace database {
namespace {

class SqlFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/brivolt-sql-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::string dir_;
};

// The error text of a failed read, or how much a successful one read.
std::string outcome_of(const Result<std::string>& read) {
  if (read.ok()) return "read " + std::to_string(read.value().size()) + " bytes";
  EXPECT_EQ(read.error().kind(), CliError::Kind::Io);
  return read.error().detail();
}

TEST_F(SqlFile, TakesUtf8TextByteForByte) {
  const std::string texts[] = {
      "CREATE TABLE t (id INT);\n",
      "\xEF\xBB\xBF"
      "CREATE TABLE t (id INT);",  // the byte-order mark stays
      "-- caf\xC3\xA9 \xF0\x9F\x97\x84\r\n\t",
      std::string("a\0b", 3),
      "",
  };
  for (const std::string& text : texts) {
    Result<std::string> read = read_sql_file(file("t.sql", text));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read.value(), text);
  }
}

TEST_F(SqlFile, TextThatIsNotUtf8IsRefused) {
  const std::string texts[] = {
      "caf\xE9",  // Latin-1
      "\xFF\xFE"
      "C\0R\0",        // UTF-16 with its mark
      "ok \xE2\x82",   // cut inside the last character
      "\xED\xA0\x80",  // a surrogate
      "\xC0\xAF",      // an overlong form
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(outcome_of(read_sql_file(file("bad.sql", text))),
              "stream did not contain valid UTF-8");
  }
}

TEST_F(SqlFile, WhatCannotBeReadIsTheSystemsError) {
  std::string socket_path = dir_ + "/s.sql";
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  socket_path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {dir_ + "/missing.sql", "No such file or directory (os error 2)"},
      {"", "No such file or directory (os error 2)"},
      {dir_ + "/missing/x.sql", "No such file or directory (os error 2)"},
      {file("f", "x") + "/x.sql", "Not a directory (os error 20)"},
      {dir_, "Is a directory (os error 21)"},
      {socket_path, "No such device or address (os error 6)"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome_of(read_sql_file(c.path)), c.error) << c.path;
  close(sock);
}

// A pipe says nothing of its size: it is read until its writer closes it, in pieces as the
// writer sends them, and the memory limit holds for what arrives.
TEST_F(SqlFile, NamedPipeIsReadUntilItsWriterCloses) {
  std::string fifo = dir_ + "/pipe.sql";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = "CREATE TABLE t (id INT);\n" + std::string(200000, 'x');
  std::thread writer([&] {
    std::FILE* f = std::fopen(fifo.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (std::size_t at = 0; at < text.size(); at += 70000) {
      std::fwrite(text.data() + at, 1, std::min<std::size_t>(70000, text.size() - at), f);
      std::fflush(f);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fclose(f);
  });
  Result<std::string> read = read_sql_file(fifo);
  writer.join();
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read.value(), text);
}

TEST_F(SqlFile, DevicesAreReadToTheirEnd) {
  EXPECT_EQ(outcome_of(read_sql_file("/dev/null")), "read 0 bytes");
  // /dev/zero never ends: only the memory limit stops it.
  EXPECT_EQ(outcome_of(read_sql_file("/dev/zero", 1 << 20)),
            "the file is too large to read into memory");
}

TEST_F(SqlFile, NoMoreThanTheMemoryAllows) {
  std::string ten = file("ten.sql", "0123456789");
  EXPECT_EQ(outcome_of(read_sql_file(ten, 10)), "read 10 bytes");
  EXPECT_EQ(outcome_of(read_sql_file(ten, 9)), "the file is too large to read into memory");

  // Larger than any machine's memory; sparse, so it takes no room on disk.
  std::string huge = file("huge.sql", "");
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 40), 0);
  EXPECT_EQ(outcome_of(read_sql_file(huge)), "the file is too large to read into memory");
}

// Files under /proc claim a size of 0: the text is read to its end all the same, and the
// limit holds for what is read, not for what was claimed.
TEST_F(SqlFile, ReadsToTheEndWhateverSizeTheFileClaims) {
  Result<std::string> status = read_sql_file("/proc/self/status");
  ASSERT_TRUE(status.ok()) << status.error().message();
  EXPECT_EQ(status.value().rfind("Name:", 0), 0u);
  EXPECT_EQ(outcome_of(read_sql_file("/proc/self/status", 16)),
            "the file is too large to read into memory");
}

}  // namespace
}  // namespace database
