# Every library and tool the build needs is looked for here, at configure time, so that a
# missing one stops the configuration with the Debian package that provides it, instead of
# failing halfway through the build.

set(BRIVOLT_MISSING_PACKAGES "")

# A header the build includes; `package` is the Debian package that installs it.
function(brivolt_require_header header package)
  string(MAKE_C_IDENTIFIER "BRIVOLT_HEADER_${header}" var)
  find_path(${var} NAMES ${header})
  if(NOT ${var})
    message(SEND_ERROR "Missing ${header}: install the Debian package ${package}")
    set(BRIVOLT_MISSING_PACKAGES "${BRIVOLT_MISSING_PACKAGES} ${package}" PARENT_SCOPE)
  endif()
endfunction()

find_package(Threads REQUIRED)

brivolt_require_header(toml++/toml.h libtomlplusplus-dev)
# libcurl itself is loaded at run time; the build needs its header only.
brivolt_require_header(curl/curl.h libcurl4-openssl-dev)
# So is libssh2, at the first SSH connection.
brivolt_require_header(libssh2.h libssh2-1-dev)

# The ZIP reader's codecs: deflate, bzip2, LZMA and XZ, Zstandard. Their static archives are
# linked in, so that every command does not pay for mapping four shared libraries at start.
set(BRIVOLT_CODEC_LIBRARIES "")
foreach(entry "zlib.h:z:zlib1g-dev" "bzlib.h:bz2:libbz2-dev" "lzma.h:lzma:liblzma-dev"
              "zstd.h:zstd:libzstd-dev")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 header)
  list(GET entry 1 library)
  list(GET entry 2 package)
  brivolt_require_header(${header} ${package})
  string(MAKE_C_IDENTIFIER "BRIVOLT_LIBRARY_${library}" var)
  find_library(${var} NAMES lib${library}.a ${library})
  if(NOT ${var})
    message(SEND_ERROR "Missing lib${library}: install the Debian package ${package}")
    set(BRIVOLT_MISSING_PACKAGES "${BRIVOLT_MISSING_PACKAGES} ${package}")
  endif()
  list(APPEND BRIVOLT_CODEC_LIBRARIES ${${var}})
endforeach()

if(BRIVOLT_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(SEND_ERROR "Missing GoogleTest: install the Debian packages libgtest-dev libgmock-dev")
    set(BRIVOLT_MISSING_PACKAGES "${BRIVOLT_MISSING_PACKAGES} libgtest-dev libgmock-dev")
  endif()
  # The end-to-end tests run under Debian's own Python, with Debian's modules.
  foreach(entry "pytest:main:python3-pytest" "pexpect:spawn:python3-pexpect")
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 module)
    list(GET entry 1 name)
    list(GET entry 2 package)
    execute_process(COMMAND /usr/bin/python3 -c "from ${module} import ${name}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "Missing Python module ${module} for /usr/bin/python3: install the Debian package ${package}")
      set(BRIVOLT_MISSING_PACKAGES "${BRIVOLT_MISSING_PACKAGES} ${package}")
    endif()
  endforeach()
  # The generate tests write archives with the codecs' own tools.
  foreach(entry "zstd:zstd" "xz:xz-utils" "7zz:7zip")
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 package)
    string(MAKE_C_IDENTIFIER "BRIVOLT_PROGRAM_${program}" var)
    find_program(${var} ${program})
    if(NOT ${var})
      message(SEND_ERROR "Missing the program ${program}: install the Debian package ${package}")
      set(BRIVOLT_MISSING_PACKAGES "${BRIVOLT_MISSING_PACKAGES} ${package}")
    endif()
  endforeach()
endif()

if(BRIVOLT_MISSING_PACKAGES)
  message(FATAL_ERROR "Install what is missing with:\n  apt-get install${BRIVOLT_MISSING_PACKAGES}\n(or run scripts/install-deps.sh)")
endif()
