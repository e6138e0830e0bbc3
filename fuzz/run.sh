#!/bin/sh
# Builds one fuzz target with clang's libFuzzer and runs it for a bounded time
# (FUZZ_SECONDS, default 60) from its seed corpus.
#   json: the JSON reader and the records, seeds in fuzz/corpus
#   zip:  the ZIP reader and its decoders, seeds in fuzz/corpus-zip, dictionary fuzz/zip.dict
# Usage: fuzz/run.sh json|zip [build-dir]
# The seeds are read only; new inputs go to a scratch corpus in build-dir.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: fuzz/run.sh json|zip [build-dir]}"
out="${2:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
libraries=""
options=""
case "$target" in
  json)
    # The reader and the records, with the small platform pieces they use.
    sources="$(find "$root/src/api/json" "$root/src/api/models" -name '*.cc' ! -name '*_test.cc')
      $root/src/platform/quote.cc $root/src/platform/utf8.cc"
    seeds="$root/fuzz/corpus"
    ;;
  zip)
    sources="$(find "$root/src/platform/zip" -name '*.cc' ! -name '*_test.cc')
      $root/src/platform/utf8.cc"
    libraries="-lz -lbz2 -llzma -lzstd"
    seeds="$root/fuzz/corpus-zip"
    options="-dict=$root/fuzz/zip.dict"
    ;;
  *)
    echo "fuzz/run.sh: unknown target '$target' (json or zip)" >&2
    exit 2
    ;;
esac
mkdir -p "$out/scratch-$target"
# shellcheck disable=SC2086
clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/fuzz/${target}_fuzz.cc" $sources $libraries -o "$out/${target}_fuzz"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
# shellcheck disable=SC2086
"$out/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 $options "$out/scratch-$target" "$seeds"
