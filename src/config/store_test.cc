/*
 * Checks the store's TOML text in both directions, the folder rules and the error texts. Nothing
 * here loads or saves a file: the TOML tests work on strings, and the folder test supplies its own
 * variables. Much of it concerns input that must be refused, because load_config falls back to the
 * defaults only when from_toml gives nothing.
 */
#include "config/store.h"

#include <gtest/gtest.h>

#include "config/folders.h"

namespace config {
namespace {

TEST(ConfigToml, WritesOneLinePerPresentFieldInOrder) {
  Config c = Config::defaults();
  auto text = to_toml(c);
  EXPECT_EQ(text.value(), "api_url = \"" + default_api_url() + "\"\n");

  // token_expires_at stays unset between the two, which shows that a gap leaves no blank line and
  // does not disturb the order.
  c.access_token = "t";
  c.user_email = "a@b";
  text = to_toml(c);
  EXPECT_EQ(text.value(), "api_url = \"" + default_api_url() +
                              "\"\naccess_token = \"t\"\nuser_email = \"a@b\"\n");
}

TEST(ConfigToml, AwkwardTextsRoundTrip) {
  // Quotes, backslashes, control characters, two-byte and four-byte UTF-8, and the empty text. The
  // last one shows that a present but empty field does not come back as absent.
  const char* values[] = {"say \"hi\"", "back\\slash", "tab\tnl\nbell\x07 del\x7f",
                          "caf\xC3\xA9 \xF0\x9F\x93\x81", ""};
  for (const char* v : values) {
    // The same value goes into all four fields, so the required one and the optional ones are both
    // covered.
    Config c{v, std::string(v), std::string(v), std::string(v)};
    auto text = to_toml(c);
    std::optional<Config> back = from_toml(text.value());
    ASSERT_TRUE(back.has_value()) << text.value();
    EXPECT_EQ(*back, c);
  }
}

TEST(ConfigToml, UnusableTextsGiveNothing) {
  // The last text is valid TOML, but it makes api_url a table and not a string. The repeated key
  // is refused by the parser itself.
  const char* texts[] = {
      "",                                        // no api_url
      "api_url = 5\n",                           // not a string
      "api_url = \"a\"\napi_url = \"b\"\n",      // repeated key
      "api_url = \"a\"\naccess_token = true\n",  // optional field of the wrong type
      "api_url = \"a\n",                         // not TOML
      "[api_url]\n",
  };
  for (const char* t : texts) EXPECT_FALSE(from_toml(t).has_value()) << t;
}

// Characters beyond ASCII where the reader asks whether they are blanks: before the mended
// build of toml++, most of them reached an unreachable point (undefined behaviour).
TEST(ConfigToml, NonAsciiOutsideStringsIsUnusableNotUndefined) {
  const char* texts[] = {
      "na\xC3\xAFve = \"x\"\n",               // a bare key
      "api_url = \"x\"\n\xC3\x97 = 1\n",      // a line of its own
      "api_url = \"x\" \xC3\xA9\n",           // after a value
      "api_url = 1\"\xC3\xA9\"\n",            // inside a number
      "api_url = \"\"\"a\"\"\"\"\xC3\xA9\n",  // after a multi-line string
      "api_url = \"\"\"\\\xC3\xA9\"\"\"\n",   // an escape of a multi-line string
      "api_url = \"x\"\n\xE3\x80\x81 = 1\n",  // U+3001
      "api_url = \"x\"\n\xEF\xBB\xBE = 1\n",  // U+FEFE
  };
  for (const char* t : texts) EXPECT_FALSE(from_toml(t).has_value()) << t;
}

TEST(ConfigToml, NonAsciiCharacterAtAKeyIsUnusable) {
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    // Surrogates have no valid UTF-8 form, so they are skipped.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string cp;
    if (c < 0x800) {
      // Two bytes carry 5 and 6 bits: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
      cp = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else {
      // Three bytes carry 4, 6 and 6 bits: U+3001 gives E3, 80 and 81.
      cp = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    // ASSERT stops at the first character that is accepted, so one fault does not print thousands
    // of failures. The code point is shown as a decimal number.
    ASSERT_FALSE(from_toml("api_url = \"x\"\n" + cp + " = 1\n").has_value()) << int(c);
  }
}

TEST(ConfigToml, NonAsciiInStringsAndCommentsIsRead) {
  struct Case {
    const char* text;
    const char* api_url;
  };
  // The same characters that are refused in a bare key are allowed in a comment, a quoted key and
  // either kind of string. The quoted key is unknown to the reader and is passed over.
  const Case cases[] = {
      {"# caf\xC3\xA9\napi_url = \"x\"\n", "x"},
      {"\"na\xC3\xAFve\" = 1\napi_url = 'caf\xC3\xA9'\n", "caf\xC3\xA9"},
      // A line-ending backslash skips the blanks up to the next character.
      {"api_url = \"\"\"\\\n  \xC3\xA9t\xC3\xA9\"\"\"\n", "\xC3\xA9t\xC3\xA9"},
      {"api_url = \"\"\"\\\n  \xE3\x80\x81\"\"\"\n", "\xE3\x80\x81"},
  };
  for (const Case& c : cases) {
    std::optional<Config> config = from_toml(c.text);
    ASSERT_TRUE(config.has_value()) << c.text;
    EXPECT_EQ(config->api_url, c.api_url);
  }
}

TEST(ConfigToml, UnknownKeysAreIgnored) {
  // Unknown keys may have any type, here an array and a table; the type check applies only to the
  // keys of the record.
  std::optional<Config> c = from_toml("api_url = \"x\"\nextra = [1, 2]\n[table]\nk = 1\n");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->api_url, "x");
  EXPECT_FALSE(c->access_token.has_value());
}

TEST(ConfigStore, DebugPathQuotesAndEscapes) {
  EXPECT_EQ(debug_path("/a b/c"), "\"/a b/c\"");
  EXPECT_EQ(debug_path("q\"\\"), "\"q\\\"\\\\\"");
  // The byte FF never occurs in UTF-8, so it is shown as the four characters \xFF.
  EXPECT_EQ(debug_path("x\xFFy"), "\"x\\xFFy\"");
}

TEST(ConfigFolders, FollowXdgThenHome) {
  struct Case {
    std::optional<std::string> home, xdg_config, xdg_data;
    std::optional<std::string> roaming, local;
    std::string store_folder;
  };
  // A relative XDG path counts as unset. With HOME missing, both XDG paths are given, so the
  // result does not depend on the user running the test.
  const Case cases[] = {
      {"/h", {}, {}, "/h/.config", "/h/.local/share", "/h/.config/brivolt-cli/config"},
      {"/h", "/c", "/d", "/c", "/d", "/c/brivolt-cli/config"},
      {"/h", "relative", {}, "/h/.config", "/h/.local/share", "/h/.config/brivolt-cli/config"},
      {{}, "/c", "/d", "/c", "/d", "/c/brivolt-cli/config"},
      // Trailing slashes and the root as home give no doubled slash.
      {"/", {}, {}, "/.config", "/.local/share", "/.config/brivolt-cli/config"},
      {"/h/", "/c/", {}, "/c/", "/h/.local/share", "/c/brivolt-cli/config"},
  };
  for (const Case& c : cases) {
    // Stands in for the environment, so the variables of the machine running the test play no
    // part.
    auto folders = app_folders([&](const char* name) -> std::optional<std::string> {
      std::string n = name;
      if (n == "HOME") return c.home;
      if (n == "XDG_CONFIG_HOME") return c.xdg_config;
      if (n == "XDG_DATA_HOME") return c.xdg_data;
      return {};
    });
    ASSERT_TRUE(folders.has_value());
    EXPECT_EQ(folders->roaming, *c.roaming);
    EXPECT_EQ(folders->local, *c.local);
    EXPECT_EQ(config_folder(*folders), c.store_folder);
  }
}

TEST(ConfigStore, ErrorTexts) {
  // A kind without detail gives its bare text, while BadDirectory joins text and detail.
  EXPECT_EQ((StoreError{StoreError::Kind::OpenFile, {}}).text(),
            "Failed to open configuration file");
  EXPECT_EQ((StoreError{StoreError::Kind::BadDirectory, "could not determine home directory path"})
                .text(),
            "Bad configuration directory: could not determine home directory path");
}

}  // namespace
}  // namespace config
