#pragma once

#include <string>

#include "platform/expected.h"

// What went wrong in a lower layer (a socket, an FTP or SSH library), as text; the step that
// called the layer puts that text into a message of its own.
struct Failure {
  std::string text;
};

// A value, or a lower layer's failure.
template <class T = void>
using Fallible = Expected<T, Failure>;
