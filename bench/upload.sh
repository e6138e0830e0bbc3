#!/bin/sh
# The upload of the 5,000-file archive over SFTP (straight and through a slow relay) and FTP
# against sftp -b and lftp mirror -R, on servers started on 127.0.0.1 (see upload_bench.py).
# Run by hand, as root: bench/upload.sh
# BUILD_DIR=<dir> uses an existing optimised build with -DBRIVOLT_BENCH=ON; RUNS=<n> (10),
# RELAY_RUNS=<n> (2), RELAY_RATE=<bytes a second> (10e6).
set -eu
cd "$(dirname "$0")/.."
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRIVOLT_BENCH=ON >/dev/null
  cmake --build build-bench -j8 --target upload_archive brivolt >/dev/null
  BUILD_DIR=build-bench
fi
exec /usr/bin/python3 bench/upload_bench.py "$BUILD_DIR"
