#include "ui/output.h"

#include <atomic>
#include <cerrno>

namespace ui {
namespace {

// Standard output's own error state: the errno of its first failed write, 0 while none has
// failed. Set once; stdio's error flag cannot carry it, since it keeps no errno.
std::atomic<int> first_stdout_error{0};

// A failure that left errno unset (a flag from before) is still a failure of the device.
int failure_code() {
  return errno != 0 ? errno : EIO;
}

void note_stdout_error(int error) {
  int none = 0;
  if (error != 0) first_stdout_error.compare_exchange_strong(none, error);
}

}  // namespace

int write_to(std::FILE* stream, std::string_view text) {
  int error = 0;
  flockfile(stream);
  errno = 0;
  if (!text.empty() && fwrite_unlocked(text.data(), 1, text.size(), stream) != text.size())
    error = failure_code();
  if (fflush_unlocked(stream) != 0 && error == 0) error = failure_code();
  clearerr_unlocked(stream);
  funlockfile(stream);
  return error;
}

void write_out(std::string_view text) {
  if (first_stdout_error.load() == 0) note_stdout_error(write_to(stdout, text));
}

void write_err(std::string_view text) {
  write_to(stderr, text);
}

void write_err_pieces(std::initializer_list<std::string_view> pieces) {
  flockfile(stderr);  // recursive: the pieces stay one text
  for (std::string_view piece : pieces) write_to(stderr, piece);
  funlockfile(stderr);
}

int stdout_failure() {
  write_out({});
  return first_stdout_error.load();
}

}  // namespace ui
