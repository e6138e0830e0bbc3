// libFuzzer target: any bytes through the untyped reader and the record readers. Every
// outcome is a value or an error text with its position; nothing may crash or leak.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/json/value.h"
#include "api/models/models.h"

namespace {

template <class P>
void check(const P& parsed) {
  if (!parsed.ok() && parsed.error().find(" at line ") == std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check(json::parse_value(text));
  check(ProjectListResponse::from_json(text));
  check(ProjectDetailResponse::from_json(text));
  check(AuthResponse::from_json(text));
  check(SchemaStructureResponse::from_json(text));
  check(SchemaVersionListResponse::from_json(text));
  check(TemplateDetailResponse::from_json(text));
  check(GenerateResponse::from_json(text));
  check(FtpSettingsResponse::from_json(text));
  return 0;
}
