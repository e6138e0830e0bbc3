#pragma once

#include <string_view>

#include "ui/spinner.h"

namespace database {

// Runs one request behind a spinner. A reply clears the spinner's line; a failure leaves it
// on screen above the error that follows.
template <class Request>
auto with_spinner(std::string_view message, Request&& request) {
  ui::Spinner spinner = ui::create_spinner(message);
  auto reply = request();
  if (reply.ok()) spinner.clear();
  return reply;
}

}  // namespace database
