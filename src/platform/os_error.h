#pragma once

#include <string>

// The display text of a failed system call: the system's message and " (os error N)".
std::string os_error_text(int errnum);
