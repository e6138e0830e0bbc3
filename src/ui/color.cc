#include "ui/color.h"

#include <unistd.h>

#include <cstdlib>

namespace ui {
namespace {

std::optional<std::string> env_value(const char* name) {
  const char* raw = std::getenv(name);
  if (raw == nullptr) return std::nullopt;
  std::string value(raw);
  if (!is_valid_utf8(value)) return std::nullopt;
  return value;
}

bool set_and_not_zero(const std::optional<std::string>& v) {
  return v && *v != "0";
}
bool unset_or_not_zero(const std::optional<std::string>& v) {
  return !v || *v != "0";
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the second byte narrows for E0, ED, F0 and F4 (overlongs,
// surrogates, values past U+10FFFF); continuation bytes are 80..BF otherwise.
bool second_byte_ok(unsigned char lead, unsigned char b) {
  if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
  if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
  if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
  if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
  return b >= 0x80 && b <= 0xBF;
}

}  // namespace

bool is_valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int len = sequence_length(lead);
    if (len == 0 || i + len > text.size()) return false;
    for (int k = 1; k < len; ++k) {
      auto b = static_cast<unsigned char>(text[i + k]);
      bool ok = k == 1 ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
      if (!ok) return false;
    }
    i += len;
  }
  return true;
}

ColorEnv read_color_env() {
  return {env_value("CLICOLOR"), env_value("CLICOLOR_FORCE"), env_value("NO_COLOR"),
          env_value("TERM")};
}

bool decide_colors(const ColorEnv& env, bool stdout_is_terminal) {
  if (set_and_not_zero(env.clicolor_force)) return true;
  if (env.no_color) return false;
  return unset_or_not_zero(env.clicolor) && stdout_is_terminal;
}

bool decide_spinner_colors(const ColorEnv& env, bool stdout_is_terminal) {
  if (set_and_not_zero(env.clicolor_force)) return true;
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
