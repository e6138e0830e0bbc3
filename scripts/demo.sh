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

# Each step is announced once, as it would be typed, and followed by the program's own output.
run() {
  printf '\n$ brivolt'
  for arg in "$@"; do
    case $arg in
      *[!A-Za-z0-9_./:@=-]*) printf " '%s'" "$arg" ;;
      *) printf ' %s' "$arg" ;;
    esac
  done
  printf '\n'
  "$bin" "$@"
}

run --help
run config set-url "$url"
run config show
run auth login --email demo@brivolt.test --password demo-pass
run auth whoami
run config show

run project list
run project show 1
run project create --name demo_project --description "Made by the demo"
run project list

run database list --project-id 1
created=$(run database create --project-id 1 --name demo_schema --description "Demo schema")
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
run database import --schema-id "$schema" --file "$work/demo.sql"
run database structure "$schema"
run database versions --schema-id "$schema"
run database list --project-id 1

run template list
run template show 1
run template link --template-id 4 --project-id 1
run template unlink --template-id 4 --project-id 1

run generate --project-id 1 --template-id 1 --output "$work/generated"
printf '\n$ find generated -type f\n'
(cd "$work" && find generated -type f | sort)

run auth logout
