// The public JSONTestSuite parsing cases, read as untyped values after the same decoding
// that reply texts get (invalid UTF-8 becomes U+FFFD, a leading byte-order mark is dropped).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "api/json/value.h"

namespace {

namespace fs = std::filesystem;

// The invalid cases that hold bytes which are not UTF-8. The client decodes reply bytes
// first, so the reader sees U+FFFD in their place; each of these stays invalid after that,
// because the replaced byte stands where JSON allows no character (or the text is invalid
// elsewhere too). They are checked as decoded text and as raw bytes.
const std::set<std::string> kNonUtf8Cases = {
    "n_array_a_invalid_utf8.json",
    "n_array_invalid_utf8.json",
    "n_number_invalid-utf-8-in-bigger-int.json",
    "n_number_invalid-utf-8-in-exponent.json",
    "n_number_invalid-utf-8-in-int.json",
    "n_number_real_with_invalid_utf8_after_e.json",
    "n_object_lone_continuation_byte_in_key_and_trailing_comma.json",
    "n_string_invalid-utf-8-in-escape.json",
    "n_string_invalid_utf8_after_escape.json",
    "n_structure_incomplete_UTF8_BOM.json",
    "n_structure_lone-invalid-utf-8.json",
    "n_structure_single_eacute.json",
};

fs::path suite_dir() {
  if (const char* dir = std::getenv("BRIVOLT_JSON_SUITE")) return dir;
  const char* src = std::getenv("BRIVOLT_SOURCE_DIR");
  return fs::path(src ? src : ".") / "tests" / "data" / "jsontestsuite" / "test_parsing";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8_length(const std::string& s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  std::size_t n = c < 0x80                   ? 1
                  : (c >= 0xc2 && c <= 0xdf) ? 2
                  : (c >= 0xe0 && c <= 0xef) ? 3
                  : (c >= 0xf0 && c <= 0xf4) ? 4
                                             : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  unsigned char c1 = byte(i + 1 < s.size() ? i + 1 : i);
  if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 > 0x9f) || (c == 0xf0 && c1 < 0x90) ||
      (c == 0xf4 && c1 > 0x8f))
    return 0;
  return n;
}

std::string decode_reply_bytes(const std::string& bytes) {
  std::size_t i = bytes.rfind("\xef\xbb\xbf", 0) == 0 ? 3 : 0;
  std::string out;
  while (i < bytes.size()) {
    std::size_t n = utf8_length(bytes, i);
    if (n == 0) {
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(bytes, i, n);
      i += n;
    }
  }
  return out;
}

std::vector<fs::path> cases(char prefix) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(suite_dir())) {
    std::string name = entry.path().filename().string();
    if (name[0] == prefix && name[1] == '_') out.push_back(entry.path());
  }
  return out;
}

TEST(JsonTestSuite, AcceptsEveryValidText) {
  auto files = cases('y');
  ASSERT_FALSE(files.empty()) << "no cases in " << suite_dir();
  for (const auto& path : files) {
    auto parsed = json::parse_value(decode_reply_bytes(read_file(path)));
    EXPECT_TRUE(parsed.ok()) << path.filename() << ": " << parsed.error();
  }
}

TEST(JsonTestSuite, RejectsEveryInvalidText) {
  auto files = cases('n');
  ASSERT_FALSE(files.empty()) << "no cases in " << suite_dir();
  for (const auto& path : files) {
    std::string name = path.filename().string();
    std::string bytes = read_file(path);
    std::string decoded = decode_reply_bytes(bytes);
    EXPECT_FALSE(json::parse_value(decoded).ok()) << name << " was accepted";
    bool raw_is_utf8 = decoded == bytes || bytes.rfind("\xef\xbb\xbf", 0) == 0;
    EXPECT_EQ(kNonUtf8Cases.count(name) == 1, !raw_is_utf8) << name;
    if (!raw_is_utf8) {
      EXPECT_FALSE(json::parse_value(bytes).ok()) << name << " raw was accepted";
    }
  }
}

TEST(JsonTestSuite, SurvivesImplementationDefinedTexts) {
  auto files = cases('i');
  ASSERT_FALSE(files.empty()) << "no cases in " << suite_dir();
  for (const auto& path : files) {
    std::string bytes = read_file(path);
    // Both as decoded text and as raw bytes: neither may crash; the outcome is free.
    auto decoded = json::parse_value(decode_reply_bytes(bytes));
    auto raw = json::parse_value(bytes);
    EXPECT_TRUE(decoded.ok() || !decoded.error().empty()) << path.filename();
    EXPECT_TRUE(raw.ok() || !raw.error().empty()) << path.filename();
  }
}

}  // namespace
