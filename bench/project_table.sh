#!/bin/sh
# `brivolt project list` for a ~55 MB reply (150,000 projects, keys the record does not name)
# served from the stand-in on 127.0.0.1, its table printed to a file, against what a user
# scripts instead: curl piped into jq writing the same columns as TSV, in one hyperfine run;
# then brivolt's peak memory. Run by hand: bench/project_table.sh
# BUILD_DIR=<dir> uses an existing optimised build with -DBRIVOLT_BENCH=ON.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRIVOLT_BENCH=ON >/dev/null
  cmake --build build-bench -j8 --target brivolt project_list_file >/dev/null
  BUILD_DIR=build-bench
fi
work=$(mktemp -d)
"$BUILD_DIR/project_list_file" write "$work/list.json"
/usr/bin/python3 bench/serve_list.py "$work/list.json" "$work/ready" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/ready" ]; do sleep 0.05; done
url=$(cat "$work/ready")
token=bench-token-0123456789abcdef

# A signed-in user in a private HOME; no proxy in the way; no colour (output to a file).
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy NO_PROXY no_proxy
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/brivolt-cli/config"
printf 'api_url = "%s"\naccess_token = "%s"\n' "$url" "$token" \
  >"$XDG_CONFIG_HOME/brivolt-cli/config/config.toml"
bin="$BUILD_DIR/brivolt"
jq_filter='.projects[] | [.id, .name, .access_type, .counts.databases, .counts.templates, (.description // "-")] | @tsv'

hyperfine --warmup 2 --runs 15 --export-markdown "$work/table.md" \
  --export-json "$work/times.json" \
  "$bin project list > $work/brivolt.txt" \
  "curl -s -H 'Authorization: Bearer $token' $url/projects | jq -r '$jq_filter' > $work/jq.txt"
cat "$work/table.md"

peak_kb=$(/usr/bin/time -v "$bin" project list 2>&1 >/dev/null |
  sed -n 's/.*Maximum resident set size (kbytes): //p')
bytes=$(wc -c <"$work/list.json")
rows=$(grep -c '│' "$work/brivolt.txt")
echo "table lines $rows (heading included), jq lines $(wc -l <"$work/jq.txt")"

# The bars: brivolt's median at most 0.1 of curl and jq's, its peak memory at most 3 times
# the reply.
/usr/bin/python3 - "$work/times.json" "$peak_kb" "$bytes" <<'PY'
import json, sys
brivolt, jq = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
peak, size = int(sys.argv[2]) * 1024, int(sys.argv[3])
print("reply %.1f MB (%d bytes)" % (size / 1e6, size))
print("medians: brivolt %.0f ms, curl | jq %.0f ms" % (brivolt * 1e3, jq * 1e3))
print("brivolt / (curl | jq): %.3f (bar 0.1)" % (brivolt / jq))
print("peak RSS: brivolt %.1f MB, %.2f x reply (bar 3)" % (peak / 1e6, peak / size))
PY
