#include "platform/ftp/reply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every reply in `bytes`, fed in pieces of `step` bytes; "!" and the text for a failure.
std::vector<std::string> replies_of(std::string_view bytes, std::size_t step) {
  ftpc::ReplyReader reader;
  std::vector<std::string> out;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    reader.feed(bytes.substr(at, step));
    for (;;) {
      Fallible<std::optional<ftpc::Reply>> next = reader.next();
      if (!next.ok()) {
        out.push_back("!" + next.error().text);
        return out;
      }
      if (!next.value()) break;
      out.push_back(std::to_string(next.value()->code) + "|" + next.value()->text);
    }
  }
  return out;
}

}  // namespace

TEST(FtpReply, LinesAndMultiLineReplies) {
  struct Case {
    std::string bytes;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"220 ready\r\n", {"220|220 ready"}},
      {"220\r\n", {"220|220"}},
      {"220 bare line feed\n", {"220|220 bare line feed"}},
      {"230-Welcome\r\n more\r\n200 not the end\r\n230 done\r\n",
       {"230|230-Welcome\n more\n200 not the end\n230 done"}},
      {"331 password?\r\n230 in\r\n", {"331|331 password?", "230|230 in"}},
      {"220 ok\r\n230-partial\r\n", {"220|220 ok"}},
      {"220 no line end yet", {}},
      {"hello\r\n", {"!Invalid response: hello"}},
      {"22 short\r\n", {"!Invalid response: 22 short"}},
      {"220x\r\n", {"!Invalid response: 220x"}},
  };
  for (const Case& c : cases) {
    // Each case runs once whole and once byte by byte, which splits the codes and the CR LF pairs
    // at every possible place. The step is the text's length, so an empty case would loop forever.
    for (std::size_t step : {c.bytes.size(), std::size_t{1}}) {
      EXPECT_EQ(replies_of(c.bytes, step), c.replies) << c.bytes << " in steps of " << step;
    }
  }
}

TEST(FtpReply, EndlessReplyIsRefused) {
  // With no line feed, the limit of 65536 is passed at the seventeenth piece: 16 * 4096 is exactly
  // the limit and still allowed.
  EXPECT_EQ(replies_of(std::string(70000, 'x'), 4096).back(), "!Invalid response: reply too long");
  // These lines are complete but none begins with "220 ", so this reaches the other length check,
  // the one for an unfinished multi-line reply.
  std::string lines = "220-start\r\n";
  while (lines.size() < 70000) lines += "still going\r\n";
  EXPECT_EQ(replies_of(lines, 4096).back(), "!Invalid response: reply too long");
}

TEST(FtpReply, PassivePort) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> port;
  };
  // The refused texts cover a number above 255, port 0, five numbers instead of six, a four-digit
  // number, and no numbers at all.
  const Case cases[] = {
      {"227 Entering Passive Mode (127,0,0,1,195,80).", 195 * 256 + 80},
      {"227 =127,0,0,2,4,1", 1025},
      {"227 Entering Passive Mode 10,1,2,3,0,21", 21},
      {"227 (127,0,0,1,256,1)", std::nullopt},
      {"227 (127,0,0,1,0,0)", std::nullopt},
      {"227 (127,0,0,1,4)", std::nullopt},
      {"227 (127,0,0,1,4,1000)", std::nullopt},
      {"227 passive", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ftpc::passive_port(c.text), c.port) << c.text;
}

TEST(FtpReply, QuotedPath) {
  struct Case {
    const char* text;
    std::optional<std::string> path;
  };
  // An empty pair of quotes gives an empty path, which is distinct from no path; a doubled quote
  // inside becomes a single one.
  const Case cases[] = {
      {"257 \"/www\" is the current directory.", "/www"},
      {"257 \"/a \"\"b\"\" c\" ok", "/a \"b\" c"},
      {"257 \"\"", ""},
      {"257 no quotes", std::nullopt},
      {"257 \"/unterminated", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ftpc::quoted_path(c.text), c.path) << c.text;
}
