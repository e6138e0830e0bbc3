#!/bin/sh
# Builds brivolt into build/ (optimised, no sanitizers).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
