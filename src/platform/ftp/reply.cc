#include "platform/ftp/reply.h"

#include "platform/ascii.h"

namespace ftpc {
namespace {

// Far more than any reply of the commands this client sends.
constexpr std::size_t kMaxReply = 64 * 1024;

struct Line {
  std::string_view text;  // without its line end
  std::size_t next = 0;   // where the following line starts
};

// The returned text is a view into buffer, valid only until the buffer changes. No line feed means
// no line yet, even if text is there.
std::optional<Line> line_at(std::string_view buffer, std::size_t from) {
  std::size_t lf = buffer.find('\n', from);
  if (lf == std::string_view::npos) return std::nullopt;
  std::string_view text = buffer.substr(from, lf - from);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return Line{text, lf + 1};
}

// Accepts "220", "220 ready" and "220-start" but not "220x". code_of and reply_end index the first
// three characters unchecked and rely on this test having passed.
bool has_code(std::string_view line) {
  return line.size() >= 3 && ascii::is_digit(line[0]) && ascii::is_digit(line[1]) &&
         ascii::is_digit(line[2]) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
}

int code_of(std::string_view line) {
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// The end of the reply that starts at the beginning of the buffer; npos while incomplete.
std::size_t reply_end(std::string_view buffer, const Line& first) {
  // A bare code or a space after it makes a one-line reply; what remains after has_code is the
  // hyphen, which opens a multi-line one.
  if (first.text.size() == 3 || first.text[3] == ' ') return first.next;
  std::string_view code = first.text.substr(0, 3);
  for (std::optional<Line> line = line_at(buffer, first.next); line;
       line = line_at(buffer, line->next)) {
    // Within a reply opened by "230-", the line "200 not the end" is passed over because its code
    // differs, and a further "230-" line because of its hyphen.
    if (line->text.size() >= 4 && line->text.substr(0, 3) == code && line->text[3] == ' ') {
      return line->next;
    }
  }
  return std::string_view::npos;
}

std::string joined_lines(std::string_view raw) {
  std::string out;
  for (std::optional<Line> line = line_at(raw, 0); line; line = line_at(raw, line->next)) {
    if (!out.empty()) out += '\n';
    out.append(line->text);
  }
  return out;
}

// Reads a number of at most three digits at `pos`, moving past it.
std::optional<int> small_number(std::string_view text, std::size_t& pos) {
  std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && ascii::is_digit(text[pos]) && pos - start < 3) {
    value = value * 10 + (text[pos++] - '0');
  }
  // A fourth digit refuses the number; otherwise "1000" would read as 100 and leave a stray 0.
  bool longer = pos < text.size() && ascii::is_digit(text[pos]);
  if (pos == start || longer || value > 255) return std::nullopt;
  return value;
}

}  // namespace

Fallible<std::optional<Reply>> ReplyReader::next() {
  std::optional<Line> first = line_at(buffer_, 0);
  if (!first) {
    if (buffer_.size() > kMaxReply) return Failure{"Invalid response: reply too long"};
    return std::optional<Reply>();
  }
  if (!has_code(first->text)) return Failure{"Invalid response: " + std::string(first->text)};
  std::size_t end = reply_end(buffer_, *first);
  if (end == std::string_view::npos) {
    if (buffer_.size() > kMaxReply) return Failure{"Invalid response: reply too long"};
    return std::optional<Reply>();
  }
  Reply reply{code_of(first->text), joined_lines(std::string_view(buffer_).substr(0, end))};
  buffer_.erase(0, end);
  return std::optional<Reply>(std::move(reply));
}

std::optional<std::uint16_t> passive_port(std::string_view reply_text) {
  // Skips the code, whose digits would otherwise be taken for the first number.
  std::size_t pos = reply_text.size() > 3 ? 3 : reply_text.size();
  while (pos < reply_text.size() && !ascii::is_digit(reply_text[pos])) ++pos;
  int numbers[6];
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (pos >= reply_text.size() || reply_text[pos] != ',') return std::nullopt;
      ++pos;
    }
    std::optional<int> n = small_number(reply_text, pos);
    if (!n) return std::nullopt;
    numbers[i] = *n;
  }
  // The numbers 195 and 80 give 195 * 256 + 80 = 50000. Both are at most 255, so the result cannot
  // exceed 65535.
  int port = numbers[4] * 256 + numbers[5];
  if (port == 0) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

std::optional<std::string> quoted_path(std::string_view reply_text) {
  std::size_t open = reply_text.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  std::string path;
  for (std::size_t i = open + 1; i < reply_text.size(); ++i) {
    if (reply_text[i] != '"') {
      path += reply_text[i];
    } else if (i + 1 < reply_text.size() && reply_text[i + 1] == '"') {
      path += '"';
      // Steps over the second quote of a pair, so that it is not taken for the closing one.
      ++i;
    } else {
      return path;
    }
  }
  // The text ended without a closing quote, so the path may be cut short and is not returned.
  return std::nullopt;
}

}  // namespace ftpc
