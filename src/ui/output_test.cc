/*
 * Checks write_to on real pipes, one without a reader and one that is read back.
 */
#include "ui/output.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Output, ClosedPipeIsDroppedAndLaterWritesGoOn) {
  struct sigaction ignore {
  }, old{};
  // Writing to a pipe without a reader would otherwise kill the process by SIGPIPE instead of
  // failing.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &old), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  std::FILE* stream = fdopen(fds[1], "w");
  ASSERT_NE(stream, nullptr);
  write_to(stream, "first line\n");
  write_to(stream, std::string(100000, 'x'));
  EXPECT_FALSE(ferror(stream));
  fclose(stream);
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(Output, WholeTextArrives) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* stream = fdopen(fds[1], "w");
  ASSERT_NE(stream, nullptr);
  // Both texts fit in the pipe's buffer, so writing does not block before the read below.
  write_to(stream, "one\n");
  write_to(stream, "two\n");
  fclose(stream);
  char buf[16] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "one\ntwo\n");
}

}  // namespace
}  // namespace ui
