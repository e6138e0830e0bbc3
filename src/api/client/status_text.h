#pragma once

#include <string>

namespace api {

// "404 Not Found": the code and its registered reason phrase (the classic ones, such as
// "422 Unprocessable Entity"), or "<unknown status code>" for a code without one. The
// phrase the server sent is never used.
std::string status_text(int code);

}  // namespace api
