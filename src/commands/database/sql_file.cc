/*
 * Reads an SQL file whole under a byte limit and turns each failure into an Io error; the
 * one-argument form takes its limit from the machine and the process.
 */
#include "commands/database/sql_file.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cerrno>

#include "platform/os_error.h"
#include "platform/read_file.h"
#include "platform/utf8.h"

namespace database {
namespace {

constexpr const char* kTooLarge = "the file is too large to read into memory";

CliError system_error(int errnum) {
  return CliError::Io(os_error_text(errnum));
}

// Stops at UINT64_MAX instead of wrapping, since a wrapped product could give a tiny limit: 2^40
// units of 2^30 bytes would come out as 0.
std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return UINT64_MAX;
  return product;
}

}  // namespace

Result<std::string> read_sql_file(const std::string& path, std::uint64_t memory_limit) {
  // Opening a named pipe waits for its writer, as cat does.
  std::string text;
  int failed = read_file::whole(path, read_file::Accept::AnyButFolder, text, memory_limit);
  // Passing the limit and failing to allocate get the same text; other codes keep the system's
  // wording.
  if (failed == EFBIG || failed == ENOMEM) return CliError::Io(kTooLarge);
  if (failed) return system_error(failed);
  if (!utf8::is_valid(text)) return CliError::Io("stream did not contain valid UTF-8");
  return text;
}

Result<std::string> read_sql_file(const std::string& path) {
  return read_sql_file(path, memory_limit());
}

std::uint64_t memory_limit() {
  std::uint64_t limit = std::string().max_size();
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    std::uint64_t units = static_cast<std::uint64_t>(info.totalram) + info.totalswap;
    // A unit of 0 counts as 1, or the limit would drop to 0.
    limit = std::min(limit, saturating_product(units, std::max(info.mem_unit, 1u)));
  }
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit rl;
    // An unlimited or unreadable resource leaves the limit as it is.
    if (getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
      limit = std::min<std::uint64_t>(limit, rl.rlim_cur);
    }
  }
  return limit;
}

}  // namespace database
