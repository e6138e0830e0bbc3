#pragma once

// Everything a command handler prints or asks through.
#include "ui/output.h"
#include "ui/prompt.h"
#include "ui/spinner.h"
#include "ui/status.h"
#include "ui/style.h"
#include "ui/table.h"
