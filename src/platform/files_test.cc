/*
 * Checks the file writer and the folder maker against the real file system. Each test gets a fresh
 * folder under /tmp from SetUp, builds its names with path, and loses the folder with all its
 * contents in TearDown.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brivolt-files-XXXXXX";
    // mkdtemp replaces the X characters inside pattern itself, which is why it must be a writable
    // array and is copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string get(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
};

TEST_F(FilesTest, AFileHoldsWhatWasWrittenAndNothingElse) {
  struct {
    const char* before;  // nullptr: no file yet
    std::string written;
    bool closed;  // else dropped, as after a failure
  } cases[] = {
      {nullptr, "new", true},
      {"a much longer old text", "new", true},
      {"a much longer old text", "new", false},
      {"old", "a longer new text", true},
      {"old", "", true},
      {"", "new", false},
  };
  for (const auto& c : cases) {
    std::string file = path("f.txt");
    // Removes the previous case's file, so that a null before really tests creation.
    std::remove(file.c_str());
    if (c.before) put(file, c.before);
    {
      // The inner block ends before the content is read back. When closed is false, the destructor
      // alone has to cut the 22 old bytes down to the 3 written.
      files::WriteFile out;
      ASSERT_EQ(out.open(file), 0);
      ASSERT_EQ(out.write(c.written.data(), c.written.size()), 0);
      if (c.closed) {
        EXPECT_EQ(out.close(), 0);
      }
    }
    EXPECT_EQ(get(file), c.written) << (c.before ? c.before : "(none)") << " / " << c.closed;
  }
}

TEST_F(FilesTest, OpeningAFolderFails) {
  files::WriteFile out;
  // The error comes straight from the system's open, which refuses a folder for writing.
  EXPECT_EQ(out.open(dir_), EISDIR);
}

TEST_F(FilesTest, MakeDirectoriesMakesEveryMissingParent) {
  EXPECT_EQ(files::make_directories(path("a/b/c")), 0);
  // Repeating the call checks that an existing folder is a success; the trailing slash below must
  // not change that.
  EXPECT_EQ(files::make_directories(path("a/b/c")), 0);
  EXPECT_EQ(files::make_directories(path("a/b/c/")), 0);
  EXPECT_EQ(files::make_directories(""), 0);
  struct stat info;
  EXPECT_EQ(stat(path("a/b/c").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  put(path("file"), "x");
  // mkdir reports EEXIST for a plain file too, so this passes only because is_directory then says
  // no.
  EXPECT_EQ(files::make_directories(path("file")), EEXIST);
  // ENOTDIR is neither EEXIST nor ENOENT, so it is returned at once, without trying the parent.
  EXPECT_EQ(files::make_directories(path("file/below")), ENOTDIR);
}

}  // namespace
