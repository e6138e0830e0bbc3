#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

// libcurl, loaded at first use rather than linked, so that commands which send no request
// never pay for mapping it and its dependency tree. This layer only finds the library and
// its functions; the HTTP client on top of it lives with the service client.
namespace curl {

inline constexpr const char* kLibraryName = "libcurl.so.4";

// The functions of libcurl the program calls, resolved from the loaded library.
struct Library {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_global_cleanup) global_cleanup = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_setopt) setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) getinfo = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url_new = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_free) free = nullptr;
};

// Loads `name` and resolves every function of Library. The library stays loaded for the
// life of the process (OpenSSL does not survive being unloaded), so loading it again is
// cheap. On failure: nothing, and `error` says why.
std::optional<Library> load(const char* name, std::string* error);

}  // namespace curl
