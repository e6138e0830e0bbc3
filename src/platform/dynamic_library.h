#pragma once

#include <dlfcn.h>

#include <string>

// Loading a shared library at first use, for the network libraries that most commands never
// need. The library stays mapped for the life of the process (OpenSSL and the libraries
// above it do not survive being unloaded).
namespace dynlib {

// Points `slot` at the function `name` of the library; false when it has none.
template <class F>
bool resolve(void* handle, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}

// Maps `name` with lazy binding, which spares resolving the library's own references up
// front, and fills `table` with `resolve_all`, so that a library lacking a function the
// program calls is refused at once. The handle, or null with `error` saying why.
template <class Table>
void* open(const char* name, Table& table, bool (*resolve_all)(void*, Table&), std::string* error) {
  void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    if (error) *error = std::string("cannot load ") + name;
    return nullptr;
  }
  if (!resolve_all(handle, table)) {
    dlclose(handle);
    if (error) *error = std::string(name) + " lacks a needed function";
    return nullptr;
  }
  return handle;
}

}  // namespace dynlib
