/*
 * Checks Deflate64 decoding from the outside: a BitWriter builds a stream, testing::build wraps it
 * in an archive of one entry, and the entry's reader gives back the data or an error text.
 * Expected output is made apart from the decoder, by copy_back on a plain string. Valid streams
 * are read in several piece sizes, so that matches are cut at different places, while broken ones
 * must give an exact error.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/zip/archive.h"
#include "platform/zip/testing_zip.h"

// Deflate64 streams written bit by bit with the fixed codes, read through an archive entry
// of method 9.
namespace zip {
namespace {

class BitWriter {
 public:
  void bits(std::uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) bit((value >> i) & 1u);
  }
  // Huffman codes go out from their most significant bit.
  void code(std::uint32_t value, unsigned length) {
    for (unsigned i = length; i-- > 0;) bit((value >> i) & 1u);
  }
  void literal(unsigned symbol) {
    // The four ranges of the fixed code: 'a' is 0x30 + 97 = 0x91 in 8 bits, and 285 is 0xC0 + 5 =
    // 0xC5 in 8 bits.
    if (symbol < 144)
      code(0x30 + symbol, 8);
    else if (symbol < 256)
      code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
      code(symbol - 256, 7);
    else
      code(0xC0 + symbol - 280, 8);
  }
  void block(bool last, unsigned type) {
    bits(last ? 1 : 0, 1);
    bits(type, 2);
  }
  // A match: length code 285 takes 16 extra bits; the distance code and its extra bits.
  void match_285(std::uint32_t length, unsigned distance_code, std::uint32_t distance_extra,
                 unsigned extra_bits) {
    literal(285);
    bits(length - 3, 16);
    code(distance_code, 5);
    bits(distance_extra, extra_bits);
  }
  void stored(const std::string& data, bool last) {
    block(last, 0);
    while (used_ != 0) bit(0);
    // The two lengths fill whole bytes, so the data can be appended directly and the next bit
    // starts a new byte. Their 16 bits limit `data` to 65,535 bytes.
    bits(static_cast<std::uint32_t>(data.size()), 16);
    bits(static_cast<std::uint32_t>(~data.size() & 0xFFFF), 16);
    out_ += data;
  }
  const std::string& bytes() const { return out_; }

 private:
  void bit(unsigned value) {
    if (used_ == 0) out_.push_back('\0');
    out_.back() = static_cast<char>(out_.back() | (value << used_));
    used_ = (used_ + 1) % 8;
  }
  std::string out_;
  unsigned used_ = 0;
};

void copy_back(std::string& out, std::size_t length, std::size_t distance) {
  // One byte at a time, so that a length above the distance reads bytes appended by this same
  // call.
  for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
}

// The entry's data, declared as `expected`'s size and CRC-32, or its error's reason.
std::string inflate64(const std::string& stream, const std::string& expected, std::size_t piece) {
  std::string bytes =
      testing::build({testing::TestEntry("a", expected, 9).with_compressed(stream)});
  Expected<Archive, Error> archive = Archive::open(bytes);
  auto reader = archive.value().open_entry(0);
  std::string out, buffer(piece, '\0');
  for (;;) {
    Expected<std::size_t, Error> got = reader.value()->read(buffer.data(), piece);
    if (!got.ok()) return "error: " + got.error().reason;
    if (got.value() == 0) return out;
    out.append(buffer, 0, got.value());
  }
}

TEST(Deflate64, Length285TakesSixteenExtraBits) {
  BitWriter w;
  w.block(true, 1);
  for (char c : std::string("abc")) w.literal(static_cast<unsigned char>(c));
  // Sends 1000 - 3 = 997 as extra bits; plain deflate stops at length 258.
  w.match_285(1000, 2, 0, 0);  // distance 3
  w.literal(256);
  std::string expected = "abc";
  copy_back(expected, 1000, 3);
  for (std::size_t piece : {1, 7, 8192})
    EXPECT_EQ(inflate64(w.bytes(), expected, piece), expected) << piece;
}

TEST(Deflate64, DistanceCodes30And31ReachBackSixtyFourKilobytes) {
  std::mt19937 random(3);
  // As much as one stored block can hold, which puts the first match's source at the very first
  // byte. Random content makes a wrong distance show, and the fixed seed repeats it on every run.
  std::string noise(65535, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  BitWriter w;
  w.stored(noise, false);
  w.block(true, 1);
  w.match_285(40000, 31, 65535 - 49153, 14);  // distance 65,535: from the first byte on
  w.match_285(300, 30, 0, 14);                // distance 32,769
  // Two bytes longer than its distance, so it ends by repeating its own first two bytes.
  w.match_285(65538, 31, 65536 - 49153, 14);  // the longest match, the farthest distance
  w.literal(256);
  std::string expected = noise;
  copy_back(expected, 40000, 65535);
  copy_back(expected, 300, 32769);
  copy_back(expected, 65538, 65536);
  for (std::size_t piece : {1000, 8192, 1 << 20})
    EXPECT_TRUE(inflate64(w.bytes(), expected, piece) == expected) << piece;
}

TEST(Deflate64, CorruptStreamsAreReadErrors) {
  BitWriter bad_type;
  bad_type.block(true, 3);
  BitWriter too_far;
  too_far.block(true, 1);
  too_far.literal('a');
  too_far.literal(257);  // length 3
  too_far.code(1, 5);    // distance 2, one byte written so far
  BitWriter bad_length;
  bad_length.block(true, 1);
  bad_length.literal(286);
  BitWriter stored;
  // The 5 bits complete the header's byte. A length of 5 would need the complement 65,530.
  stored.block(true, 0);
  stored.bits(0, 5);
  stored.bits(5, 16);
  stored.bits(5, 16);
  BitWriter open_ended;
  // Without symbol 256, the 11 bits written leave 5 zero bits in the last byte. The end-of-block
  // code is 7 zero bits, so the decoder must report truncation and not take the padding for an
  // end.
  open_ended.block(true, 1);
  open_ended.literal('a');
  struct {
    std::string stream;
    const char* error;
  } cases[] = {
      {bad_type.bytes(), "error: Invalid Deflate64 data: invalid block type"},
      {too_far.bytes(), "error: Invalid Deflate64 data: invalid distance too far back"},
      {bad_length.bytes(), "error: Invalid Deflate64 data: invalid literal/length code"},
      {stored.bytes(), "error: Invalid Deflate64 data: invalid stored block lengths"},
      {open_ended.bytes(), "error: Unexpected end of compressed data"},
      {"", "error: Unexpected end of compressed data"},
  };
  for (const auto& c : cases) EXPECT_EQ(inflate64(c.stream, std::string(100, 'a'), 8192), c.error);
}

}  // namespace
}  // namespace zip
