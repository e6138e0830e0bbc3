#include "platform/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace read_file {
namespace {

class ReadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/brivolt-read-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::FILE* f = std::fopen(path("file").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("twelve bytes", f);
    std::fclose(f);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// A store never waits for a FIFO's writer: nothing here may block.
TEST_F(ReadFile, EachKindOfFileAsEachReaderTakesIt) {
  struct Case {
    const char* name;
    Accept accept;
    std::uint64_t limit;
    int failed;
  } cases[] = {
      {"file", Accept::RegularOnly, UINT64_MAX, 0},
      {"file", Accept::AnyButFolder, UINT64_MAX, 0},
      {"file", Accept::RegularOnly, 11, EFBIG},
      {"missing", Accept::RegularOnly, UINT64_MAX, ENOENT},
      {"fifo", Accept::RegularOnly, UINT64_MAX, kNotRegular},
      {"folder", Accept::RegularOnly, UINT64_MAX, kNotRegular},
      {"folder", Accept::AnyButFolder, UINT64_MAX, EISDIR},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    EXPECT_EQ(whole(path(c.name), c.accept, text, c.limit), c.failed) << c.name;
    EXPECT_EQ(text, c.failed == 0 ? "twelve bytes" : "") << c.name;
  }
}

TEST_F(ReadFile, DevicesAreReadToTheirEndWhenAnythingButAFolderIsTaken) {
  std::string text = "old";
  EXPECT_EQ(whole("/dev/null", Accept::AnyButFolder, text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(whole("/dev/null", Accept::RegularOnly, text), kNotRegular);
}

}  // namespace
}  // namespace read_file
