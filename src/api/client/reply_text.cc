/*
 * Turns reply bytes into UTF-8 text in two steps: an encoding is picked, then its decoder is run.
 * The charset label is lower-cased and looked up in a table, and a leading byte-order mark
 * overrides what the table gave. UTF-16 and windows-1252 are decoded here by hand, the other
 * legacy encodings go through iconv, and UTF-8 stays in the caller's own buffer. There is no
 * mutable state shared between calls.
 */
#include "api/client/reply_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/utf8.h"

namespace api {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

enum class Codec { Utf8, Utf16Le, Utf16Be, Windows1252, Iconv };

struct Encoding {
  Codec codec;
  // Null for every other codec, so it may be read only after checking the codec.
  const char* iconv_name;  // for Codec::Iconv
};

// Labels are compared exactly, so a new row must be written in lower case to be found.
struct Label {
  const char* label;
  Encoding encoding;
};

// The usual labels of the encodings a service may name. As browsers do, the Latin-1 and
// ASCII labels mean windows-1252. Unknown labels fall back to UTF-8.
constexpr Label kLabels[] = {
    {"utf-8", {Codec::Utf8, nullptr}},
    {"utf8", {Codec::Utf8, nullptr}},
    {"unicode-1-1-utf-8", {Codec::Utf8, nullptr}},
    {"utf-16", {Codec::Utf16Le, nullptr}},
    {"utf-16le", {Codec::Utf16Le, nullptr}},
    {"unicode", {Codec::Utf16Le, nullptr}},
    {"utf-16be", {Codec::Utf16Be, nullptr}},
    {"windows-1252", {Codec::Windows1252, nullptr}},
    {"cp1252", {Codec::Windows1252, nullptr}},
    {"x-cp1252", {Codec::Windows1252, nullptr}},
    {"iso-8859-1", {Codec::Windows1252, nullptr}},
    {"iso8859-1", {Codec::Windows1252, nullptr}},
    {"iso_8859-1", {Codec::Windows1252, nullptr}},
    {"latin1", {Codec::Windows1252, nullptr}},
    {"l1", {Codec::Windows1252, nullptr}},
    {"us-ascii", {Codec::Windows1252, nullptr}},
    {"ascii", {Codec::Windows1252, nullptr}},
    {"iso-8859-2", {Codec::Iconv, "ISO-8859-2"}},
    {"latin2", {Codec::Iconv, "ISO-8859-2"}},
    {"iso-8859-3", {Codec::Iconv, "ISO-8859-3"}},
    {"iso-8859-4", {Codec::Iconv, "ISO-8859-4"}},
    {"iso-8859-5", {Codec::Iconv, "ISO-8859-5"}},
    {"iso-8859-6", {Codec::Iconv, "ISO-8859-6"}},
    {"iso-8859-7", {Codec::Iconv, "ISO-8859-7"}},
    {"iso-8859-8", {Codec::Iconv, "ISO-8859-8"}},
    {"iso-8859-9", {Codec::Iconv, "WINDOWS-1254"}},
    {"latin5", {Codec::Iconv, "WINDOWS-1254"}},
    {"iso-8859-10", {Codec::Iconv, "ISO-8859-10"}},
    {"iso-8859-13", {Codec::Iconv, "ISO-8859-13"}},
    {"iso-8859-14", {Codec::Iconv, "ISO-8859-14"}},
    {"iso-8859-15", {Codec::Iconv, "ISO-8859-15"}},
    {"latin9", {Codec::Iconv, "ISO-8859-15"}},
    {"iso-8859-16", {Codec::Iconv, "ISO-8859-16"}},
    {"windows-1250", {Codec::Iconv, "WINDOWS-1250"}},
    {"windows-1251", {Codec::Iconv, "WINDOWS-1251"}},
    {"windows-1253", {Codec::Iconv, "WINDOWS-1253"}},
    {"windows-1254", {Codec::Iconv, "WINDOWS-1254"}},
    {"windows-1255", {Codec::Iconv, "WINDOWS-1255"}},
    {"windows-1256", {Codec::Iconv, "WINDOWS-1256"}},
    {"windows-1257", {Codec::Iconv, "WINDOWS-1257"}},
    {"windows-1258", {Codec::Iconv, "WINDOWS-1258"}},
    {"windows-874", {Codec::Iconv, "CP874"}},
    {"koi8-r", {Codec::Iconv, "KOI8-R"}},
    {"koi8-u", {Codec::Iconv, "KOI8-U"}},
    {"ibm866", {Codec::Iconv, "IBM866"}},
    {"macintosh", {Codec::Iconv, "MACINTOSH"}},
    {"shift_jis", {Codec::Iconv, "CP932"}},
    {"sjis", {Codec::Iconv, "CP932"}},
    {"windows-31j", {Codec::Iconv, "CP932"}},
    {"euc-jp", {Codec::Iconv, "EUC-JP"}},
    {"iso-2022-jp", {Codec::Iconv, "ISO-2022-JP"}},
    {"euc-kr", {Codec::Iconv, "CP949"}},
    {"gbk", {Codec::Iconv, "GBK"}},
    {"gb2312", {Codec::Iconv, "GBK"}},
    {"gb18030", {Codec::Iconv, "GB18030"}},
    {"big5", {Codec::Iconv, "BIG5-HKSCS"}},
};

// windows-1252's bytes 0x80 to 0x9F; the rest of the range is Latin-1.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Lowers A to Z by hand, so the result does not depend on the process locale; bytes above 0x7F
// pass unchanged.
std::string lower_trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Expects a label already lower-cased, as charset_of returns it. An empty label matches no row and
// so ends in the UTF-8 fallback too.
Encoding encoding_for_label(std::string_view label) {
  for (const Label& l : kLabels) {
    if (label == l.label) return l.encoding;
  }
  return {Codec::Utf8, nullptr};
}

std::string decode_utf16(std::string_view bytes, bool little_endian) {
  std::string out;
  // A starting size, not a bound: a two-byte unit from U+0800 up takes three bytes in UTF-8, and
  // the string then grows.
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> std::uint32_t {
    auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
  };
  std::size_t i = 0;
  // Needs both bytes of a unit in range, so an odd last byte is left for the check after the loop.
  for (; i + 1 < bytes.size(); i += 2) {
    std::uint32_t u = unit(i);
    // A high surrogate needs a whole second unit, bytes i + 2 and i + 3, before it can be read as
    // a pair.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      std::uint32_t next = unit(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        // The extra step of 2 here and the loop's own step consume all four bytes.
        utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner becomes one U+FFFD, and just its two bytes are consumed, so
    // the unit after it is still decoded on its own.
    if (u >= 0xD800 && u <= 0xDFFF) {
      out += kReplacement;
    } else {
      utf8::append(out, u);
    }
  }
  if (i < bytes.size()) out += kReplacement;
  return out;
}

std::string decode_cp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    // Byte 0x80 takes entry 0, U+20AC, while 0xE9 is outside the table's range and is its own code
    // point, U+00E9.
    utf8::append(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

// Converts with glibc's iconv; a byte it cannot take becomes U+FFFD and is skipped.
std::string decode_iconv(std::string_view bytes, const char* name) {
  iconv_t cd = iconv_open("UTF-8", name);
  // A name this iconv does not know is no failure for the caller: the bytes are then read as
  // UTF-8.
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8::lossy(bytes);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    // iconv advances in and in_left past what it converted, also when it stops early, so the next
    // round resumes there with an empty buffer.
    std::size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    // What was converted before an error must be appended first, or the U+FFFD would land ahead of
    // the text it follows.
    out.append(buffer, dst - buffer);
    // E2BIG means that the 4096-byte buffer is full, not that the input is bad.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out += kReplacement;
    if (errno != EILSEQ) break;  // an incomplete sequence at the end
    // Skipping one byte guarantees progress; without it the same bad byte would stop iconv
    // forever.
    ++in;
    --in_left;
  }
  iconv_close(cd);
  return utf8::lossy(std::move(out));
}

}  // namespace

// Walks the parameters after the first semicolon and returns the first one named charset, even
// when its value is empty. A parameter without an equals sign is passed over.
std::string charset_of(std::string_view content_type) {
  std::size_t pos = content_type.find(';');
  while (pos != std::string_view::npos) {
    std::string_view rest = content_type.substr(pos + 1);
    std::size_t end = rest.find(';');
    std::string_view param = rest.substr(0, end);
    std::size_t eq = param.find('=');
    if (eq != std::string_view::npos && lower_trimmed(param.substr(0, eq)) == "charset") {
      std::string value = lower_trimmed(param.substr(eq + 1));
      // The length check keeps a lone quote, which is both front and back, from being taken for a
      // quoted value.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return value;
    }
    // end counts from the character after pos, hence the + 1. In "text/html; q=1; charset=x" pos
    // is 9 and end is 4, so the next semicolon is at 14.
    pos = end == std::string_view::npos ? end : pos + 1 + end;
  }
  return {};
}

std::string decode_reply_text(std::string&& body, std::string_view content_type) {
  Encoding enc = encoding_for_label(charset_of(content_type));
  // A view into body: dropping a mark below moves the view's start and leaves the body itself as
  // it was.
  std::string_view bytes = body;
  // The marks are tested after the label lookup so that they win over it. A body shorter than a
  // mark just compares unequal.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    enc = {Codec::Utf8, nullptr};
    bytes.remove_prefix(3);
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    enc = {Codec::Utf16Le, nullptr};
    bytes.remove_prefix(2);
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    enc = {Codec::Utf16Be, nullptr};
    bytes.remove_prefix(2);
  }
  switch (enc.codec) {
    case Codec::Utf16Le:
      return decode_utf16(bytes, true);
    case Codec::Utf16Be:
      return decode_utf16(bytes, false);
    case Codec::Windows1252:
      return decode_cp1252(bytes);
    case Codec::Iconv:
      return decode_iconv(bytes, enc.iconv_name);
    case Codec::Utf8:
      break;
  }
  // UTF-8, the usual case: a valid body is handed on as it is, without a copy.
  body.erase(0, body.size() - bytes.size());
  // The erase above removed as many bytes as the view lost, three after a UTF-8 mark and otherwise
  // none. It invalidates the view, so nothing may read bytes from here on.
  return utf8::lossy(std::move(body));
}

}  // namespace api
