/*
 * Builds ZIP archives as strings. build() gets each entry's bytes from data_of() and its two
 * headers from header(), appends the local header and data at once, and gathers the central
 * headers on the side until all entries are out. The directory and the end records follow. Setters
 * on TestEntry and Options override single values, so a test can make an archive contradict
 * itself.
 */
#pragma once

// Test-only: archives built in memory, entry by entry, with every codec the reader knows
// but Deflate64 (whose streams the tests write bit by bit).
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zip::testing {

// Writes the low byte first, whatever the host's byte order, and drops the bits above 16: 0x12345
// goes out as 45 23.
inline void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
inline void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

inline std::uint32_t crc_of(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline std::string deflated(const std::string& data) {
  z_stream s{};
  // Negative window bits give raw deflate without the zlib header and trailer, the form a ZIP
  // entry holds.
  deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound covers the worst case, so one Z_FINISH call completes the stream.
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

inline std::string bzipped(const std::string& data) {
  // Room for data that grows when compressed: 1000 bytes get 1610. `size` goes in as this capacity
  // and comes back as the length used.
  std::string out(data.size() + data.size() / 100 + 600, '\0');
  auto size = static_cast<unsigned int>(out.size());
  BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                           static_cast<unsigned int>(data.size()), 9, 0, 0);
  out.resize(size);
  return out;
}

inline std::string zstd_compressed(const std::string& data) {
  std::string out(ZSTD_compressBound(data.size()), '\0');
  // An error code from ZSTD_compress is a huge size_t, so resize would throw rather than pass on a
  // bad stream.
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
  return out;
}

inline std::string xz_compressed(const std::string& data) {
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  // The encoder writes from this position and advances it, so it must start at 0.
  std::size_t size = 0;
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                          reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                          reinterpret_cast<std::uint8_t*>(out.data()), &size, out.size());
  out.resize(size);
  return out;
}

// ZIP's LZMA: version 2 bytes, properties size 2 bytes, 5 properties, raw LZMA1 with its
// end marker (liblzma's LZMA1 encoder always writes one).
inline std::string lzma_compressed(const std::string& data) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::uint8_t props[5];
  lzma_properties_encode(&filters[0], props);
  // The explicit length 4 keeps the zero byte, where a plain C string would end.
  std::string out =
      std::string("\x10\x02\x05\x00", 4) + std::string(reinterpret_cast<char*>(props), 5);
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) throw std::runtime_error("lzma_raw_encoder");
  // 1000 bytes get 2524. If the room still ran out, lzma_code would not return LZMA_STREAM_END and
  // the check below would throw.
  std::string body(data.size() + data.size() / 2 + 1024, '\0');
  s.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  s.avail_in = data.size();
  s.next_out = reinterpret_cast<std::uint8_t*>(body.data());
  s.avail_out = body.size();
  if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END) throw std::runtime_error("lzma_code");
  body.resize(s.total_out);
  lzma_end(&s);
  return out + body;
}

// A method without a case returns the data unchanged. That suits 0, but an entry with method 9
// needs with_compressed() to hold a real stream.
inline std::string compressed(std::uint16_t method, const std::string& data) {
  switch (method) {
    case 8:
      return deflated(data);
    case 12:
      return bzipped(data);
    case 14:
      return lzma_compressed(data);
    case 93:
      return zstd_compressed(data);
    case 95:
      return xz_compressed(data);
    default:
      return data;
  }
}

// One entry to build. An unset optional is derived from the other fields or from the position in
// the archive, so an entry without overrides gets headers that match its data.
struct TestEntry {
  TestEntry(std::string name, std::string data, std::uint16_t method = 0)
      : name(std::move(name)), data(std::move(data)), method(method) {}
  // The comma assigns first and then yields *this, so setters chain. On a temporary the reference
  // is good only until the end of the full expression.
  TestEntry& with_compressed(std::string bytes) { return compressed = std::move(bytes), *this; }
  TestEntry& with_flags(std::uint16_t value) { return flags = value, *this; }
  TestEntry& with_extra(std::string bytes) { return extra = std::move(bytes), *this; }
  TestEntry& with_crc(std::uint32_t value) { return crc = value, *this; }
  TestEntry& with_size(std::uint64_t value) { return size = value, *this; }
  TestEntry& with_zip64() { return zip64 = true, *this; }
  TestEntry& with_local_name(std::string bytes) { return local_name = std::move(bytes), *this; }
  TestEntry& at(std::uint64_t value) { return offset = value, *this; }

  std::string name;  // the raw name bytes
  std::string data;  // uncompressed
  std::uint16_t method;
  std::optional<std::string> compressed;  // default: `data` through the method's codec
  std::uint16_t flags = 0;
  std::string extra;                      // the same in both headers
  std::optional<std::uint32_t> crc;       // default: the CRC-32 of `data`
  std::optional<std::uint64_t> size;      // declared uncompressed size; default: data's
  bool zip64 = false;                     // sizes and offset in a Zip64 extra field
  std::optional<std::string> local_name;  // a local header that names another file
  std::optional<std::uint64_t> offset;    // only a central header, pointing there
};

struct Options {
  Options& with_zip64_end() { return zip64_end = true, *this; }
  Options& with_comment(std::string text) { return comment = std::move(text), *this; }
  Options& with_count(std::uint16_t value) { return count = value, *this; }

  bool zip64_end = false;  // Zip64 end record and locator
  std::string comment;
  std::optional<std::uint16_t> count;  // the end record's entry count; default: the real one
};

// The payload is 16 bytes, or 24 with the offset. The uncompressed size comes first here, the
// reverse of the order in header()'s fixed part.
inline std::string zip64_extra(std::uint64_t size, std::uint64_t csize, std::uint64_t offset,
                               bool with_offset) {
  std::string field;
  put64(field, size);
  put64(field, csize);
  if (with_offset) put64(field, offset);
  std::string out;
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(field.size()));
  return out + field;
}

// Both kinds share the fields from the needed version to the extra length; the central one has one
// more field before them and five after. `data` is the compressed bytes, used here only for their
// size.
inline std::string header(bool central, const TestEntry& e, const std::string& data,
                          std::uint64_t offset) {
  // Checksum and size come from the uncompressed data, so with_compressed() alone leaves both as
  // they were.
  std::uint32_t crc = e.crc ? *e.crc : crc_of(e.data);
  std::uint64_t size = e.size ? *e.size : e.data.size();
  std::string name = central ? e.name : e.local_name.value_or(e.name);
  std::string extra = e.extra;
  if (e.zip64) extra = zip64_extra(size, data.size(), offset, central) + extra;
  // All ones in a 32-bit size or offset send the reader to the Zip64 field; 0 here means the real
  // values are written.
  std::uint32_t m = e.zip64 ? 0xFFFFFFFF : 0;
  std::string out;
  put32(out, central ? 0x02014b50 : 0x04034b50);
  if (central) put16(out, 63);
  put16(out, e.zip64 ? 45 : 20);
  put16(out, e.flags);
  put16(out, e.method);
  put32(out, 0);  // time and date
  put32(out, crc);
  put32(out, m ? m : static_cast<std::uint32_t>(data.size()));
  put32(out, m ? m : static_cast<std::uint32_t>(size));
  put16(out, static_cast<std::uint32_t>(name.size()));
  put16(out, static_cast<std::uint32_t>(extra.size()));
  if (central) {
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, m ? m : static_cast<std::uint32_t>(offset));
  }
  return out + name + extra;
}

inline std::string data_of(const TestEntry& e) {
  return e.compressed ? *e.compressed : compressed(e.method, e.data);
}

// The entry's local header and data, as `build` writes them.
inline std::string local_record(const TestEntry& e) {
  std::string data = data_of(e);
  // A local header stores no offset, so 0 will do.
  return header(false, e, data, 0) + data;
}

inline std::string build(const std::vector<TestEntry>& entries, const Options& options = {}) {
  std::string out;
  std::string directory;
  for (const TestEntry& e : entries) {
    std::string data = data_of(e);
    // Read before the append, while out.size() is still where this local header will start. After
    // a first stored entry "a" holding "hi", the second is at 30 + 1 + 2 = 33.
    std::uint64_t offset = e.offset.value_or(out.size());
    // An entry placed with at() adds only a central header, so it can point at bytes another entry
    // already uses.
    if (!e.offset) out += header(false, e, data, offset) + data;
    directory += header(true, e, data, offset);
  }
  std::uint64_t start = out.size();
  out += directory;
  // An overridden count lands in the Zip64 record when there is one, since the classic end record
  // then holds 0xFFFF.
  std::uint16_t count = options.count.value_or(static_cast<std::uint16_t>(entries.size()));
  if (options.zip64_end) {
    std::uint64_t record = out.size();
    put32(out, 0x06064b50);
    // The record's size counts only what follows this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, count);
    put64(out, count);
    put64(out, directory.size());
    put64(out, start);
    // The locator gives the Zip64 record's position and must sit directly before the classic end
    // record, where readers look for it.
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  // Two 16-bit disk numbers, both 0.
  put32(out, 0);
  put16(out, options.zip64_end ? 0xFFFF : count);
  put16(out, options.zip64_end ? 0xFFFF : count);
  put32(out, options.zip64_end ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory.size()));
  put32(out, options.zip64_end ? 0xFFFFFFFF : static_cast<std::uint32_t>(start));
  // The length has 16 bits, so a comment must stay under 65536 bytes for the two to agree.
  put16(out, static_cast<std::uint32_t>(options.comment.size()));
  return out + options.comment;
}

}  // namespace zip::testing
