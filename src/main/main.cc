#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "main/app.h"
#include "platform/runtime.h"
#include "ui/output.h"

namespace {

// A program started with a standard descriptor closed would otherwise write its output
// into whatever file it opens next.
void ensure_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null_fd >= 0 && null_fd != fd) {
        dup2(null_fd, fd);
        close(null_fd);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ensure_standard_descriptors();
  // A closed pipe on standard output or error must not kill the program.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  std::unique_ptr<Runtime> runtime = Runtime::build(0, &error);
  if (!runtime) {
    ui::write_err("Failed building the Runtime: " + error + "\n");
    return 101;
  }
  return runtime->block_on([&] { return async_main(argc, argv); });
}
