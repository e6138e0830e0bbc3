#!/bin/sh
# Builds brivolt and its tests under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-test/, then runs every test with ctest; ctest's summary is the last thing printed.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVOLT_SANITIZE=ON -DBRIVOLT_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
exec ctest --output-on-failure -j"$(nproc)" --timeout 900
