#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brivolt-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(root_.open(dir_), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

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
  static mode_t mode_of(const std::string& file) {
    struct stat info;
    EXPECT_EQ(lstat(file.c_str(), &info), 0) << file;
    return info.st_mode;
  }

  std::string dir_;
  files::Folder root_;
};

// What may be at a file's name before it is written.
enum class Before { Nothing, LongerFile, ShorterFile, Link, DanglingLink, Fifo, Socket };

TEST_F(FilesTest, AFileIsWrittenAfreshWhateverWasAtItsName) {
  struct {
    Before before;
    std::string written;
    bool closed;  // else dropped, as after a failure
  } cases[] = {
      {Before::Nothing, "new", true},      {Before::LongerFile, "new", true},
      {Before::LongerFile, "new", false},  {Before::ShorterFile, "a longer new text", true},
      {Before::ShorterFile, "", true},     {Before::Link, "new", true},
      {Before::DanglingLink, "new", true}, {Before::Fifo, "new", true},
      {Before::Socket, "new", true},
  };
  std::string outside = path("outside.txt");
  for (const auto& c : cases) {
    std::string file = path("f.txt");
    std::remove(file.c_str());
    put(outside, "not to be touched");
    int listener = -1;
    switch (c.before) {
      case Before::Nothing:
        break;
      case Before::LongerFile:
        put(file, "a much longer old text");
        break;
      case Before::ShorterFile:
        put(file, "old");
        break;
      case Before::Link:
        fs::create_symlink(outside, file);
        break;
      case Before::DanglingLink:
        fs::create_symlink(path("nowhere"), file);
        break;
      case Before::Fifo:
        ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        break;
      case Before::Socket: {
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
      }
    }
    {
      files::WriteFile out;
      ASSERT_EQ(out.open(root_, "f.txt"), 0);
      ASSERT_EQ(out.write(c.written.data(), c.written.size()), 0);
      if (c.closed) {
        EXPECT_EQ(out.close(), 0);
      }
    }
    if (listener >= 0) close(listener);
    int kind = static_cast<int>(c.before);
    EXPECT_TRUE(S_ISREG(mode_of(file))) << kind;
    EXPECT_EQ(get(file), c.written) << kind << " / " << c.closed;
    EXPECT_EQ(get(outside), "not to be touched") << kind;
  }
}

TEST_F(FilesTest, AFileWrittenOverKeepsItsPermissionBits) {
  mode_t mask = umask(022);
  struct {
    mode_t before;  // 0: no file yet, which gets what the umask leaves
    mode_t after;
  } cases[] = {{0, 0644}, {0664, 0664}, {0600, 0600}, {0755, 0755}, {0666, 0666}};
  for (const auto& c : cases) {
    std::string file = path("f.sh");
    std::remove(file.c_str());
    if (c.before != 0) {
      put(file, "old");
      ASSERT_EQ(chmod(file.c_str(), c.before), 0);
    }
    files::WriteFile out;
    ASSERT_EQ(out.open(root_, "f.sh"), 0);
    EXPECT_EQ(out.close(), 0);
    EXPECT_EQ(mode_of(file) & 07777, c.after) << std::oct << c.before;
  }
  umask(mask);
}

TEST_F(FilesTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  put(path("ro.txt"), "keep");
  ASSERT_EQ(chmod(path("ro.txt").c_str(), 0444), 0);
  files::WriteFile out;
  EXPECT_EQ(out.open(root_, "ro.txt"), EACCES);
  EXPECT_EQ(get(path("ro.txt")), "keep");
}

TEST_F(FilesTest, AFolderAtAFilesNameStays) {
  fs::create_directory(path("sub"));
  put(path("sub/inside"), "x");
  files::WriteFile out;
  EXPECT_EQ(out.open(root_, "sub"), EISDIR);
  EXPECT_EQ(get(path("sub/inside")), "x");
}

TEST_F(FilesTest, TreeMakesFoldersAndFollowsNoLinkBelowItsRoot) {
  fs::create_directory(path("elsewhere"));
  fs::create_directory(path("out"));
  fs::create_directory_symlink(path("out"), path("named"));  // the root itself may be a link
  fs::create_directory_symlink(path("elsewhere"), path("out/link"));
  fs::create_directory(path("out/real"));
  fs::create_directory_symlink(path("elsewhere"), path("out/real/deeper"));
  put(path("out/file"), "x");
  files::Tree tree;
  ASSERT_EQ(tree.open(path("named")), 0);
  struct {
    const char* folder;
    int error;
    const char* stopped;
  } cases[] = {
      {"", 0, ""},
      {"a/b/c", 0, ""},
      {"a/b/c", 0, ""},  // again, from the folders kept
      {"real", 0, ""},
      {"link", ELOOP, "link"},
      {"link/x", ELOOP, "link"},
      {"real/deeper/x", ELOOP, "real/deeper"},
      {"file", EEXIST, "file"},
      {"file/x", EEXIST, "file"},
  };
  for (const auto& c : cases) {
    const files::Folder* found = nullptr;
    std::string stopped;
    EXPECT_EQ(tree.folder(c.folder, found, &stopped), c.error) << c.folder;
    if (c.error != 0) {
      EXPECT_EQ(stopped, c.stopped) << c.folder;
      continue;
    }
    files::WriteFile out;
    ASSERT_EQ(out.open(*found, "probe"), 0) << c.folder;
    EXPECT_EQ(out.close(), 0);
    EXPECT_TRUE(fs::exists(path("out/" + std::string(c.folder) + "/probe"))) << c.folder;
  }
  EXPECT_TRUE(fs::is_empty(path("elsewhere")));
}

TEST_F(FilesTest, TreeGivesBackTheFoldersItKeepsWhenDescriptorsRunOut) {
  files::Tree tree;
  ASSERT_EQ(tree.open(path("out")), 0);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Room for a few more descriptors than are open now.
  int highest = open("/dev/null", O_RDONLY);
  ASSERT_GE(highest, 0);
  close(highest);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(highest) + 8;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int failures = 0;
  for (int i = 0; i < 40; ++i) {
    const files::Folder* found = nullptr;
    std::string stopped;
    if (tree.folder("f" + std::to_string(i), found, &stopped) != 0) ++failures;
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(fs::is_directory(path("out/f39")));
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
