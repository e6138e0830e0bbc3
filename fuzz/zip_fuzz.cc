// libFuzzer target: any bytes as a ZIP archive, every entry opened and read to its end.
// Every outcome is an archive or an error with its reason; nothing may crash, leak, read
// outside the input or allocate beyond the readers' bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/utf8.h"
#include "platform/zip/archive.h"

namespace {

// Output read per input: a few bytes may rightly declare and produce gigabytes.
constexpr std::uint64_t kBudget = std::uint64_t{1} << 24;

void check(const zip::Error& error) {
  if (error.reason.empty()) __builtin_trap();
}

// False once the budget is spent.
bool read_all(zip::EntryReader& reader, std::uint64_t& budget) {
  char buffer[8192];
  for (;;) {
    Expected<std::size_t, zip::Error> got = reader.read(buffer, sizeof buffer);
    if (!got.ok()) return check(got.error()), true;
    std::size_t n = got.value();
    if (n > sizeof buffer) __builtin_trap();
    if (n == 0) return true;
    if (n >= budget) return false;
    budget -= n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Expected<zip::Archive, zip::Error> opened = zip::Archive::open(bytes);
  if (!opened.ok()) return check(opened.error()), 0;
  const zip::Archive& archive = opened.value();
  std::uint64_t budget = kBudget;
  for (std::size_t i = 0; i < archive.size(); ++i) {
    const zip::EntryInfo& info = archive.info(i);
    if (!utf8::is_valid(info.name)) __builtin_trap();
    (void)zip::is_enclosed(info.name);
    auto reader = archive.open_entry(i);
    if (!reader.ok()) {
      check(reader.error());
      continue;
    }
    if (!read_all(*reader.value(), budget)) break;
  }
  return 0;
}
