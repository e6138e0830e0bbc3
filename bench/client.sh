#!/bin/sh
# Cost of one request: `brivolt auth whoami` against curl fetching the same reply from the
# local stand-in, then start-up of a command without a request against one with a request,
# each pair in one hyperfine run. Run by hand: bench/client.sh
# BUILD_DIR=<dir> uses an existing optimised build instead of building into build/.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${BUILD_DIR:-}" ]; then
  ./scripts/build.sh >/dev/null
  BUILD_DIR=build
fi
bin="$BUILD_DIR/brivolt"
work=$(mktemp -d)
token=bench-token-0123456789abcdef
/usr/bin/python3 tests/standin/standin.py --token "$token" --ready-file "$work/ready" >/dev/null &
standin=$!
trap 'kill "$standin" 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/ready" ]; do sleep 0.05; done
url=$(cat "$work/ready")

# A signed-in user of the stand-in, in a private HOME; no proxy in the way.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy NO_PROXY no_proxy
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/brivolt-cli/config"
printf 'api_url = "%s"\naccess_token = "%s"\n' "$url" "$token" \
  >"$XDG_CONFIG_HOME/brivolt-cli/config/config.toml"
"$bin" auth whoami >/dev/null

hyperfine -N --warmup 20 --runs 300 --export-markdown "$work/request.md" \
  --export-json "$work/request.json" \
  "curl -s -H 'Authorization: Bearer $token' $url/auth/whoami" \
  "$bin auth whoami"
hyperfine -N --warmup 20 --runs 300 --export-markdown "$work/startup.md" \
  --export-json "$work/startup.json" \
  "$bin config url" \
  "$bin auth whoami"
# The bar is on medians: brivolt's request at most 1.2 times curl's.
medians() { /usr/bin/python3 bench/medians.py "$1"; }
cat "$work/request.md"
medians "$work/request.json"
echo
cat "$work/startup.md"
medians "$work/startup.json"
echo
echo "ldd $bin (libcurl is loaded at the first request, not linked):"
ldd "$bin"
