#pragma once

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <memory>

#include "platform/failure.h"

// libssh2, loaded when the first SSH connection is made rather than linked, so that the
// commands that open none never pay for mapping it and its crypto library.
namespace ssh {

inline constexpr const char* kLibraryName = "libssh2.so.1";

// The functions of libssh2 that the program calls.
struct Api {
  // decltype takes the signature from the libssh2 header without using the function itself, so
  // calls are type-checked while the linker needs no symbol.
  decltype(&::libssh2_init) init = nullptr;
  decltype(&::libssh2_exit) exit = nullptr;
  // The members with _ex behind them name the real functions: the shorter libssh2 names are macros
  // and have no address to take.
  decltype(&::libssh2_session_init_ex) session_init = nullptr;
  decltype(&::libssh2_session_free) session_free = nullptr;
  decltype(&::libssh2_session_disconnect_ex) session_disconnect = nullptr;
  decltype(&::libssh2_session_set_blocking) set_blocking = nullptr;
  decltype(&::libssh2_session_get_blocking) get_blocking = nullptr;
  decltype(&::libssh2_session_set_timeout) set_timeout = nullptr;
  decltype(&::libssh2_session_block_directions) block_directions = nullptr;
  decltype(&::libssh2_session_flag) session_flag = nullptr;
  decltype(&::libssh2_session_method_pref) method_pref = nullptr;
  decltype(&::libssh2_session_handshake) handshake = nullptr;
  decltype(&::libssh2_session_hostkey) hostkey = nullptr;
  decltype(&::libssh2_session_last_error) last_error = nullptr;
  decltype(&::libssh2_session_last_errno) last_errno = nullptr;
  decltype(&::libssh2_userauth_password_ex) userauth_password = nullptr;
  decltype(&::libssh2_userauth_authenticated) userauth_authenticated = nullptr;
  decltype(&::libssh2_knownhost_init) knownhost_init = nullptr;
  decltype(&::libssh2_knownhost_free) knownhost_free = nullptr;
  decltype(&::libssh2_knownhost_readline) knownhost_readline = nullptr;
  decltype(&::libssh2_knownhost_addc) knownhost_addc = nullptr;
  decltype(&::libssh2_knownhost_checkp) knownhost_checkp = nullptr;
  decltype(&::libssh2_knownhost_writeline) knownhost_writeline = nullptr;
  decltype(&::libssh2_knownhost_get) knownhost_get = nullptr;
  decltype(&::libssh2_sftp_init) sftp_init = nullptr;
  decltype(&::libssh2_sftp_shutdown) sftp_shutdown = nullptr;
  decltype(&::libssh2_sftp_last_error) sftp_last_error = nullptr;
  decltype(&::libssh2_sftp_stat_ex) sftp_stat = nullptr;
  decltype(&::libssh2_sftp_mkdir_ex) sftp_mkdir = nullptr;
  decltype(&::libssh2_sftp_open_ex) sftp_open = nullptr;
  decltype(&::libssh2_sftp_write) sftp_write = nullptr;
  decltype(&::libssh2_sftp_close_handle) sftp_close = nullptr;
};

// The loaded and initialised library; dropping it ends libssh2's use by this connection.
class Library {
 public:
  static Fallible<std::unique_ptr<Library>> load(const char* name = kLibraryName);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The reference points into this object and is valid only as long as it lives.
  const Api& api() const { return api_; }

 private:
  Library(void* handle, Api api) : handle_(handle), api_(api) {}
  void* handle_;
  Api api_;
};

}  // namespace ssh
