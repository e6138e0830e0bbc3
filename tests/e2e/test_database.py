"""`brivolt database` and its seven subcommands through the binary against the stand-in."""
import json
import os
import re
import socket
import threading
import time

import pytest

from helpers_client import only_request, standin, write_config  # noqa: F401
from helpers_terminal import terminal  # noqa: F401

NOT_SIGNED_IN = "\nError: Not authenticated. Run 'brivolt auth login' first\n"
CREATE_HEADER = "\n🗄️  Create New Database Schema\n"
SCHEMA_WARNING = "✗ ⚠️  WARNING: This will PERMANENTLY delete schema ID {}\n"
SCHEMA_LINES = ("   All tables, fields, constraints and versions will be removed!\n"
                "   This action CANNOT be undone!\n\n")
VERSION_LINES = ("   All tables, fields, and constraints in this version will be removed!\n"
                 "   This action CANNOT be undone!\n\n")
ESC = "\x1b[2J"
ESC_SHOWN = "\\u{1b}[2J"


@pytest.fixture
def signed_in(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    return standin


@pytest.fixture
def signed_out(cli, standin):
    write_config(cli, standin.url)
    return standin


def without_styles(text):
    """The screen without colour sequences (the spinner's frame is cyan even with NO_COLOR)."""
    return re.sub("\x1b\\[[0-9;]*m", "", text)


def keys_and_values(request):
    """The request's JSON body as (key, value) pairs in the order they were sent."""
    return json.loads(request.body, object_pairs_hook=list)


def sql_file(tmp_path, data, name="schema.sql"):
    path = tmp_path / name
    path.write_bytes(data)
    return str(path)


def schema(id, name, version, tables, version_id=None):
    return {"id": id, "name": name, "description": "not shown", "version": version,
            "version_id": version_id, "tables_count": tables, "created_at": "2024-01-01"}


def version(id, number, tables, description=None):
    return {"id": id, "version_number": number, "description": description,
            "tables_count": tables, "created_at": "2024-01-01", "imported_at": None}


def versions_reply(name, versions, total=None):
    return {"success": True, "schema": {"id": 1, "name": name}, "versions": versions,
            "total": len(versions) if total is None else total}


# --- commands that need a sign-in first ------------------------------------------------------

@pytest.mark.parametrize("args", [
    ["list", "-p", "1"],
    ["structure", "1"],
    ["versions", "-s", "1"],
    ["import", "-s", "1", "-f", "SQL"],
    # The client comes before the version check and its confirmation.
    ["delete-version", "-s", "1", "--version-id", "1"],
    ["delete-version", "-s", "1", "--version-no", "1"],
    ["create", "-p", "1", "-n", "s", "-d", "d"],
])
def test_signed_out_commands_fail_before_any_request(cli, signed_out, tmp_path, args):
    args = [sql_file(tmp_path, b"CREATE TABLE t (id INT);") if a == "SQL" else a for a in args]
    r = cli.run("database", *args)
    expected_out = CREATE_HEADER if args[0] == "create" else ""
    assert (r.status, r.out, r.err) == (1, expected_out, NOT_SIGNED_IN), r
    assert signed_out.requests == []


# --- list ------------------------------------------------------------------------------------

def test_list_shows_the_schemas_of_the_project(cli, signed_in):
    r = cli.run("database", "list", "-p", "1")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n🗄️  Databases (2)\n"
        "\n"
        " ID │ Name           │ Version │ Tables \n"
        "────┼────────────────┼─────────┼────────\n"
        " 1  │ shop_main      │ 2       │ 3      \n"
        " 2  │ shop_analytics │ 1       │ 1      \n"
        "\n")
    req = only_request(signed_in)
    assert (req.method, req.path, req.query, req.body) == ("GET", "/cli/database/list", "project_id=1", b"")
    assert req.headers["Authorization"] == "Bearer " + signed_in.token


def test_list_shows_total_as_sent_and_a_dash_for_no_version(cli, signed_in):
    signed_in.script("GET", "/database/list", body={"success": False, "total": 7, "schemas": [
        schema(10, "plain", 3, 4, version_id=555),  # the version id is not shown
        schema(11, "version_null", None, 0),
        {k: v for k, v in schema(12, "n" + ESC, None, 18446744073709551615).items() if k != "version"},
    ]})
    r = cli.run("database", "list", "-p", "5")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n🗄️  Databases (7)\n"
        "\n"
        " ID │ Name         │ Version │ Tables               \n"
        "────┼──────────────┼─────────┼──────────────────────\n"
        " 10 │ plain        │ 3       │ 4                    \n"
        " 11 │ version_null │ -       │ 0                    \n"
        " 12 │ n\\u{1b}[2J   │ -       │ 18446744073709551615 \n"
        "\n")
    assert only_request(signed_in).query == "project_id=5"


@pytest.mark.parametrize("total", [0, 5])
def test_list_without_schemas_only_warns(cli, signed_in, total):
    signed_in.script("GET", "/database/list", body={"success": True, "schemas": [], "total": total})
    r = cli.run("database", "list", "-p", "3")
    assert (r.status, r.out, r.err) == (0, "⚠ No databases found\n", ""), r


def test_list_of_an_unknown_project_is_the_service_error(cli, signed_in):
    r = cli.run("database", "list", "-p", "99")
    assert (r.status, r.out, r.err) == (1, "", "\nError: API error: Project not found\n"), r


# --- create ----------------------------------------------------------------------------------

@pytest.mark.parametrize("options,body", [
    (["-n", "shop_extra", "-d", "Extra data"],
     [("description", "Extra data"), ("project_id", 1), ("schema_name", "shop_extra")]),
    (["--name", "shop extra ", "--description", ""],
     [("description", ""), ("project_id", 1), ("schema_name", "shop extra ")]),
])
def test_create_from_options_asks_nothing(cli, signed_in, options, body):
    r = cli.run("database", "create", "-p", "1", *options)
    assert (r.status, r.err) == (0, ""), r
    assert r.out == CREATE_HEADER + f"✓ ✓ Schema '{body[-1][1]}' created with ID: 4\n"
    req = only_request(signed_in)
    assert (req.method, req.path) == ("POST", "/cli/database/create")
    assert req.headers["Content-Type"] == "application/json"
    assert keys_and_values(req) == body


def test_create_with_an_empty_name_option_sends_it(cli, signed_in):
    r = cli.run("database", "create", "-p", "1", "-n", "", "-d", "x")
    assert (r.status, r.out) == (1, CREATE_HEADER), r
    assert r.err == "\nError: API error: The schema name field is required.\n"
    assert keys_and_values(only_request(signed_in)) == [
        ("description", "x"), ("project_id", 1), ("schema_name", "")]


def test_create_shows_the_name_and_id_of_the_reply(cli, signed_in):
    signed_in.script("POST", "/database/create", body={"success": True, "schema": {
        "id": 77, "name": "served" + ESC, "description": None, "version": 1, "created_at": "now"}})
    r = cli.run("database", "create", "-p", "2", "-n", "typed", "-d", "")
    assert r.out == CREATE_HEADER + f"✓ ✓ Schema 'served{ESC_SHOWN}' created with ID: 77\n", r


@pytest.mark.parametrize("options,message", [
    ([], "Cannot ask for the schema name: standard error is not a terminal; pass --name and --description"),
    (["-d", "x"], "Cannot ask for the schema name: standard error is not a terminal; pass --name"),
    (["-n", "x"], "Cannot ask for the description: standard error is not a terminal; pass --description"),
])
def test_create_without_a_terminal_says_which_option_to_pass(cli, signed_in, options, message):
    r = cli.run("database", "create", "-p", "1", *options, input=b"answer\n")
    assert (r.status, r.out, r.err) == (1, CREATE_HEADER, f"\nError: {message}\n"), r
    assert signed_in.requests == []


def test_create_asks_for_the_name_again_and_takes_an_empty_description_as_none(cli, signed_in, terminal):
    term = terminal("database", "create", "-p", "1")
    term.wait_for("Schema name: ")
    term.type("\r")
    term.wait_for("Schema name: ", count=2)
    term.type("  my schema \r")
    term.wait_for("Description (optional): ")
    term.type("\r")
    term.wait_for("created with ID")
    assert term.finish() == 0
    assert "✓ ✓ Schema '  my schema ' created with ID: 4" in term.text, term.text
    assert keys_and_values(only_request(signed_in)) == [("project_id", 1), ("schema_name", "  my schema ")]


def test_create_sends_a_typed_description(cli, signed_in, terminal):
    term = terminal("database", "create", "-p", "2", "-n", "blog_extra")
    term.wait_for("Description (optional): ")
    term.type("Comments archive\r")
    assert term.finish() == 0
    assert "Schema name: " not in term.text
    assert keys_and_values(only_request(signed_in)) == [
        ("description", "Comments archive"), ("project_id", 2), ("schema_name", "blog_extra")]


def test_create_asks_before_it_finds_nobody_signed_in(cli, signed_out, terminal):
    term = terminal("database", "create", "-p", "1")
    term.wait_for("Schema name: ")
    term.type("s\r")
    term.wait_for("Description (optional): ")
    term.type("d\r")
    assert term.finish() == 1
    assert term.text.endswith("\r\nError: Not authenticated. Run 'brivolt auth login' first\r\n"), term.text
    assert signed_out.requests == []


# --- import ----------------------------------------------------------------------------------

SQL = "\ufeff-- café\nCREATE TABLE a (id INT);\nCREATE TABLE b (id INT);\n"


@pytest.mark.parametrize("options,number,body_keys", [
    ([], 1, ["schema_id", "sql_content"]),
    (["--schema-version", "3"], 3, ["schema_id", "schema_version", "sql_content"]),
])
def test_import_sends_the_whole_file(cli, signed_in, tmp_path, options, number, body_keys):
    path = sql_file(tmp_path, SQL.encode())
    r = cli.run("database", "import", "-s", "2", "-f", path, *options)
    assert (r.status, r.err) == (0, ""), r
    # Version 1 of schema 2 already holds tables: an import without a version makes version 2.
    shown = 2 if number == 1 else number
    assert r.out == f"✓ SQL imported to schema ID 2 - Version {shown} (2 tables)\n"
    req = only_request(signed_in)
    assert (req.method, req.path) == ("POST", "/cli/database/import-sql")
    body = keys_and_values(req)
    assert [k for k, _ in body] == body_keys
    assert dict(body) == {"schema_id": 2, "sql_content": SQL, **({"schema_version": 3} if options else {})}


def test_import_of_an_empty_file_sends_empty_sql(cli, signed_in, tmp_path):
    r = cli.run("database", "import", "-s", "1", "-f", sql_file(tmp_path, b""))
    assert (r.status, r.out) == (1, ""), r
    assert r.err == "\nError: API error: The sql content field is required.\n"
    assert keys_and_values(only_request(signed_in)) == [("schema_id", 1), ("sql_content", "")]


# More than a pipe holds at once, so the writer has to wait for the reader.
PIPED_SQL = ("-- " + "x" * 300000 + "\n" + SQL).encode()


def _from_stdin(cli, tmp_path):
    return cli.run("database", "import", "-s", "2", "-f", "/dev/stdin", input=PIPED_SQL)


def _from_fifo(cli, tmp_path):
    path = str(tmp_path / "pipe.sql")
    os.mkfifo(path)

    def write():
        with open(path, "wb") as f:  # waits for the reader to open the pipe
            for at in range(0, len(PIPED_SQL), 100000):
                f.write(PIPED_SQL[at:at + 100000])
                f.flush()
                time.sleep(0.05)
    writer = threading.Thread(target=write)
    writer.start()
    r = cli.run("database", "import", "-s", "2", "-f", path, timeout=20)
    writer.join(5)
    assert not writer.is_alive()
    return r


def _from_process_substitution(cli, tmp_path):
    path = sql_file(tmp_path, PIPED_SQL)
    return cli.run(argv=["bash", "-c", '"$0" database import -s 2 -f <(cat "$1")', cli.bin, path])


@pytest.mark.parametrize("run", [_from_stdin, _from_fifo, _from_process_substitution])
def test_import_reads_a_pipe_until_its_writer_closes(cli, signed_in, tmp_path, run):
    r = run(cli, tmp_path)
    assert (r.status, r.out, r.err) == (0, "✓ SQL imported to schema ID 2 - Version 2 (2 tables)\n", ""), r
    assert keys_and_values(only_request(signed_in)) == [("schema_id", 2), ("sql_content", PIPED_SQL.decode())]


def test_import_of_dev_null_sends_empty_sql(cli, signed_in):
    r = cli.run("database", "import", "-s", "1", "-f", "/dev/null")
    assert (r.status, r.out) == (1, ""), r
    assert r.err == "\nError: API error: The sql content field is required.\n"
    assert keys_and_values(only_request(signed_in)) == [("schema_id", 1), ("sql_content", "")]


def test_import_shows_the_numbers_of_the_reply_not_its_message(cli, signed_in, tmp_path):
    signed_in.script("POST", "/database/import-sql", body={
        "success": False, "schema": {"id": 9, "name": "x", "version": 4294967295, "tables_count": 0},
        "message": "not shown"})
    r = cli.run("database", "import", "-s", "1", "-f", sql_file(tmp_path, b"x"))
    assert (r.status, r.out, r.err) == (0, "✓ SQL imported to schema ID 9 - Version 4294967295 (0 tables)\n", ""), r


def _huge(tmp_path):
    path = str(tmp_path / "huge.sql")
    with open(path, "wb") as f:
        f.truncate(1 << 40)  # sparse: a terabyte that takes no room on disk
    return path


@pytest.mark.parametrize("make,error", [
    (lambda tmp: str(tmp / "missing.sql"), "No such file or directory (os error 2)"),
    (lambda tmp: sql_file(tmp, b"caf\xe9"), "stream did not contain valid UTF-8"),
    (lambda tmp: sql_file(tmp, "\ufeffx".encode("utf-16")), "stream did not contain valid UTF-8"),
    (lambda tmp: str(tmp), "Is a directory (os error 21)"),
    (_huge, "the file is too large to read into memory"),
])
def test_import_reads_the_file_before_the_sign_in(cli, signed_out, tmp_path, make, error):
    r = cli.run("database", "import", "-s", "1", "-f", make(tmp_path), timeout=20)
    assert (r.status, r.out, r.err) == (1, "", f"\nError: File operation error: {error}\n"), r
    assert signed_out.requests == []


# --- structure -------------------------------------------------------------------------------

def field(name, type, nullable):
    return {"name": name, "type": type, "length": None, "nullable": nullable, "default": None,
            "auto_increment": False}


def constraint(type, name, referenced=None):
    return {"type": type, "name": name, "fields": ["x"], "referenced_table": referenced,
            "referenced_fields": None}


def test_structure_lists_tables_fields_and_constraints(cli, signed_in):
    signed_in.script("GET", "/database/1/structure", body={
        "success": True, "schema": {"id": 1, "name": "shop", "version": 2}, "tables": [
            {"name": "orders", "primary_key": "id", "file_key": "not shown",
             "fields": [field("id", "bigint", False), field("note", "text", True)],
             "constraints": [constraint("FOREIGN KEY", "orders_customer_fk", "customers"),
                             constraint("UNIQUE", "orders_code_unique")]},
            {"name": "log" + ESC, "primary_key": None, "file_key": None, "fields": [],
             "constraints": []},
            {"name": "tags", "fields": [field("label" + ESC, "varchar", True)],
             "constraints": [constraint("CHECK", "c", "t" + ESC)]},
        ]})
    r = cli.run("database", "structure", "1")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n🗄️  Schema: shop (v2)\n"
        "\n📋 Table: orders\n"
        "   Primary Key: id\n"
        "\n   Fields:\n"
        "     • id bigint NOT NULL\n"
        "     • note text NULL\n"
        "\n   Constraints:\n"
        "     • FOREIGN KEY orders_customer_fk → customers\n"
        "     • UNIQUE orders_code_unique\n"
        f"\n📋 Table: log{ESC_SHOWN}\n"
        "\n   Fields:\n"
        "\n📋 Table: tags\n"
        "\n   Fields:\n"
        f"     • label{ESC_SHOWN} varchar NULL\n"
        "\n   Constraints:\n"
        f"     • CHECK c → t{ESC_SHOWN}\n")
    req = only_request(signed_in)
    assert (req.method, req.path) == ("GET", "/cli/database/1/structure")


def test_structure_of_the_stand_ins_schema(cli, signed_in):
    r = cli.run("database", "structure", "2")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == ("\n🗄️  Schema: shop_analytics (v1)\n"
                     "\n📋 Table: page_views\n"
                     "   Primary Key: id\n"
                     "\n   Fields:\n"
                     "     • id bigint NOT NULL\n"
                     "     • path varchar NOT NULL\n"
                     "     • viewed_at datetime NOT NULL\n")


def test_structure_without_tables_prints_the_header_alone(cli, signed_in):
    signed_in.script("GET", "/database/4/structure", body={
        "success": True, "schema": {"id": 4, "name": "empty", "version": 0}, "tables": []})
    r = cli.run("database", "structure", "4")
    assert (r.status, r.out, r.err) == (0, "\n🗄️  Schema: empty (v0)\n", ""), r


def test_structure_of_an_unknown_schema_is_the_service_error(cli, signed_in):
    r = cli.run("database", "structure", "99")
    assert (r.status, r.out, r.err) == (1, "", "\nError: API error: Schema not found\n"), r


# --- versions --------------------------------------------------------------------------------

def test_versions_of_the_stand_ins_schema(cli, signed_in):
    r = cli.run("database", "versions", "-s", "1")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n🗄️  Schema: shop_main - Versions (2)\n"
        "\n"
        " Version ID │ Version No │ Tables │ Description    \n"
        "────────────┼────────────┼────────┼────────────────\n"
        " 1          │ 1          │ 2      │ Initial import \n"
        " 2          │ 2          │ 3      │ Orders table   \n"
        "\n")
    req = only_request(signed_in)
    assert (req.method, req.path) == ("GET", "/cli/database/1/versions")


def test_versions_show_a_dash_for_no_description_and_total_as_sent(cli, signed_in):
    signed_in.script("GET", "/database/1/versions", body=versions_reply(
        "s" + ESC, [version(5, 1, 2), version(6, 2, 0, ""), version(7, 3, 1, "d" + ESC)], total=9))
    r = cli.run("database", "versions", "-s", "1")
    assert r.out == (
        f"\n🗄️  Schema: s{ESC_SHOWN} - Versions (9)\n"
        "\n"
        " Version ID │ Version No │ Tables │ Description \n"
        "────────────┼────────────┼────────┼─────────────\n"
        " 5          │ 1          │ 2      │ -           \n"
        " 6          │ 2          │ 0      │             \n"
        " 7          │ 3          │ 1      │ d\\u{1b}[2J  \n"
        "\n"), r


def test_versions_of_a_schema_without_versions_print_the_empty_table(cli, signed_in):
    signed_in.script("GET", "/database/8/versions", body=versions_reply("bare", []))
    r = cli.run("database", "versions", "-s", "8")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n🗄️  Schema: bare - Versions (0)\n"
        "\n"
        " Version ID │ Version No │ Tables │ Description \n"
        "────────────┼────────────┼────────┼─────────────\n"
        "\n")


# --- delete ----------------------------------------------------------------------------------

@pytest.mark.parametrize("who", ["signed_in", "signed_out"])
def test_delete_without_a_terminal_is_cancelled(cli, request, who):
    svc = request.getfixturevalue(who)
    # Piped input is no answer: the question cannot be asked, so it is no.
    r = cli.run("database", "delete", "5", input=b"y\n", timeout=20)
    assert (r.status, r.out) == (0, SCHEMA_LINES), r
    assert r.err == SCHEMA_WARNING.format(5) + "✗ Delete cancelled\n"
    assert svc.requests == []


@pytest.mark.parametrize("key", ["n", "N", "\r"])
def test_delete_answered_no_is_cancelled(cli, signed_in, terminal, key):
    term = terminal("database", "delete", "1")
    term.wait_for("Are you absolutely sure? [y/N] ")
    term.type(key)
    assert term.finish() == 0
    assert term.text.endswith("Are you absolutely sure? no\r\n✗ Delete cancelled\r\n"), term.text
    assert signed_in.requests == []


def test_delete_answered_yes_deletes_the_schema(cli, signed_in, terminal):
    term = terminal("database", "delete", "1")
    term.wait_for("Are you absolutely sure? [y/N] ")
    assert term.text.index("WARNING: This will PERMANENTLY delete schema ID 1") < term.text.index(
        "CANNOT be undone!")
    term.type("y")
    term.wait_for("deleted successfully")
    assert term.finish() == 0
    assert "✓ ✓ Schema ID 1 deleted successfully\r\n" in term.text, term.text
    req = only_request(signed_in)
    assert (req.method, req.path, req.body) == ("DELETE", "/cli/database/1", b"")
    assert cli.run("database", "structure", "1").err == "\nError: API error: Schema not found\n"


def test_delete_asks_before_it_finds_nobody_signed_in(cli, signed_out, terminal):
    term = terminal("database", "delete", "5")
    term.wait_for("Are you absolutely sure? [y/N] ")
    term.type("y")
    assert term.finish() == 1
    assert term.text.endswith("sure? yes\r\n\r\nError: Not authenticated. Run 'brivolt auth login' first\r\n"), term.text
    assert signed_out.requests == []


def test_failed_delete_leaves_its_spinner_line_above_the_error(cli, signed_in, terminal):
    term = terminal("database", "delete", "99")
    term.wait_for("[y/N] ")
    term.type("y")
    assert term.finish() == 1
    after = without_styles(term.text[term.text.index("sure? yes"):])
    assert "\r  Deleting schema...\r\n" in after, term.text
    assert after.endswith("\r\n\r\nError: API error: Schema not found\r\n"), term.text


# --- delete-version --------------------------------------------------------------------------

@pytest.mark.parametrize("who", ["signed_in", "signed_out"])
def test_delete_version_needs_an_id_or_a_number(cli, request, who):
    svc = request.getfixturevalue(who)
    r = cli.run("database", "delete-version", "-s", "1")
    assert (r.status, r.out, r.err) == (0, "", "✗ Error: Must provide either --version-id or --version-no\n"), r
    assert svc.requests == []


def test_delete_version_by_number_names_it_v_and_the_number(cli, signed_in, terminal):
    signed_in.script("GET", "/database/1/versions", body=versions_reply("s", [version(30, 2, 1), version(31, 3, 1)]))
    signed_in.script("DELETE", "/database/1/versions/v3", body={"success": True})
    term = terminal("database", "delete-version", "-s", "1", "--version-no", "3")
    term.wait_for("[y/N] ")
    assert "✗ ⚠️  WARNING: This will PERMANENTLY delete version number 3\r\n" + VERSION_LINES.replace("\n", "\r\n") in term.text
    term.type("y")
    assert term.finish() == 0
    assert "✓ ✓ Schema version number 3 deleted successfully\r\n" in term.text, term.text
    assert [(r.method, r.path) for r in signed_in.requests] == [
        ("GET", "/cli/database/1/versions"), ("DELETE", "/cli/database/1/versions/v3")]


def test_delete_version_by_id_deletes_it(cli, signed_in, terminal):
    term = terminal("database", "delete-version", "-s", "1", "--version-id", "2")
    term.wait_for("[y/N] ")
    assert "WARNING: This will PERMANENTLY delete version ID 2\r\n" in term.text
    term.type("y")
    assert term.finish() == 0
    assert "✓ ✓ Schema version ID 2 deleted successfully\r\n" in term.text, term.text
    assert [(r.method, r.path) for r in signed_in.requests] == [
        ("GET", "/cli/database/1/versions"), ("DELETE", "/cli/database/1/versions/2")]
    left = cli.run("database", "versions", "-s", "1").out
    assert "Initial import" in left and "Orders table" not in left, left


@pytest.mark.parametrize("key", ["n", "\r"])
def test_delete_version_answered_no_sends_no_delete(cli, signed_in, terminal, key):
    term = terminal("database", "delete-version", "-s", "1", "--version-no", "1")
    term.wait_for("[y/N] ")
    term.type(key)
    assert term.finish() == 0
    assert term.text.endswith("sure? no\r\n✗ Delete cancelled\r\n"), term.text
    assert [r.method for r in signed_in.requests] == ["GET"]


def test_delete_version_without_a_terminal_is_cancelled(cli, signed_in):
    r = cli.run("database", "delete-version", "-s", "1", "--version-id", "1", input=b"y\n", timeout=20)
    assert (r.status, r.out) == (0, VERSION_LINES), r
    assert r.err == ("✗ ⚠️  WARNING: This will PERMANENTLY delete version ID 1\n"
                     "✗ Delete cancelled\n")
    assert [r.method for r in signed_in.requests] == ["GET"]


def test_delete_version_id_not_found_lists_the_versions_and_the_tip(cli, signed_in):
    r = cli.run("database", "delete-version", "-s", "1", "--version-id", "42")
    assert (r.status, r.err) == (0, "✗ ❌ Version not found: version ID 42\n"), r
    assert r.out == (
        "\n💡 Available versions for schema 'shop_main':\n"
        "   • Version ID: 1, Version No: 1, Tables: 2\n"
        "   • Version ID: 2, Version No: 2, Tables: 3\n"
        "\n💡 Tip: Use 'database versions --schema-id 1' to see all versions\n")
    assert [(r.method, r.path) for r in signed_in.requests] == [("GET", "/cli/database/1/versions")]


# An id that is only a version number, and a number that is only an id: each option looks at
# its own field.
@pytest.mark.parametrize("option,value,label", [("--version-id", "42", "version ID 42"),
                                                ("--version-no", "7", "version number 7")])
def test_delete_version_matches_on_its_own_field(cli, signed_in, option, value, label):
    signed_in.script("GET", "/database/3/versions", body=versions_reply(
        "shop" + ESC, [version(7, 42, 3)]))
    r = cli.run("database", "delete-version", "-s", "3", option, value)
    assert (r.status, r.err) == (0, f"✗ ❌ Version not found: {label}\n"), r
    assert r.out == (
        f"\n💡 Available versions for schema 'shop{ESC_SHOWN}':\n"
        "   • Version ID: 7, Version No: 42, Tables: 3\n"
        "\n💡 Tip: Use 'database versions --schema-id 3' to see all versions\n")
    assert [r.method for r in signed_in.requests] == ["GET"]


@pytest.fixture
def unreachable_url():
    """An address on 127.0.0.1 that refuses connections; the port stays bound for the test."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        yield f"http://127.0.0.1:{s.getsockname()[1]}/cli"


@pytest.mark.parametrize("trouble", ["unknown schema", "unreachable"])
def test_delete_version_reports_a_failed_check_and_succeeds(cli, standin, unreachable_url, trouble):
    url = unreachable_url if trouble == "unreachable" else standin.url
    write_config(cli, url, token=standin.token)
    r = cli.run("database", "delete-version", "-s", "99", "--version-no", "1")
    expected = ("API error: Schema not found" if trouble == "unknown schema" else
                f"HTTP request failed: error sending request for url ({url}/database/99/versions)")
    assert (r.status, r.out, r.err) == (0, "", f"✗ Failed to check version: {expected}\n"), r


def test_failed_check_clears_its_spinner_line(cli, signed_in, terminal):
    term = terminal("database", "delete-version", "-s", "99", "--version-id", "1")
    assert term.finish() == 0
    assert term.text.endswith("✗ Failed to check version: API error: Schema not found\r\n"), term.text
    assert "Checking version..." in term.text
    assert "  Checking version..." not in without_styles(term.text)
    assert "Are you absolutely sure?" not in term.text
