/*
 * Builds a project-list reply as JSON text by appending to one string. make_project_list() writes
 * the envelope and calls append_project() for each id, which draws its values directly or through
 * words() and date(). One generator with a fixed seed is passed by reference through them, so an
 * added or removed draw changes the values that follow.
 */
#include "project_list_gen.h"

#include <cstdint>
#include <cstdio>

namespace {

// A small deterministic generator (xorshift) so that every run reads the same text.
struct Rng {
  // The state must not be zero: shifts and xors of zero give zero for ever.
  std::uint64_t s = 0x9e3779b97f4a7c15ull;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Gives 0 to n - 1; n must not be zero.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
};

const char* const kWords[] = {"alpha",  "beta",    "gamma",  "delta",   "shop",
                              "api",    "portal",  "crm",    "billing", "inventory",
                              "mobile", "backend", "reports"};

std::string words(Rng& rng, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += kWords[rng.below(sizeof kWords / sizeof *kWords)];
  }
  return out;
}

std::string date(Rng& rng) {
  char buf[32];
  // Days stop at 28 so that the date exists in every month. The text is 20 characters, well within
  // the buffer.
  std::snprintf(buf, sizeof buf, "2024-%02d-%02dT%02d:%02d:%02dZ",
                static_cast<int>(1 + rng.below(12)), static_cast<int>(1 + rng.below(28)),
                static_cast<int>(rng.below(24)), static_cast<int>(rng.below(60)),
                static_cast<int>(rng.below(60)));
  return buf;
}

void append_project(std::string& out, Rng& rng, std::uint64_t id) {
  out += "{\"id\":" + std::to_string(id);
  out += ",\"name\":\"" + words(rng, 2) + "\"";
  // Of four equal cases, one gives null, one a string with JSON escapes (the doubled backslashes
  // leave them for the reader to decode), and two plain words.
  switch (rng.below(4)) {
    case 0:
      out += ",\"description\":null";
      break;
    case 1:
      out += ",\"description\":\"Line one\\nline \\\"two\\\" caf\\u00e9\"";
      break;
    default:
      out += ",\"description\":\"" + words(rng, 3) + "\"";
  }
  out += ",\"owner\":{\"id\":" + std::to_string(rng.below(100000)) + ",\"email\":\"u" +
         std::to_string(rng.below(1000)) + "@x.io\"}";
  out += std::string(",\"is_owner\":") + (rng.below(2) ? "true" : "false");
  out += ",\"access_type\":\"" + std::string(rng.below(2) ? "owner" : "member") + "\"";
  out += ",\"tags\":[\"" + words(rng, 1) + "\",null]";
  out += ",\"created_at\":\"" + date(rng) + "\",\"updated_at\":\"" + date(rng) + "\"";
  out += ",\"settings\":{\"limits\":{\"max\":" + std::to_string(rng.below(5000)) +
         ",\"flags\":[true,{\"d\":[[1]]}]}}";
  // The last two braces close counts and then the project itself.
  out += ",\"counts\":{\"templates\":" + std::to_string(rng.below(50)) +
         ",\"schemas\":" + std::to_string(rng.below(20)) +
         ",\"databases\":" + std::to_string(rng.below(20)) +
         ",\"teams\":" + std::to_string(rng.below(5)) +
         ",\"members\":" + std::to_string(rng.below(100)) + "}}";
}

}  // namespace

std::string make_project_list(std::size_t projects) {
  Rng rng;
  std::string out = "{\"success\":true,\"projects\":[";
  // For 150000 projects this reserves 60,001,024 bytes, above the roughly 55 MB produced, so the
  // string need not regrow.
  out.reserve(projects * 400 + 1024);
  for (std::uint64_t id = 1; id <= projects; ++id) {
    if (id > 1) out += ',';
    append_project(out, rng, id);
  }
  out += "],\"total\":" + std::to_string(projects) + ",\"page\":{\"size\":50,\"next\":null}}";
  return out;
}
