/*
 * Runs write_to() against real descriptors: a pipe without a reader, a full device, and a pipe
 * that is read back.
 */
#include "ui/output.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

TEST(Output, ClosedPipeGivesEpipeAndTheNextWriteIsTriedAfresh) {
  struct sigaction ignore {
  }, old{};
  // With the default action, SIGPIPE would end the test process before write_to() could return
  // EPIPE.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &old), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  std::FILE* stream = fdopen(fds[1], "w");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(write_to(stream, "first line\n"), EPIPE);
  EXPECT_FALSE(ferror(stream));
  EXPECT_EQ(write_to(stream, std::string(100000, 'x')), EPIPE);
  fclose(stream);
  // The disposition is process-wide, so it is put back for the tests that follow.
  sigaction(SIGPIPE, &old, nullptr);
}

// Small texts sit in the buffer and fail at the flush, large ones at the write itself.
TEST(Output, FullDeviceGivesEnospcForSmallAndLargeTexts) {
  for (std::size_t size : {std::size_t{1}, std::size_t{1} << 20}) {
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(write_to(stream, std::string(size, 'x')), ENOSPC) << size;
    fclose(stream);
  }
}

TEST(Output, WholeTextArrives) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* stream = fdopen(fds[1], "w");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(write_to(stream, "one\n"), 0);
  EXPECT_EQ(write_to(stream, "two\n"), 0);
  // Both short lines fit in the pipe's buffer, so writing them before reading cannot block.
  fclose(stream);
  char buf[16] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  // A failed read gives -1, which as a length would be huge; 0 makes the comparison fail instead.
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "one\ntwo\n");
}

}  // namespace
}  // namespace ui
