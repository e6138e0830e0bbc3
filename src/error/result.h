#pragma once

#include "error/cli_error.h"
#include "platform/expected.h"

// A value or the CliError that stopped it. Errors travel up unchanged to the one place
// that prints them.
template <class T>
using Result = Expected<T, CliError>;

using Status = Result<void>;
