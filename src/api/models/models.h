#pragma once

// Every reply record of the service, each with `X::from_json(text)`.

#include "api/models/auth_project.h"
#include "api/models/schema.h"
#include "api/models/template_generate.h"
