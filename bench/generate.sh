#!/bin/sh
# A ~64 MB generated archive (5,000 files in 60 folders, ~117 MB unpacked, deflate, a third
# incompressible) served from the stand-in on 127.0.0.1: `brivolt generate -p 1 -t 2 -o out`
# against curl downloading it and unzip unpacking it, in one hyperfine run into empty folders
# and one over the files of the run before; then brivolt's peak memory.
# Run by hand: bench/generate.sh
# BUILD_DIR=<dir> uses an existing optimised build; WORK=<dir> keeps the files there.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j8 --target brivolt >/dev/null
  BUILD_DIR=build
fi
brivolt="$(cd "$BUILD_DIR" && pwd)/brivolt"
work="${WORK:-$(mktemp -d)}"
mkdir -p "$work"
[ -s "$work/generated.zip" ] || /usr/bin/python3 bench/generated_archive.py "$work/generated.zip"
rm -f "$work/ready"
/usr/bin/python3 bench/serve_archive.py "$work/generated.zip" "$work/ready" &
server=$!
trap 'kill "$server" 2>/dev/null; [ -n "${WORK:-}" ] || rm -rf "$work"' EXIT
while [ ! -s "$work/ready" ]; do sleep 0.05; done
url=$(cat "$work/ready")
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy NO_PROXY no_proxy

# A signed-in user of the stand-in, in a home of the benchmark's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/brivolt-cli/config"
printf 'api_url = "%s"\naccess_token = "bench-token-0123456789abcdef"\n' "$url" \
  >"$XDG_CONFIG_HOME/brivolt-cli/config/config.toml"
cd "$work"

# Fresh runs unpack into empty folders; overwriting runs write over the files of the run
# before (the warm-up runs leave them there).
brivolt_run="$brivolt generate -p 1 -t 2 -o out"
curl_unzip="sh -c 'curl -s -o a.zip $url/generate/download/gen_bench && unzip -q -o a.zip -d out2'"
hyperfine -N --warmup 2 --runs 10 --export-markdown "$work/fresh.md" \
  --export-json "$work/fresh.json" \
  --prepare 'rm -rf out' "$brivolt_run" --prepare 'rm -rf out2 a.zip' "$curl_unzip"
hyperfine -N --warmup 2 --runs 10 --export-markdown "$work/overwrite.md" \
  --export-json "$work/overwrite.json" "$brivolt_run" "$curl_unzip"
cat "$work/fresh.md" "$work/overwrite.md"

peak_kb=$(/usr/bin/time -v "$brivolt" generate -p 1 -t 2 -o out 2>&1 >/dev/null |
  sed -n 's/.*Maximum resident set size (kbytes): //p')
diff -r out out2 >/dev/null && echo "brivolt and unzip unpacked the same files"

# The bars: at most 0.8 of curl and unzip's median, fresh and overwriting (goal 0.5); a peak
# of at most the archive's size plus 32 MB.
/usr/bin/python3 - "$work/fresh.json" "$work/overwrite.json" "$peak_kb" "$work/generated.zip" \
  out <<'PY'
import json, os, sys
runs = {}
for kind, path in (("fresh", sys.argv[1]), ("overwriting", sys.argv[2])):
    runs[kind] = [r["median"] for r in json.load(open(path))["results"]]
peak = int(sys.argv[3]) * 1024
archive = os.path.getsize(sys.argv[4])
unpacked = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(sys.argv[5]) for f in fs)
print("archive %.1f MB, unpacked %.1f MB" % (archive / 1e6, unpacked / 1e6))
for kind, (brivolt, curl_unzip) in runs.items():
    print("%s runs, medians: brivolt %.0f ms, curl+unzip %.0f ms, ratio %.2f (bar 0.8)"
          % (kind, brivolt * 1e3, curl_unzip * 1e3, brivolt / curl_unzip))
    print("  brivolt unpacks %.0f MB/s (download included)" % (unpacked / 1e6 / brivolt))
print("peak RSS %.1f MB: the archive plus %.1f MB (bar: plus 32 MB)"
      % (peak / 1e6, (peak - archive) / 1e6))
PY
