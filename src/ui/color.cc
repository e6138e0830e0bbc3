/*
 * Decides about colour from environment variables and whether standard output is a terminal. The
 * decide functions depend on their arguments alone, so any combination can be tried; the enabled
 * functions feed them the real process state once and keep the answer, so later changes to the
 * environment have no effect.
 */
#include "ui/color.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/utf8.h"

namespace ui {
namespace {

std::optional<std::string> env_value(const char* name) {
  const char* raw = std::getenv(name);
  if (raw == nullptr) return std::nullopt;
  std::string value(raw);
  if (!utf8::is_valid(value)) return std::nullopt;
  return value;
}

// An empty value counts as set and not zero; only the exact text "0" is zero.
bool set_and_not_zero(const std::optional<std::string>& v) {
  return v && *v != "0";
}
bool unset_or_not_zero(const std::optional<std::string>& v) {
  return !v || *v != "0";
}

}  // namespace

ColorEnv read_color_env() {
  return {env_value("CLICOLOR"), env_value("CLICOLOR_FORCE"), env_value("NO_COLOR"),
          env_value("TERM")};
}

bool decide_colors(const ColorEnv& env, bool stdout_is_terminal) {
  if (set_and_not_zero(env.clicolor_force)) return true;
  // Presence alone counts, even with an empty value.
  if (env.no_color) return false;
  return unset_or_not_zero(env.clicolor) && stdout_is_terminal;
}

bool decide_spinner_colors(const ColorEnv& env, bool stdout_is_terminal) {
  if (set_and_not_zero(env.clicolor_force)) return true;
  // An unset TERM does not count as dumb.
  bool can_show = stdout_is_terminal && (!env.term || *env.term != "dumb");
  return can_show && unset_or_not_zero(env.clicolor);
}

bool colors_enabled() {
  // A function-local static is initialised exactly once, also under concurrent first use.
  static const bool enabled = decide_colors(read_color_env(), isatty(STDOUT_FILENO) == 1);
  return enabled;
}

bool spinner_colors_enabled() {
  static const bool enabled = decide_spinner_colors(read_color_env(), isatty(STDOUT_FILENO) == 1);
  return enabled;
}

}  // namespace ui
