#!/bin/sh
# The main job against the local stand-in of the service: start it on 127.0.0.1, sign in, look
# after projects, schemas (with an SQL import) and templates, generate code into a folder, then
# sign out and stop it. Uses a throw-away HOME so no real configuration is touched.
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

$bin project list
$bin project show 1
$bin project create --name demo_project --description "Made by the demo"
$bin project list

$bin database list --project-id 1
created=$($bin database create --project-id 1 --name demo_schema --description "Demo schema")
printf '%s\n' "$created"
schema=$(printf '%s\n' "$created" | sed -n 's/.*created with ID: \([0-9]*\).*/\1/p')
cat >"$work/demo.sql" <<'SQL'
CREATE TABLE authors (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(80) NOT NULL
);
CREATE TABLE books (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  author_id INT NOT NULL REFERENCES authors (id),
  title VARCHAR(200) NULL
);
SQL
$bin database import --schema-id "$schema" --file "$work/demo.sql"
$bin database structure "$schema"
$bin database versions --schema-id "$schema"
$bin database list --project-id 1

$bin template list
$bin template show 1
$bin template link --template-id 4 --project-id 1
$bin template unlink --template-id 4 --project-id 1

$bin generate --project-id 1 --template-id 1 --output "$work/generated"
find "$work/generated" -type f | sort

$bin auth logout
