/*
 * Inflates a stream with a state machine that can stop after any output byte, so output may be
 * asked for in pieces of any size. The loop in decode acts on the current mode: a block header
 * sets up either a stored run or two Huffman tables, and the end of a block leads to the next
 * header or to the end of the stream. A match is only recorded when decoded; the loop then copies
 * it, over several calls if it outlasts the caller's buffer. Output is also kept in a ring window,
 * indexed by the running total, as the source of later matches.
 */
#include <cstring>
#include <optional>
#include <vector>

#include "platform/zip/decoder.h"
#include "platform/zip/errors.h"

// Deflate64 ("enhanced deflate"): deflate with a 64 KiB window, distance codes 30 and 31
// for distances up to 65,536, and length code 285 taking 16 extra bits (lengths 3 to
// 65,538). No library on the system decodes it, so the inflater is our own.
namespace zip::detail {
namespace {

constexpr std::size_t kWindow = std::size_t{1} << 16;

Error corrupt(const char* what) {
  return io(std::string("Invalid Deflate64 data: ") + what);
}

// Bits from the front of the input, least significant first, as deflate packs them.
class Bits {
 public:
  explicit Bits(std::string_view data) : data_(data) {}

  // Makes at least `n` (at most 32) bits available while the input has them.
  void fill(unsigned n) {
    while (count_ < n && pos_ < data_.size()) {
      // A byte is added only while fewer than 32 bits are held, so the 64-bit buffer never has
      // more than 39.
      buffer_ |= std::uint64_t{static_cast<unsigned char>(data_[pos_++])} << count_;
      count_ += 8;
    }
  }
  unsigned available() const { return count_; }
  // The next `n` bits; those past the end of the input read as zero.
  std::uint32_t peek(unsigned n) const {
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << n) - 1));
  }
  void drop(unsigned n) {
    buffer_ >>= n;
    count_ -= n;
  }
  bool take(unsigned n, std::uint32_t& value) {
    fill(n);
    if (count_ < n) return false;
    value = peek(n);
    drop(n);
    return true;
  }
  // The buffer is filled by whole bytes, so the count modulo 8 is what remains of the current
  // byte: 3 bits read from it leave 5 to skip.
  void align() { drop(count_ % 8); }
  // Up to `n` whole bytes after align(): those still buffered, then straight from the input.
  std::size_t bytes(char* out, std::size_t n) {
    std::size_t done = 0;
    // Buffered bytes come before those at pos_ in the stream, so they have to go out first.
    for (; done < n && count_ >= 8; ++done) {
      out[done] = static_cast<char>(peek(8));
      drop(8);
    }
    std::size_t direct = std::min(n - done, data_.size() - pos_);
    std::memcpy(out + done, data_.data() + pos_, direct);
    pos_ += direct;
    return done + direct;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
};

// A canonical Huffman code as one table indexed by the next `bits` input bits: each entry
// holds the symbol and its code length, 0 where no code starts.
struct Huffman {
  // An entry is symbol << 4 | length: symbol 256 with a 7-bit code is 4103. Lengths up to 15 fit
  // the low four bits, and symbols up to 287 fit above them.
  std::vector<std::uint16_t> table;
  unsigned bits = 0;

  // False when the lengths (each at most 15) are over-subscribed; an incomplete code is
  // kept, its unused entries being errors when met.
  bool build(const std::uint8_t* lengths, std::size_t count) {
    unsigned counts[16] = {};
    for (std::size_t i = 0; i < count; ++i) ++counts[lengths[i]];
    counts[0] = 0;
    int left = 1;
    bits = 0;
    for (unsigned len = 1; len < 16; ++len) {
      // `left` is the number of codes of this length still free. Three codes of length 1 give 2 -
      // 3 = -1, one too many.
      left = (left << 1) - static_cast<int>(counts[len]);
      if (left < 0) return false;
      if (counts[len] != 0) bits = len;
    }
    unsigned next[16] = {};
    // The first code of a length is the one after the last code of the length before, with a bit
    // appended. Lengths 2, 1, 3, 3 give first codes 0, 10 and 110 (binary) for lengths 1, 2 and 3.
    for (unsigned len = 1, code = 0; len < 16; ++len)
      next[len] = code = (code + counts[len - 1]) << 1;
    // With no codes at all, `bits` is 0 and the table is a single empty entry, so peek(0) still
    // gives a valid index and next_symbol reports an invalid code.
    table.assign(std::size_t{1} << bits, 0);
    for (std::size_t symbol = 0; symbol < count; ++symbol)
      if (unsigned len = lengths[symbol]) place(static_cast<unsigned>(symbol), len, next[len]++);
    return true;
  }

 private:
  // The first bit of a code is the lowest one peeked, so the code is reversed to form an index.
  // Code 110 becomes 011, index 3; in a 4-bit table it fills entries 3 and 11, as the bit after it
  // can be either.
  void place(unsigned symbol, unsigned len, unsigned code) {
    unsigned reversed = 0;
    for (unsigned i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
    auto entry = static_cast<std::uint16_t>(symbol << 4 | len);
    for (std::size_t i = reversed; i < table.size(); i += std::size_t{1} << len) table[i] = entry;
  }
};

// A value is `base` plus the next `bits` bits of input: distance code 4, {5, 1}, stands for 5 or
// 6.
struct Extra {
  std::uint32_t base;
  unsigned bits;
};

// Length codes 257 to 285; the last one is where Deflate64 differs from deflate.
constexpr Extra kLengths[29] = {
    {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1}, {13, 1},
    {15, 1}, {17, 1}, {19, 2}, {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3}, {59, 3},
    {67, 4}, {83, 4}, {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {3, 16}};

// Distance codes 0 to 31; 30 and 31 are Deflate64's own.
constexpr Extra kDistances[32] = {
    {1, 0},      {2, 0},      {3, 0},      {4, 0},     {5, 1},     {7, 1},     {9, 2},
    {13, 2},     {17, 3},     {25, 3},     {33, 4},    {49, 4},    {65, 5},    {97, 5},
    {129, 6},    {193, 6},    {257, 7},    {385, 7},   {513, 8},   {769, 8},   {1025, 9},
    {1537, 9},   {2049, 10},  {3073, 10},  {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12},
    {16385, 13}, {24577, 13}, {32769, 14}, {49153, 14}};

// The order in which a dynamic block sends the code lengths of the code-length code.
constexpr unsigned kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

class Deflate64 : public Decoder {
 public:
  explicit Deflate64(std::string_view data) : bits_(data), window_(kWindow) {}

  Expected<std::size_t, Error> decode(char* out, std::size_t size) override {
    std::size_t n = 0;
    while (n < size && mode_ != Mode::Done) {
      std::optional<Error> error;
      // A pending match goes before the mode, which stays at Codes meanwhile: the next symbol may
      // be decoded only after the match's bytes are in the output and window.
      if (copy_left_ > 0)
        copy(out, size, n);
      else if (mode_ == Mode::Header)
        error = header();
      else if (mode_ == Mode::Stored)
        error = stored(out, size, n);
      else
        error = codes(out, size, n);
      if (error) return *error;
    }
    return n;
  }

 private:
  enum class Mode { Header, Stored, Codes, Done };

  void put(char* out, std::size_t& n, unsigned char byte) {
    out[n++] = static_cast<char>(byte);
    window_[total_++ & (kWindow - 1)] = byte;
  }

  void end_block() { mode_ = last_ ? Mode::Done : Mode::Header; }

  std::optional<Error> header() {
    std::uint32_t last = 0, type = 0;
    if (!bits_.take(1, last) || !bits_.take(2, type)) return io(kTruncated);
    last_ = last != 0;
    if (type == 0) return stored_header();
    if (type == 1) return fixed_codes();
    if (type == 2) return dynamic_codes();
    return corrupt("invalid block type");
  }

  std::optional<Error> stored_header() {
    bits_.align();
    std::uint32_t length = 0, complement = 0;
    if (!bits_.take(16, length) || !bits_.take(16, complement)) return io(kTruncated);
    if (length != (~complement & 0xFFFFu)) return corrupt("invalid stored block lengths");
    stored_left_ = length;
    mode_ = Mode::Stored;
    return std::nullopt;
  }

  std::optional<Error> stored(char* out, std::size_t size, std::size_t& n) {
    // The block is closed on a separate turn of decode's loop, which also handles a stored block
    // of length 0.
    if (stored_left_ == 0) {
      end_block();
      return std::nullopt;
    }
    std::size_t want = std::min<std::size_t>(size - n, stored_left_);
    std::size_t got = bits_.bytes(out + n, want);
    if (got == 0) return io(kTruncated);
    // These bytes did not pass through put, and later matches may reach back into them.
    for (std::size_t i = 0; i < got; ++i)
      window_[(total_ + i) & (kWindow - 1)] = static_cast<unsigned char>(out[n + i]);
    total_ += got;
    n += got;
    stored_left_ -= static_cast<std::uint32_t>(got);
    return std::nullopt;
  }

  std::optional<Error> fixed_codes() {
    std::uint8_t lengths[288 + 32];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::memset(lengths + 288, 5, 32);
    // Both fixed codes are complete, so build cannot fail on them.
    literals_.build(lengths, 288);
    distances_.build(lengths + 288, 32);
    mode_ = Mode::Codes;
    return std::nullopt;
  }

  std::optional<Error> dynamic_codes() {
    std::uint32_t literal_count = 0, distance_count = 0, code_count = 0;
    if (!bits_.take(5, literal_count) || !bits_.take(5, distance_count) ||
        !bits_.take(4, code_count))
      return io(kTruncated);
    literal_count += 257;
    distance_count += 1;
    std::uint8_t code_lengths[19] = {};
    // At most 15 + 4 = 19 lengths are sent, as many as kCodeLengthOrder has; those left out stay
    // 0.
    for (std::uint32_t i = 0, value = 0; i < code_count + 4; ++i) {
      if (!bits_.take(3, value)) return io(kTruncated);
      code_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(value);
    }
    Huffman code_length_code;
    if (!code_length_code.build(code_lengths, 19)) return corrupt("invalid code lengths");
    // The counts reach at most 31 + 257 = 288 and 31 + 1 = 32, which just fill the array. Both
    // sets are read as one run because a repeat may cross from the first into the second.
    std::uint8_t lengths[288 + 32] = {};
    if (std::optional<Error> error =
            read_lengths(code_length_code, lengths, literal_count + distance_count))
      return error;
    // Only symbol 256 ends a block in codes.
    if (lengths[256] == 0) return corrupt("no end-of-block code");
    if (!literals_.build(lengths, literal_count) ||
        !distances_.build(lengths + literal_count, distance_count))
      return corrupt("invalid code lengths");
    mode_ = Mode::Codes;
    return std::nullopt;
  }

  // The code lengths of both codes, sent with the code-length code and its repeats.
  std::optional<Error> read_lengths(const Huffman& code, std::uint8_t* lengths,
                                    std::uint32_t count) {
    for (std::uint32_t i = 0; i < count;) {
      unsigned symbol = 0;
      if (std::optional<Error> error = next_symbol(code, symbol)) return error;
      if (symbol < 16) {
        lengths[i++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      static constexpr Extra kRepeats[3] = {{3, 2}, {3, 3}, {11, 7}};
      std::uint32_t extra = 0;
      if (!bits_.take(kRepeats[symbol - 16].bits, extra)) return io(kTruncated);
      std::uint32_t repeat = kRepeats[symbol - 16].base + extra;
      if (symbol == 16 && i == 0) return corrupt("invalid code lengths");
      if (repeat > count - i) return corrupt("invalid code lengths");
      std::uint8_t value = symbol == 16 ? lengths[i - 1] : 0;
      for (; repeat > 0; --repeat) lengths[i++] = value;
    }
    return std::nullopt;
  }

  std::optional<Error> next_symbol(const Huffman& code, unsigned& symbol) {
    bits_.fill(code.bits);
    std::uint16_t entry = code.table[bits_.peek(code.bits)];
    unsigned len = entry & 15u;
    // Missing bits read as zero and can look like a code, so its length is checked against the
    // bits really held. With 5 zero bits left in a fixed block, the entry is symbol 256 of length
    // 7: truncated input, not an end of block. A last code shorter than code.bits still passes.
    if (len == 0 || len > bits_.available())
      return bits_.available() < code.bits ? io(kTruncated) : corrupt("invalid code");
    bits_.drop(len);
    symbol = entry >> 4;
    return std::nullopt;
  }

  // Literals and matches until the output is full, a match is pending or the block ends.
  std::optional<Error> codes(char* out, std::size_t size, std::size_t& n) {
    while (n < size && copy_left_ == 0 && mode_ == Mode::Codes) {
      unsigned symbol = 0;
      if (std::optional<Error> error = next_symbol(literals_, symbol)) return error;
      if (symbol < 256)
        put(out, n, static_cast<unsigned char>(symbol));
      else if (symbol == 256)
        end_block();
      else if (std::optional<Error> error = match(symbol))
        return error;
    }
    return std::nullopt;
  }

  std::optional<Error> match(unsigned symbol) {
    if (symbol > 285) return corrupt("invalid literal/length code");
    const Extra& length = kLengths[symbol - 257];
    std::uint32_t extra = 0;
    if (!bits_.take(length.bits, extra)) return io(kTruncated);
    std::uint32_t count = length.base + extra;
    unsigned code = 0;
    if (std::optional<Error> error = next_symbol(distances_, code)) return error;
    const Extra& distance = kDistances[code];
    if (!bits_.take(distance.bits, extra)) return io(kTruncated);
    std::uint32_t back = distance.base + extra;
    // A match may not start before the first output byte. The largest distance, 49,153 + 16,383 =
    // 65,536, is exactly the window, so no further limit is needed.
    if (back > total_) return corrupt("invalid distance too far back");
    copy_left_ = count;
    copy_distance_ = back;
    return std::nullopt;
  }

  void copy(char* out, std::size_t size, std::size_t& n) {
    std::size_t count = std::min<std::size_t>(size - n, copy_left_);
    // Goes byte by byte because a match may overlap its own output: distance 1 with length 5
    // repeats the last byte five times. put advances total_, which moves the source along. At
    // distance 65,536 the source is the very slot being overwritten, so it is read first.
    for (std::size_t i = 0; i < count; ++i)
      put(out, n, window_[(total_ - copy_distance_) & (kWindow - 1)]);
    copy_left_ -= static_cast<std::uint32_t>(count);
  }

  Bits bits_;
  std::vector<unsigned char> window_;
  std::uint64_t total_ = 0;
  Mode mode_ = Mode::Header;
  bool last_ = false;
  std::uint32_t stored_left_ = 0;
  std::uint32_t copy_left_ = 0;
  std::uint32_t copy_distance_ = 0;
  Huffman literals_;
  Huffman distances_;
};

}  // namespace

// The declared size is not used: the stream's last-block flag marks its end.
std::unique_ptr<Decoder> make_deflate64(std::string_view data, std::uint64_t) {
  return std::make_unique<Deflate64>(data);
}

}  // namespace zip::detail
