/*
 * Checks the ZIP reader end to end on archives built in memory, some of them patched afterwards to
 * damage a chosen field. Helpers turn both data and errors into strings, so one comparison covers
 * either result, and the prefix "open: " or "read: " tells which step failed. The tests go from
 * opening and overlaps to names, refused entries and the checks on decompressed data, and end with
 * the rule for enclosed names. Many patched offsets count back from the end: the end record takes
 * 22 bytes without a comment, and before it stand central headers of 46 bytes plus the name.
 */
#include "platform/zip/archive.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/zip/testing_zip.h"

namespace zip {
namespace {

using testing::build;
using testing::TestEntry;

// Some text and, after it, bytes that do not compress.
std::string sample(std::size_t text, std::size_t noise) {
  std::string out;
  // Whole lines are added until the length is reached, then cut to it. The numbers start again
  // after 977 lines, about 22 KB, so a long sample also repeats itself over a distance that
  // deflate's 32 KB window still covers.
  for (std::size_t i = 0; out.size() < text; ++i)
    out += "line " + std::to_string(i % 977) + " of the sample\n";
  out.resize(text);
  // The fixed seed gives the same bytes on each run, so the sizes and cuts derived from them don't
  // change.
  std::mt19937 random(7);
  for (std::size_t i = 0; i < noise; ++i) out.push_back(static_cast<char>(random()));
  return out;
}

// The bytes must outlive the archive.
Archive opened(const std::string& bytes) {
  Expected<Archive, Error> archive = Archive::open(bytes);
  if (!archive.ok()) ADD_FAILURE() << archive.error().text();
  return std::move(archive.value());
}

std::string open_error(const std::string& bytes) {
  Expected<Archive, Error> archive = Archive::open(bytes);
  return archive.ok() ? "opened" : archive.error().text();
}

// The entry's data read `piece` bytes at a time, or the text of the error that stopped it.
std::string read_entry(const Archive& archive, std::size_t index, std::size_t piece = 8192) {
  Expected<std::unique_ptr<EntryReader>, Error> reader = archive.open_entry(index);
  if (!reader.ok()) return "open: " + reader.error().text();
  std::string out;
  std::string buffer(piece, '\0');
  // A read may give fewer bytes than asked, so only a 0 ends the loop. The piece must be above
  // zero, since a zero-sized read returns 0 as well.
  for (;;) {
    Expected<std::size_t, Error> got = reader.value()->read(buffer.data(), piece);
    if (!got.ok()) return "read: " + got.error().text();
    if (got.value() == 0) return out;
    out.append(buffer, 0, got.value());
  }
}

std::string read_only(const TestEntry& entry, std::size_t piece = 8192) {
  // The built bytes are a temporary that lives until the end of this full expression, which covers
  // the whole read. Keeping the Archive in a variable here would leave it viewing freed memory.
  return read_entry(opened(build({entry})), 0, piece);
}

struct MethodCase {
  std::uint16_t method;
  std::size_t text, noise;
};

class EveryMethod : public ::testing::TestWithParam<MethodCase> {};

TEST_P(EveryMethod, GivesBackTheDataInPiecesOfAnySize) {
  const MethodCase& c = GetParam();
  std::string data = sample(c.text, c.noise);
  // The second entry holds the first 100 bytes, or none when the sample is empty, so each method
  // is also tried on a short stream that follows another entry.
  std::string bytes =
      build({{"a.txt", data, c.method}, {"b/c.bin", data.substr(0, 100), c.method}});
  Archive archive = opened(bytes);
  ASSERT_EQ(archive.size(), 2u);
  EXPECT_EQ(archive.info(0).method, c.method);
  EXPECT_EQ(archive.info(0).uncompressed_size, data.size());
  // The last piece, 1048576 bytes, is larger than the 400000-byte sample, so a call is also
  // offered more room than there is data.
  for (std::size_t piece : {1, 1000, 8192, 1 << 20}) {
    // Reading 400000 bytes one at a time would take that many calls, so this piece size is kept to
    // samples of at most 20000 bytes.
    if (piece == 1 && data.size() > 20000) continue;
    EXPECT_EQ(read_entry(archive, 0, piece), data) << "piece " << piece;
  }
  EXPECT_EQ(read_entry(archive, 1), data.substr(0, 100));
}

TEST_P(EveryMethod, TruncatedDataIsAReadErrorNeverAHang) {
  const MethodCase& c = GetParam();
  std::string data = sample(c.text, c.noise);
  if (data.empty()) return;
  std::string whole = testing::compressed(c.method, data);
  // An LZMA stream may give all its bytes before its last input byte: it ends at the
  // declared size, so its end marker goes unread.
  std::size_t last = c.method == 14 ? whole.size() / 3 : whole.size() - 1;
  for (std::size_t cut : {whole.size() / 2, last, std::size_t{0}}) {
    std::string result =
        read_only(TestEntry("a", data, c.method).with_compressed(whole.substr(0, cut)));
    // Searching from position 0 backwards can only match at the start, which makes this a prefix
    // test. The reason after the prefix is left open because it may differ by method and cut.
    EXPECT_EQ(result.rfind("read: i/o error: ", 0), 0u) << "cut at " << cut << ": " << result;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, EveryMethod,
    ::testing::Values(MethodCase{0, 300000, 100000}, MethodCase{8, 300000, 100000},
                      MethodCase{12, 300000, 100000}, MethodCase{14, 300000, 100000},
                      MethodCase{93, 300000, 100000}, MethodCase{95, 300000, 100000},
                      MethodCase{8, 0, 0}, MethodCase{12, 0, 0}, MethodCase{14, 0, 0},
                      MethodCase{93, 0, 0}, MethodCase{95, 0, 0}),
    [](const auto& info) {
      // The name joins the method and the total size, as in method8_400000 and method8_0.
      // googletest needs these names to be unique, so a new case must differ in one of the two.
      return "method" + std::to_string(info.param.method) + "_" +
             std::to_string(info.param.text + info.param.noise);
    });

TEST(ArchiveOpen, AnEmptyArchiveHasNoEntries) {
  EXPECT_EQ(opened(build({})).size(), 0u);
  // 65535 bytes is the longest comment its 16-bit length can state, which puts the end record as
  // far from the end of the buffer as it can be.
  EXPECT_EQ(opened(build({}, testing::Options().with_comment(std::string(65535, 'c')))).size(), 0u);
}

TEST(ArchiveOpen, MalformedArchivesAreInvalid) {
  std::string good = build({{"a.txt", "hello", 8}});
  std::string long_comment =
      build({{"a.txt", "hello", 8}}, testing::Options().with_comment(std::string(65535, 'x')));
  std::string far_directory = good;
  // Bytes 16 to 19 of the 22-byte end record hold this offset, so its highest byte lies 3 from the
  // end; 0x7f there moves the directory about 2 GB out.
  far_directory[good.size() - 3] = '\x7f';  // the directory's offset, high byte
  std::string zip64_nowhere = build({{"a.txt", "hello"}}, testing::Options().with_zip64_end());
  // The 20-byte locator stands right before the end record and keeps the 64-bit offset in its
  // bytes 8 to 15, so byte 15 is the highest.
  zip64_nowhere[zip64_nowhere.size() - 22 - 20 + 15] = '\x7f';  // the locator's record offset
  // One byte cut from the end leaves the end record or its comment shorter than it should be, and
  // then no end record is accepted. The last 22 bytes alone are a whole end record whose directory
  // is gone. Wrong counts are not treated alike: fewer entries than declared is an error, while
  // more of them still opens.
  struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"", "invalid Zip archive: Could not find EOCD"},
      {"<html>Not found</html>", "invalid Zip archive: Could not find EOCD"},
      {good.substr(0, good.size() - 1), "invalid Zip archive: Could not find EOCD"},
      {long_comment.substr(0, long_comment.size() - 1), "invalid Zip archive: Could not find EOCD"},
      {good.substr(good.size() - 22),
       "invalid Zip archive: Central directory lies outside the archive"},
      {far_directory, "invalid Zip archive: Central directory lies outside the archive"},
      {build({{"a.txt", "hello"}}, testing::Options().with_count(2)),
       "invalid Zip archive: Central directory holds fewer entries than declared"},
      {build({{"a", "1"}, {"b", "2"}}, testing::Options().with_count(1)), "opened"},
      {zip64_nowhere, "invalid Zip archive: Invalid Zip64 end of central directory record"},
  };
  // The size of the bytes is printed to tell the cases apart, since the archives themselves are
  // binary.
  for (const auto& c : cases) EXPECT_EQ(open_error(c.bytes), c.error) << c.bytes.size();
}

TEST(ArchiveOpen, ACountOfMillionsInATinyDirectoryIsRefusedBeforeAnyAllocation) {
  // Read as little-endian, the eight bytes written below make each count 0x0fffffffffffffff. The
  // expected error is the same as for a directory just one entry short.
  std::string bytes = build({{"a.txt", "hello"}}, testing::Options().with_zip64_end());
  // The Zip64 record's two counts, at 24 and 32 bytes into it (56 + 20 + 22 from the end).
  for (std::size_t at : {24u, 32u})
    bytes.replace(bytes.size() - 98 + at, 8, "\xff\xff\xff\xff\xff\xff\xff\x0f", 8);
  EXPECT_EQ(open_error(bytes),
            "invalid Zip archive: Central directory holds fewer entries than declared");
}

TEST(ArchiveOpen, Zip64RecordsAndFieldsAreRead) {
  std::string data = sample(5000, 100);
  // Only the first entry asks for Zip64 fields, so both kinds of header are read from one
  // directory.
  std::string bytes = build({TestEntry("big.txt", data, 8).with_zip64(), {"small", "x"}},
                            testing::Options().with_zip64_end());
  Archive archive = opened(bytes);
  ASSERT_EQ(archive.size(), 2u);
  EXPECT_EQ(archive.info(0).uncompressed_size, data.size());
  EXPECT_EQ(read_entry(archive, 0), data);
  EXPECT_EQ(read_entry(archive, 1), "x");
}

TEST(ArchiveOpen, AZip64MarkerWithoutItsFieldIsInvalid) {
  // A 32-bit size of all ones says that the real size stands in the Zip64 extra field. This entry
  // has no such field, and that already fails the opening of the archive, not just of the entry.
  EXPECT_EQ(open_error(build({TestEntry("a", "1").with_size(0xFFFFFFFF)})),
            "invalid Zip archive: Invalid Zip64 extra field");
}

// The first central header's compressed size, one more than its data: with the sizes after
// the data, only the central directory says where the data ends.
const TestEntry described = TestEntry("a.txt", "hello").with_flags(1u << 3);

// Here central_headers is the total length of the central headers in bytes, which places the first
// of them that far before the end record. Its compressed size starts at byte 20. Only the low byte
// is raised, 5 to 6 for "hello", so the size must not end in 0xff, where a carry would be lost.
std::string first_data_one_byte_longer(std::string bytes, std::size_t central_headers) {
  std::size_t at = bytes.size() - 22 - central_headers + 20;
  bytes[at] = static_cast<char>(bytes[at] + 1);
  return bytes;
}

TEST(ArchiveOpen, EntriesThatShareBytesAreInvalid) {
  TestEntry inner("b.txt", "inner");
  // b's local header and data are a's stored data, 30 + 5 bytes into the archive.
  TestEntry outer("a.txt", testing::local_record(inner) + "tail");
  const std::string overlap = "invalid Zip archive: Entry data overlaps another entry";
  // Giving an entry offset 0 makes it share the first local header. An empty entry still takes up
  // its header, so listing that twice is an overlap too. The nested pair appears in both orders
  // because the result must not depend on which the directory lists first. In the last case 51 is
  // 46 bytes plus the five letters of the name.
  struct {
    std::string bytes;
    const char* what;
  } cases[] = {
      {build({{"a.txt", "hello", 8}, TestEntry("a.txt", "hello", 8).at(0)}), "one header twice"},
      {build({{"e", ""}, {"x", "1"}, TestEntry("e", "").at(0)}), "an empty entry's header twice"},
      {build({outer, TestEntry(inner).at(35)}), "a header inside another entry's data"},
      {build({TestEntry(inner).at(35), outer}), "the same, listed first"},
      {first_data_one_byte_longer(build({described, {"b.txt", "world"}}), 2 * 51),
       "data running into the next header"},
  };
  for (const auto& c : cases) EXPECT_EQ(open_error(c.bytes), overlap) << c.what;
}

TEST(ArchiveOpen, EntriesSideBySideOpenWhateverTheirKindOrOrder) {
  std::string data = sample(3000, 100);
  std::vector<TestEntry> entries = {
      {"dir/", ""},
      {"empty.txt", ""},
      TestEntry("described.txt", data, 8).with_flags(1u << 3),
      TestEntry("big.txt", data, 8).with_zip64(),
      {"last", "x"},
  };
  std::string bytes = build(entries, testing::Options().with_zip64_end());
  EXPECT_EQ(opened(bytes).size(), entries.size());
  // Listed in another order than their headers lie: the central headers of "x" and "y" swapped.
  std::string swapped = build({{"x", "first"}, {"y", "second"}});
  // Each of the two central headers takes 46 bytes and a one-letter name, and the 22-byte end
  // record follows them.
  std::size_t central = swapped.size() - 22 - 2 * 47;
  // Joins the local records, the second central header, the first one and the end record. The
  // local records stay where they were, so index 0 now names the entry whose data lies later.
  swapped = swapped.substr(0, central) + swapped.substr(central + 47, 47) +
            swapped.substr(central, 47) + swapped.substr(central + 2 * 47);
  Archive archive = opened(swapped);
  ASSERT_EQ(archive.size(), 2u);
  EXPECT_EQ(archive.info(0).name, "y");
  EXPECT_EQ(read_entry(archive, 0), "second");
  // The archive that overlaps above once its size is one byte shorter.
  EXPECT_EQ(read_entry(opened(build({described, {"b.txt", "world"}})), 1), "world");
}

std::string unicode_path_field(std::uint32_t crc, const std::string& name) {
  std::string field;
  testing::put16(field, 0x7075);
  // The length counts one version byte, four CRC bytes and the name, but not the four bytes of id
  // and length before them.
  testing::put16(field, static_cast<std::uint32_t>(5 + name.size()));
  field.push_back(1);
  testing::put32(field, crc);
  return field + name;
}

TEST(ArchiveEntries, NamesBecomeUtf8) {
  const std::string cafe = "caf\xc3\xa9.txt";
  const std::string naive = "na\xc3\xafve/\xe2\x82\xac.txt";
  // Flag bit 11 marks a name as UTF-8; without it, byte 82 is read as code page 437 and becomes an
  // accented e. A Unicode path field carries the CRC-32 of the header's name bytes, and it
  // replaces the name only when that matches, as the two "plain.txt" cases show.
  struct {
    TestEntry entry;
    std::string name;
  } cases[] = {
      {TestEntry(cafe, "").with_flags(1u << 11), cafe},
      {TestEntry("caf\x82.txt", ""), cafe},  // code page 437
      {TestEntry("\x80\x9b\xe1\xfe\xff", ""), "\xc3\x87\xc2\xa2\xc3\x9f\xe2\x96\xa0\xc2\xa0"},
      {TestEntry("plain.txt", "")
           .with_extra(unicode_path_field(testing::crc_of("plain.txt"), naive)),
       naive},
      // A field written for other name bytes is stale: the header's own name counts.
      {TestEntry("plain.txt", "").with_extra(unicode_path_field(testing::crc_of("other"), naive)),
       "plain.txt"},
      {TestEntry("bad\xff/", "").with_flags(1u << 11), "bad\xef\xbf\xbd/"},
  };
  for (const auto& c : cases) EXPECT_EQ(opened(build({c.entry})).info(0).name, c.name);
  // Index 5 is the flagged name with a bad byte. The byte becomes U+FFFD but the final slash
  // stays, so the entry still counts as a directory. A case added before it shifts this index.
  EXPECT_TRUE(opened(build({cases[5].entry})).info(0).is_directory());
}

TEST(ArchiveEntries, EntriesThatCannotBeOpened) {
  TestEntry encrypted = TestEntry("secret.txt", "x", 8).with_flags(1);
  // No encryption flag is set here: the method number alone is enough to ask for a password.
  TestEntry aes = TestEntry("aes.txt", "x", 99).with_compressed("x");
  TestEntry strong = TestEntry("strong.txt", "x").with_flags(1u << 6);
  TestEntry ppmd = TestEntry("ppmd.txt", "x", 98).with_compressed("x");
  TestEntry renamed = TestEntry("a.txt", "x").with_local_name("b.txt");
  std::string past_end = build({{"a.txt", "hello"}});
  // The local header keeps this size in bytes 18 to 21, so 0x7f in byte 20 raises it to about 8
  // million while the central directory still says 5.
  past_end[20] = '\x7f';  // the local header's compressed size
  // With the sizes after the data, only the central directory's size counts.
  std::string central_past_end = build({TestEntry("a.txt", "hello").with_flags(1u << 3)});
  // The central header is 51 bytes long, 46 and the name, and keeps the size in bytes 20 to 23, so
  // the highest byte is changed. With no second entry to overlap, the archive still opens and the
  // size is refused with the entry.
  central_past_end[central_past_end.size() - 22 - 51 + 23] = '\x7f';  // its compressed size
  struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {build({encrypted}), "open: unsupported Zip archive: Password required to decrypt file"},
      {build({aes}), "open: unsupported Zip archive: Password required to decrypt file"},
      {build({strong}), "open: unsupported Zip archive: Password required to decrypt file"},
      {build({ppmd}), "open: unsupported Zip archive: Compression method not supported"},
      {build({renamed}),
       "open: invalid Zip archive: Local file header does not match the central directory"},
      {past_end,
       "open: invalid Zip archive: Local file header does not match the central directory"},
      {central_past_end, "open: invalid Zip archive: Entry data runs past the end of the archive"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_entry(opened(c.bytes), 0), c.error);
}

TEST(ArchiveEntries, ALocalHeaderOutsideTheDataIsInvalid) {
  std::string bytes = build({{"a.txt", "hello"}, {"b.txt", "world"}});
  // The second entry's local offset, the last field of its central header, made to point
  // at the central directory.
  std::string offset;
  // The two 51-byte central headers and the end record come last, so this is where the directory
  // begins. A central header's signature is not that of a local header.
  testing::put32(offset, static_cast<std::uint32_t>(bytes.size() - 22 - 2 * 51));
  bytes.replace(bytes.size() - 22 - 51 + 42, 4, offset);
  // The archive itself must open: the bad offset is found only when this entry is opened.
  EXPECT_EQ(read_entry(opened(bytes), 1), "open: invalid Zip archive: Invalid local file header");
}

TEST(ArchiveEntries, DataIsCheckedAgainstTheDirectory) {
  std::string data = sample(100000, 0);
  // A size of 1000 is caught by the extra byte the reader asks for after it, and a size one too
  // large by the stream ending while a byte is still due. In the broken deflate data, the low bits
  // of 0xff announce a final block of type 3, which deflate reserves. With flag bit 3 set, the
  // entry must read as usual.
  struct {
    TestEntry entry;
    std::string result;
  } cases[] = {
      {TestEntry("a", data, 8).with_crc(testing::crc_of(data) ^ 1),
       "read: i/o error: Invalid checksum"},
      {TestEntry("a", data, 8).with_size(1000),
       "read: i/o error: Entry data is longer than its declared size"},
      {TestEntry("a", data, 8).with_size(data.size() + 1),
       "read: i/o error: Entry data is shorter than its declared size"},
      {TestEntry("a", data).with_size(data.size() + 1),
       "read: i/o error: Entry data is shorter than its declared size"},
      {TestEntry("a", data, 8).with_compressed("\xff\xff\xff\xff"),
       "read: i/o error: Invalid deflate data: invalid block type"},
      {TestEntry("a", data, 8).with_flags(1u << 3), data},
  };
  for (const auto& c : cases) {
    std::string result = read_only(c.entry);
    // Both sides are shortened to "the data" when they equal the sample, so a failure doesn't
    // print 100000 bytes.
    EXPECT_EQ(result == data ? "the data" : result, c.result == data ? "the data" : c.result);
  }
}

TEST(ArchiveEntries, AnLzmaStreamEndsAtItsMarkerWhenFlaggedElseAtTheDeclaredSize) {
  constexpr std::uint16_t kMarker = 1u << 1;
  std::string data = sample(100000, 0);
  std::string prefix = data.substr(0, 1000);
  std::string whole = testing::compressed(14, data);
  auto lzma = [&](std::uint16_t flags) { return TestEntry("a", data, 14).with_flags(flags); };
  // The same stream with a declared size of 1000 gives two results. With the marker flagged, data
  // goes on past byte 1000 and is an error; without the flag the entry ends there. Both carry the
  // CRC-32 of those 1000 bytes, so the checksum can't be what decides. A flagged stream cut by 6
  // bytes must fail even if all its data came out, because its marker is still awaited.
  struct {
    TestEntry entry;
    std::string result;
  } cases[] = {
      {lzma(kMarker), data},
      {TestEntry("a", "", 14).with_flags(kMarker), ""},
      {lzma(kMarker).with_size(1000).with_crc(testing::crc_of(prefix)),
       "read: i/o error: Entry data is longer than its declared size"},
      {lzma(0).with_size(1000).with_crc(testing::crc_of(prefix)), prefix},
      {lzma(kMarker).with_size(data.size() + 1),
       "read: i/o error: Entry data is shorter than its declared size"},
      {lzma(kMarker).with_compressed(whole.substr(0, whole.size() - 6)),
       "read: i/o error: Unexpected end of compressed data"},
  };
  for (const auto& c : cases) {
    std::string result = read_only(c.entry);
    EXPECT_EQ(result == data ? "the data" : result, c.result == data ? "the data" : c.result);
  }
}

TEST(ArchiveEntries, ADeclaredSizeFarBeyondTheDataEndsAtTheData) {
  // Gigabytes declared, a few bytes given: the read stops where the stream does.
  for (std::uint16_t method : {0, 8, 12, 14, 93, 95}) {
    // A size of 2^40 doesn't fit a 32-bit field, hence the Zip64 one. Stored, the entry gives 4
    // bytes and then no more, with 2^40 - 4 still due.
    TestEntry entry = TestEntry("a", "tiny", method).with_size(std::uint64_t{1} << 40).with_zip64();
    EXPECT_EQ(read_only(entry).rfind("read: i/o error: ", 0), 0u) << method;
  }
}

TEST(IsEnclosed, FollowsTheNameRule) {
  // What counts is the depth after each component: "a/.." goes to 1 and back to 0 and passes,
  // while "a/../../x" reaches -1 and fails although it ends at 0. "1:x" passes because a drive
  // needs a letter. The name with a NUL is built with its length, since a plain literal would stop
  // at "a".
  struct {
    std::string name;
    bool enclosed;
  } cases[] = {
      {"a.txt", true},
      {"a/b/c.txt", true},
      {"a/../b.txt", true},
      {"./a//b/./c", true},
      {"a\\b.txt", true},
      {"dir/", true},
      {"", true},
      {"a/..", true},
      {"1:x", true},
      {"../x.txt", false},
      {"/etc/x", false},
      {"\\x", false},
      {"C:\\x", false},
      {"c:x", false},
      {"a/../../x", false},
      {"a\\..\\..\\x", false},
      {"..", false},
      {"./../x", false},
      {std::string("a\0b", 3), false},
      {"\\\\server\\share\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_enclosed(c.name), c.enclosed) << c.name;
}

}  // namespace
}  // namespace zip
