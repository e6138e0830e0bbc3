#include "platform/curl_library.h"

#include <dlfcn.h>

namespace curl {
namespace {

template <class F>
bool resolve(void* handle, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}

bool resolve_all(void* h, Library& lib) {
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

// Lazy binding spares resolving libcurl's own references up front; the functions called
// here are resolved at once, so a library that lacks one is still refused at load.
std::optional<Library> load(const char* name, std::string* error) {
  void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    if (error) *error = std::string("cannot load ") + name;
    return std::nullopt;
  }
  Library lib;
  if (!resolve_all(handle, lib)) {
    dlclose(handle);
    if (error) *error = std::string(name) + " lacks a needed function";
    return std::nullopt;
  }
  return lib;
}

}  // namespace curl
