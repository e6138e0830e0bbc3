#!/bin/sh
# The main job against the local stand-in of the service: start it on 127.0.0.1, sign in,
# see who is signed in, then stop it. Uses a throw-away HOME so no real configuration is touched.
set -eu
cd "$(dirname "$0")/.."
bin=./build/brivolt
work=$(mktemp -d)
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

/usr/bin/python3 tests/standin/standin.py --password demo-pass --ready-file "$work/url" >/dev/null &
standin=$!
trap 'kill $standin 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.1; done
url=$(cat "$work/url")

set -x
$bin --help
$bin config set-url "$url"
$bin config show
$bin auth login --email demo@brivolt.test --password demo-pass
$bin auth whoami
$bin config show
$bin auth logout
