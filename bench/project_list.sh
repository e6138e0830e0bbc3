#!/bin/sh
# A ~55 MB project list (150,000 projects) served from the stand-in on 127.0.0.1: received and
# read into ProjectListResponse through the real client, against curl downloading the same
# reply and simdjson's DOM parse of the same text, in one hyperfine run; then the client's
# peak memory. Run by hand: bench/project_list.sh
# BUILD_DIR=<dir> uses an existing optimised build with -DBRIVOLT_BENCH=ON.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRIVOLT_BENCH=ON >/dev/null
  cmake --build build-bench -j8 --target project_list_fetch project_list_file >/dev/null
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
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy NO_PROXY no_proxy

hyperfine -N --warmup 3 --runs 30 --export-markdown "$work/list.md" \
  --export-json "$work/times.json" \
  "curl -s -o /dev/null -H 'Authorization: Bearer $token' $url/projects" \
  "$BUILD_DIR/project_list_fetch $url $token" \
  "$BUILD_DIR/project_list_file load $work/list.json" \
  "$BUILD_DIR/project_list_file simdjson $work/list.json"
cat "$work/list.md"

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
client_kb=$(peak_kb "$BUILD_DIR/project_list_fetch" "$url" "$token")
curl_kb=$(peak_kb curl -s -o /dev/null -H "Authorization: Bearer $token" "$url/projects")
bytes=$(wc -c <"$work/list.json")

# The bars: the client's time beyond curl's download at most 4 times simdjson's parse (the
# load of the file taken out), its peak memory at most 2.5 times the reply.
/usr/bin/python3 - "$work/times.json" "$client_kb" "$curl_kb" "$bytes" <<'PY'
import json, sys
curl, client, load, simd = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
client_kb, curl_kb, size = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
print("reply %.1f MB" % (size / 1e6))
print("medians: curl %.0f ms, client %.0f ms, simdjson load %.0f ms, load+parse %.0f ms"
      % (curl * 1e3, client * 1e3, load * 1e3, simd * 1e3))
print("client beyond curl / simdjson parse: %.2f" % ((client - curl) / (simd - load)))
print("peak RSS: client %.1f MB (%.2f x reply), curl %.1f MB"
      % (client_kb * 1024 / 1e6, client_kb * 1024 / size, curl_kb * 1024 / 1e6))
PY
