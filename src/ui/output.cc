#include "ui/output.h"

namespace ui {

void write_to(std::FILE* stream, std::string_view text) {
  flockfile(stream);
  if (!text.empty()) fwrite_unlocked(text.data(), 1, text.size(), stream);
  fflush_unlocked(stream);
  // Forget the failure so that a later write is tried afresh rather than skipped.
  if (ferror_unlocked(stream)) clearerr_unlocked(stream);
  funlockfile(stream);
}

void write_out(std::string_view text) {
  write_to(stdout, text);
}
void write_err(std::string_view text) {
  write_to(stderr, text);
}

}  // namespace ui
