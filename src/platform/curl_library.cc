/*
 * Fills a table of libcurl function pointers from a library opened by name at run time. load
 * passes resolve_all to dynlib::open, which calls it once the library is mapped and reports
 * failure if a lookup fails.
 */
#include "platform/curl_library.h"

#include "platform/dynamic_library.h"

namespace curl {
namespace {

using dynlib::resolve;

bool resolve_all(void* h, Library& lib) {
  // The chain stops at the first missing function and leaves the later slots null; load then drops
  // the whole table, so no caller sees a partly filled one.
  return resolve(h, "curl_global_init", lib.global_init) &&
         resolve(h, "curl_global_cleanup", lib.global_cleanup) &&
         resolve(h, "curl_easy_init", lib.easy_init) &&
         resolve(h, "curl_easy_cleanup", lib.easy_cleanup) &&
         resolve(h, "curl_easy_reset", lib.easy_reset) &&
         resolve(h, "curl_easy_setopt", lib.setopt) &&
         resolve(h, "curl_easy_perform", lib.easy_perform) &&
         resolve(h, "curl_easy_getinfo", lib.getinfo) &&
         resolve(h, "curl_slist_append", lib.slist_append) &&
         resolve(h, "curl_slist_free_all", lib.slist_free_all) &&
         resolve(h, "curl_url", lib.url_new) && resolve(h, "curl_url_cleanup", lib.url_cleanup) &&
         resolve(h, "curl_url_set", lib.url_set) && resolve(h, "curl_url_get", lib.url_get) &&
         resolve(h, "curl_free", lib.free);
}

}  // namespace

std::optional<Library> load(const char* name, std::string* error) {
  Library lib;
  // On success the handle is not kept: nothing here closes the library, so the pointers in the
  // returned table stay valid.
  if (dynlib::open(name, lib, resolve_all, error) == nullptr) return std::nullopt;
  return lib;
}

}  // namespace curl
