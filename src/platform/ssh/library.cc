#include "platform/ssh/library.h"

#include <dlfcn.h>

#include "platform/dynamic_library.h"

#include <string>

namespace ssh {
namespace {

using dynlib::resolve;

// The chain stops at the first name that cannot be resolved, and the whole load then fails. A new
// Api function needs its own link here, or its pointer is not filled in by this function.
bool resolve_all(void* h, Api& a) {
  return resolve(h, "libssh2_init", a.init) && resolve(h, "libssh2_exit", a.exit) &&
         resolve(h, "libssh2_session_init_ex", a.session_init) &&
         resolve(h, "libssh2_session_free", a.session_free) &&
         resolve(h, "libssh2_session_disconnect_ex", a.session_disconnect) &&
         resolve(h, "libssh2_session_set_blocking", a.set_blocking) &&
         resolve(h, "libssh2_session_get_blocking", a.get_blocking) &&
         resolve(h, "libssh2_session_set_timeout", a.set_timeout) &&
         resolve(h, "libssh2_session_block_directions", a.block_directions) &&
         resolve(h, "libssh2_session_flag", a.session_flag) &&
         resolve(h, "libssh2_session_method_pref", a.method_pref) &&
         resolve(h, "libssh2_session_handshake", a.handshake) &&
         resolve(h, "libssh2_session_hostkey", a.hostkey) &&
         resolve(h, "libssh2_session_last_error", a.last_error) &&
         resolve(h, "libssh2_session_last_errno", a.last_errno) &&
         resolve(h, "libssh2_userauth_password_ex", a.userauth_password) &&
         resolve(h, "libssh2_userauth_authenticated", a.userauth_authenticated) &&
         resolve(h, "libssh2_knownhost_init", a.knownhost_init) &&
         resolve(h, "libssh2_knownhost_free", a.knownhost_free) &&
         resolve(h, "libssh2_knownhost_readline", a.knownhost_readline) &&
         resolve(h, "libssh2_knownhost_addc", a.knownhost_addc) &&
         resolve(h, "libssh2_knownhost_checkp", a.knownhost_checkp) &&
         resolve(h, "libssh2_knownhost_writeline", a.knownhost_writeline) &&
         resolve(h, "libssh2_knownhost_get", a.knownhost_get) &&
         resolve(h, "libssh2_sftp_init", a.sftp_init) &&
         resolve(h, "libssh2_sftp_shutdown", a.sftp_shutdown) &&
         resolve(h, "libssh2_sftp_last_error", a.sftp_last_error) &&
         resolve(h, "libssh2_sftp_stat_ex", a.sftp_stat) &&
         resolve(h, "libssh2_sftp_mkdir_ex", a.sftp_mkdir) &&
         resolve(h, "libssh2_sftp_open_ex", a.sftp_open) &&
         resolve(h, "libssh2_sftp_write", a.sftp_write) &&
         resolve(h, "libssh2_sftp_close_handle", a.sftp_close);
}

}  // namespace

Fallible<std::unique_ptr<Library>> Library::load(const char* name) {
  Api api;
  std::string why;
  void* handle = dynlib::open(name, api, resolve_all, &why);
  if (handle == nullptr) return Failure{why};
  if (api.init(0) != 0) {
    dlclose(handle);
    return Failure{std::string(name) + " cannot be initialised"};
  }
  return std::unique_ptr<Library>(new Library(handle, api));
}

Library::~Library() {
  // The exit function lives in the loaded library, so it has to run before dlclose() can unmap
  // that code. For the same reason, sessions and known-hosts collections that call through this
  // table must be gone before this point.
  api_.exit();
  dlclose(handle_);
}

}  // namespace ssh
