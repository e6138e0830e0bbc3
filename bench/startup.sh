#!/bin/sh
# Start-up time of brivolt against curl (a C client of the same libraries) and a bare C++
# program that prints one line, in one hyperfine run. Run by hand: bench/startup.sh
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <cstdio>\nint main() { std::puts("hello"); }\n' >"$work/hello.cc"
g++ -O2 -o "$work/hello" "$work/hello.cc"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
./build/brivolt config url >/dev/null  # the store exists before timing
hyperfine -N --warmup 50 --runs 500 --export-markdown "$work/startup.md" \
  --export-json "$work/startup.json" \
  "curl --version" \
  "$work/hello" \
  "./build/brivolt --version" \
  "./build/brivolt config url"
cat "$work/startup.md"
# The bar is on medians, as ratios to curl's.
/usr/bin/python3 bench/medians.py "$work/startup.json"
echo
echo "ldd build/brivolt:"
ldd build/brivolt
