/*
 * Pins down the exact text of the remote paths through tables of base and name pairs, one table
 * for SFTP and one for FTP, plus single checks of the base helpers. The SFTP test feeds the path
 * it has just built into the folder function, as the uploader does, so each row covers both steps.
 */
#include "commands/ftp/remote_paths.h"

#include <gtest/gtest.h>

#include "commands/ftp/deployment.h"

using Paths = std::vector<std::string>;

TEST(RemotePaths, SftpFileAndItsFoldersFromTheTopDown) {
  struct Case {
    const char* base;
    const char* name;
    const char* file;
    Paths folders;
  };
  // The rows vary the base (root, empty, relative, trailing slashes) and the name (backslashes,
  // ".", "..", doubled slashes). In the last one, "//" counts as set but has an empty stem, so the
  // file keeps the doubled slash of its name while the folder list drops it.
  const Case cases[] = {
      {"/", "css/site.css", "/css/site.css", {"/", "/css"}},
      {"", "index.html", "/index.html", {"/"}},
      {"/www", "css/site.css", "/www/css/site.css", {"/", "/www", "/www/css"}},
      {"/www//", "css/site.css", "/www/css/site.css", {"/", "/www", "/www/css"}},
      {"www", "css/site.css", "www/css/site.css", {"www", "www/css"}},
      {"/www", "css\\img\\a.png", "/www/css/img/a.png", {"/", "/www", "/www/css", "/www/css/img"}},
      {"/www", "a/./b/c.txt", "/www/a/./b/c.txt", {"/", "/www", "/www/a", "/www/a/b"}},
      {"/www", "a/../b.txt", "/www/a/../b.txt", {"/", "/www", "/www/a", "/www/a/.."}},
      {"//", "a//b.txt", "/a//b.txt", {"/", "/a"}},
  };
  for (const Case& c : cases) {
    std::string file = ftp::sftp_file_path(c.base, c.name);
    EXPECT_EQ(file, c.file) << c.base << " + " << c.name;
    EXPECT_EQ(ftp::sftp_folders(file), c.folders) << file;
  }
}

TEST(RemotePaths, FtpPrefixesAndStorePath) {
  struct Case {
    const char* base;
    const char* name;
    Paths prefixes;
    const char* store;
  };
  // A name without a folder expects no prefixes even under a set base, and the base "www" gives
  // prefixes from the root but a relative store path.
  const Case cases[] = {
      {"/", "css/site.css", {"/css"}, "css/site.css"},
      {"/", "index.html", {}, "index.html"},
      {"", "a/b/c.txt", {"/a", "/a/b"}, "a/b/c.txt"},
      {"/www/", "css/site.css", {"/www", "/www/css"}, "/www/css/site.css"},
      {"/www//", "index.html", {}, "/www/index.html"},
      {"www", "css/x.css", {"/www", "/www/css"}, "www/css/x.css"},
      {"/www", "a//b/c.txt", {"/www", "/www/a", "/www/a/b"}, "/www/a//b/c.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ftp::ftp_folder_prefixes(c.base, c.name), c.prefixes) << c.base << " + " << c.name;
    EXPECT_EQ(ftp::ftp_store_path(c.base, c.name), c.store) << c.base << " + " << c.name;
  }
}

TEST(RemotePaths, BaseDirectoryCountsAsSetUnlessEmptyOrRoot) {
  EXPECT_FALSE(ftp::base_is_set(""));
  EXPECT_FALSE(ftp::base_is_set("/"));
  EXPECT_TRUE(ftp::base_is_set("//"));
  EXPECT_TRUE(ftp::base_is_set("www"));
  EXPECT_EQ(ftp::base_stem("/www///"), "/www");
  EXPECT_EQ(ftp::base_stem("//"), "");
}
