"""`brivolt project list`, `show`, `create` and `delete` through the binary against the
stand-in; prompts in a pseudo-terminal."""
import subprocess
import time

import pytest

from helpers_client import only_request, standin, write_config  # noqa: F401
from helpers_terminal import terminal  # noqa: F401

NOT_SIGNED_IN = "\nError: Not authenticated. Run 'brivolt auth login' first\n"
CREATE_HEADER = "\n📁 Create New Project\n"
NAME_PROMPT = "Project name (lowercase, numbers, underscores only): "
DESCRIPTION_PROMPT = "Description (optional): "
NAME_REFUSED = "✗ ❌ Project name must contain only lowercase letters, numbers, and underscores\n"
QUESTION = "Are you absolutely sure?"


def delete_warning(project_id):
    return f"✗ ⚠️  WARNING: This will PERMANENTLY delete project ID {project_id}\n"


DELETE_NOTICE = ("   All databases, schemas, templates and settings will be removed!\n"
                 "   This action CANNOT be undone!\n\n")


@pytest.fixture
def signed_in(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    return standin


def counts(templates=0, schemas=0, databases=0, teams=0, members=0):
    return {"templates": templates, "schemas": schemas, "databases": databases,
            "teams": teams, "members": members}


def listed(pid, name, description, access="owner", dbs=0, templates=0, **extra):
    """One project of a list reply; a description of ... leaves the key out."""
    row = {"id": pid, "name": name, "is_owner": True, "access_type": access,
           "created_at": "c", "updated_at": "u", "counts": counts(templates=templates, databases=dbs)}
    if description is not ...:
        row["description"] = description
    row.update(extra)
    return row


def detail(**fields):
    project = {"id": 5, "name": "p", "description": None,
               "owner": {"id": 2, "name": "Ada", "email": "ada@x"},
               "is_public": False, "allow_join_requests": False, "created_at": "c",
               "updated_at": "u", "counts": counts(), "schemas": [], "templates": []}
    project.update(fields)
    return {"success": True, "project": project}


def created(pid, name):
    return {"success": True, "message": "Project created", "project": {
        "id": pid, "name": name, "description": None, "is_public": False, "created_at": "c"}}


# --- list ----------------------------------------------------------------------------------

def test_list_prints_the_projects_as_a_table(cli, signed_in):
    r = cli.run("project", "list")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📁 Projects (3)\n"
        "\n"
        " ID │ Name         │ Access │ DBs │ Templates │ Description                 \n"
        "────┼──────────────┼────────┼─────┼───────────┼─────────────────────────────\n"
        " 1  │ shop_backend │ owner  │ 2   │ 2         │ Online shop REST API        \n"
        " 2  │ blog_engine  │ owner  │ 1   │ 1         │ Personal blog with comments \n"
        " 3  │ crm_portal   │ member │ 0   │ 0         │ -                           \n"
        "\n"), r.out
    req = only_request(signed_in)
    assert (req.method, req.target, req.body) == ("GET", "/cli/projects", b"")
    assert req.headers.get("Authorization") == "Bearer " + signed_in.token


def test_list_header_has_the_services_total_and_cells_its_text(cli, signed_in):
    # Absent and null descriptions, keys no column names, control characters, and a widest
    # description that is not ASCII: its column counts bytes, the padding characters.
    signed_in.script("GET", "/projects", body={"success": True, "total": 41, "projects": [
        listed(7, "evil\x1b[2J", "Grüße aus Köln", dbs=12, templates=3, owner_name="x", tags=["a"]),
        listed(18446744073709551615, "big", ..., access="member"),
        listed(9, "n", None, access="viewer\x07"),
    ]})
    r = cli.run("project", "list")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📁 Projects (41)\n"
        "\n"
        " ID                   │ Name          │ Access      │ DBs │ Templates │ Description       \n"
        "──────────────────────┼───────────────┼─────────────┼─────┼───────────┼───────────────────\n"
        " 7                    │ evil\\u{1b}[2J │ owner       │ 12  │ 3         │ Grüße aus Köln    \n"
        " 18446744073709551615 │ big           │ member      │ 0   │ 0         │ -                 \n"
        " 9                    │ n             │ viewer\\u{7} │ 0   │ 0         │ -                 \n"
        "\n"), r.out


def test_a_long_list_comes_out_whole(cli, signed_in):
    # A table of several megabytes leaves in pieces: every row once, in order, uncut.
    n = 20000
    signed_in.script("GET", "/projects", body={"success": True, "total": n, "projects": [
        listed(i, f"p{i}", f"d{i}" if i % 3 else None, dbs=i % 7, templates=i % 5)
        for i in range(1, n + 1)]})
    r = cli.run("project", "list")
    assert (r.status, r.err) == (0, ""), r.err
    lines = r.out.split("\n")
    assert lines[:3] == ["", f"📁 Projects ({n})", ""] and lines[-2:] == ["", ""]
    rows = lines[5:-2]
    assert [tuple(cell.strip() for cell in row.split("│")) for row in rows] == [
        (str(i), f"p{i}", "owner", str(i % 7), str(i % 5), f"d{i}" if i % 3 else "-")
        for i in range(1, n + 1)]
    assert {len(row) for row in rows} == {len(lines[3])}


@pytest.mark.parametrize("total", [0, 5])
def test_an_empty_list_is_only_the_warning(cli, signed_in, total):
    signed_in.script("GET", "/projects", body={"success": True, "projects": [], "total": total})
    r = cli.run("project", "list")
    assert (r.status, r.out, r.err) == (0, "⚠ No projects found\n", ""), r


# --- show ----------------------------------------------------------------------------------

def test_show_prints_every_block(cli, signed_in):
    r = cli.run("project", "show", "1")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📁 Project: shop_backend\n"
        "  ID:          1\n"
        "  Name:        shop_backend\n"
        "  Description: Online shop REST API\n"
        "  Owner:       Demo User (demo@brivolt.test)\n"
        "  Public:      No\n"
        "  Join Req:    Not Allowed\n"
        "\n  Statistics:\n"
        "    Schemas:    2\n"
        "    Databases:  2\n"
        "    Templates:  2\n"
        "    Teams:      1\n"
        "    Members:    3\n"
        "\n  Schemas:\n"
        "    • shop_main (ID: 1)\n"
        "    • shop_analytics (ID: 2)\n"
        "\n  Templates:\n"
        "    • laravel_api (ID: 1, PHP)\n"
        "    • express_rest (ID: 2, JavaScript)\n"), r.out
    req = only_request(signed_in)
    assert (req.method, req.target, req.body) == ("GET", "/cli/projects/1", b"")
    assert req.headers.get("Authorization") == "Bearer " + signed_in.token


STATISTICS_ZERO = ("\n  Statistics:\n    Schemas:    0\n    Databases:  0\n    Templates:  0\n"
                   "    Teams:      0\n    Members:    0\n")


@pytest.mark.parametrize("reply,tail", [
    # No description, schemas or templates: the output ends with the members line.
    (detail(is_public=True, allow_join_requests=True),
     "  Public:      Yes\n  Join Req:    Allowed\n" + STATISTICS_ZERO),
    (detail(schemas=[{"id": 4, "name": "s", "created_at": "c"}]),
     "  Public:      No\n  Join Req:    Not Allowed\n" + STATISTICS_ZERO
     + "\n  Schemas:\n    • s (ID: 4)\n"),
    (detail(templates=[{"id": 8, "name": "t", "language": "Go"}]),
     "  Public:      No\n  Join Req:    Not Allowed\n" + STATISTICS_ZERO
     + "\n  Templates:\n    • t (ID: 8, Go)\n"),
])
def test_show_leaves_out_what_the_project_lacks(cli, signed_in, reply, tail):
    signed_in.script("GET", "/projects/5", body=reply)
    r = cli.run("project", "show", "5")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == ("\n📁 Project: p\n  ID:          5\n  Name:        p\n"
                     "  Owner:       Ada (ada@x)\n" + tail), r.out


def test_show_prints_the_counts_in_its_own_order_and_escapes_service_text(cli, signed_in):
    signed_in.script("GET", "/projects/5", body=detail(
        name="n\x1b]0;t\x07", description="d\x9b1m\ttab",
        owner={"id": 1, "name": "O\x00", "email": "e\x7f"}, counts=[1, 2, 3, 4, 5],
        schemas=[{"id": 1, "name": "s\x1b", "created_at": "c"}],
        templates=[{"id": 2, "name": "t\x08", "language": "l\x1b"}]))
    r = cli.run("project", "show", "5")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📁 Project: n\\u{1b}]0;t\\u{7}\n"
        "  ID:          5\n"
        "  Name:        n\\u{1b}]0;t\\u{7}\n"
        "  Description: d\\u{9b}1m\ttab\n"
        "  Owner:       O\\u{0} (e\\u{7f})\n"
        "  Public:      No\n"
        "  Join Req:    Not Allowed\n"
        "\n  Statistics:\n"
        "    Schemas:    2\n"
        "    Databases:  3\n"
        "    Templates:  1\n"
        "    Teams:      4\n"
        "    Members:    5\n"
        "\n  Schemas:\n    • s\\u{1b} (ID: 1)\n"
        "\n  Templates:\n    • t\\u{8} (ID: 2, l\\u{1b})\n"), r.out


def test_show_of_an_unknown_project(cli, signed_in):
    r = cli.run("project", "show", "99")
    assert (r.status, r.out, r.err) == (1, "", "\nError: API error: Project not found\n"), r
    assert only_request(signed_in).target == "/cli/projects/99"


# --- failures of list and show -------------------------------------------------------------

@pytest.mark.parametrize("args", [["list"], ["show", "1"]])
def test_list_and_show_need_a_sign_in_before_anything(cli, standin, args):
    write_config(cli, standin.url)
    r = cli.run("project", *args)
    assert (r.status, r.out, r.err) == (1, "", NOT_SIGNED_IN), r
    assert standin.requests == []


@pytest.mark.parametrize("args,path", [(["list"], "/projects"), (["show", "1"], "/projects/1")])
@pytest.mark.parametrize("status,body,error", [
    (500, b"<html>down</html>", "HTTP 500 Internal Server Error: <html>down</html>"),
    (401, b'{"success":false,"error":"Unauthenticated"}', "Unauthenticated"),
    (200, b'{"success":true}', "Failed to parse response: missing field `"),
    (204, b"", "Empty response from server (HTTP 204 No Content). URL: "),
])
def test_list_and_show_failures_print_only_the_error(cli, signed_in, args, path, status, body,
                                                     error):
    signed_in.script("GET", path, status=status, body=body)
    r = cli.run("project", *args)
    assert (r.status, r.out) == (1, ""), r
    assert r.err.startswith("\nError: API error: " + error), r


# --- create --------------------------------------------------------------------------------

@pytest.mark.parametrize("args,body", [
    (["-n", "my_app", "-d", "Über app"], '{"description":"Über app","name":"my_app"}'.encode()),
    (["--name", "x", "--description", ""], b'{"description":"","name":"x"}'),
    (["--description", "d", "--name", ""], b'{"description":"d","name":""}'),
])
def test_create_from_options_sends_them_as_given(cli, signed_in, args, body):
    signed_in.script("POST", "/projects", status=201, body=created(12, "server_name\x1b[K"))
    r = cli.run("project", "create", *args)
    assert (r.status, r.err) == (0, ""), r
    # The name and id of the reply, not what was typed.
    assert r.out == CREATE_HEADER + "✓ ✓ Project 'server_name\\u{1b}[K' created with ID: 12\n"
    req = only_request(signed_in)
    assert (req.method, req.target) == ("POST", "/cli/projects")
    assert req.headers.get("Content-Type") == "application/json"
    assert req.headers.get("Authorization") == "Bearer " + signed_in.token
    assert req.body == body


def test_create_reaches_the_service_which_keeps_the_project(cli, signed_in):
    r = cli.run("project", "create", "-n", "new_one", "-d", "fresh")
    assert (r.status, r.out, r.err) == (
        0, CREATE_HEADER + "✓ ✓ Project 'new_one' created with ID: 4\n", ""), r
    assert signed_in.service.projects[4]["description"] == "fresh"
    r = cli.run("project", "create", "-n", "new_one", "-d", "again")
    assert (r.status, r.out, r.err) == (
        1, CREATE_HEADER, "\nError: API error: The name has already been taken.\n"), r


@pytest.mark.parametrize("name", ["Shop", "shop-backend", "my shop", "shop.v2", "café", "ß"])
def test_a_refused_name_option_ends_at_once(cli, signed_in, name):
    r = cli.run("project", "create", "--name", name)
    assert (r.status, r.out, r.err) == (0, CREATE_HEADER, NAME_REFUSED), r
    assert signed_in.requests == []


@pytest.mark.parametrize("args,message", [
    ([], "Cannot ask for the project name: standard error is not a terminal; pass --name"),
    (["-d", "x"], "Cannot ask for the project name: standard error is not a terminal; pass --name"),
    (["-n", "ok"], "Cannot ask for the description: standard error is not a terminal; pass --description"),
])
def test_create_without_a_terminal_stops_before_any_request(cli, signed_in, args, message):
    r = cli.run("project", "create", *args)
    assert (r.status, r.out, r.err) == (1, CREATE_HEADER,
                                        f"\nError: {message}\n"), r
    assert signed_in.requests == []


def test_create_while_signed_out_fails_after_the_values(cli, standin):
    write_config(cli, standin.url)
    r = cli.run("project", "create", "-n", "a", "-d", "")
    assert (r.status, r.out, r.err) == (1, CREATE_HEADER, NOT_SIGNED_IN), r
    assert standin.requests == []


def test_create_failure_leaves_the_spinner_line(cli, signed_in, terminal):
    signed_in.script("POST", "/projects", status=422, body={"success": False, "error": "Nope"})
    term = terminal("project", "create", "-n", "a", "-d", "")
    assert term.finish() == 1
    # The spinner's line stays, the error below it.
    assert " Creating project...\r\n\r\nError: API error: Nope\r\n" in term.text, term.text


def test_a_refused_name_at_the_prompt_is_asked_again(cli, signed_in, terminal):
    term = terminal("project", "create")
    term.wait_for(NAME_PROMPT)
    term.type("\r")  # empty: the prompt comes back without a complaint
    term.wait_for(NAME_PROMPT, count=2)
    term.type("Bad-Name\r")
    term.wait_for(NAME_REFUSED.replace("\n", "\r\n"))
    term.wait_for(NAME_PROMPT, count=3)
    term.type("good_name\r")
    term.wait_for(DESCRIPTION_PROMPT)
    term.type("\r")
    term.wait_for("created with ID: 4")
    assert term.finish() == 0
    assert term.text.count(NAME_REFUSED.strip()) == 1, term.text
    assert only_request(signed_in).body == b'{"name":"good_name"}'


@pytest.mark.parametrize("args,answers,body", [
    (["-n", "given"], [(DESCRIPTION_PROMPT, "My shop, v2\r")],
     b'{"description":"My shop, v2","name":"given"}'),
    (["-d", ""], [(NAME_PROMPT, "typed\r")], b'{"description":"","name":"typed"}'),
    ([], [(NAME_PROMPT, "both\r"), (DESCRIPTION_PROMPT, " \r")],
     b'{"description":" ","name":"both"}'),
])
def test_create_asks_only_for_what_is_missing(cli, signed_in, terminal, args, answers, body):
    term = terminal("project", "create", *args)
    for prompt, keys in answers:
        term.wait_for(prompt)
        term.type(keys)
    term.wait_for("created with ID:")
    assert term.finish() == 0
    asked = [prompt for prompt, _ in answers]
    for prompt in (NAME_PROMPT, DESCRIPTION_PROMPT):
        assert (prompt in term.text) == (prompt in asked), term.text
    assert only_request(signed_in).body == body


def test_input_ending_at_the_name_prompt_sends_nothing(cli, signed_in, terminal):
    term = terminal("project", "create")
    term.wait_for(NAME_PROMPT)
    term.type(b"\x04")
    assert term.finish() == 1
    assert "\r\nError: Cannot ask for the project name: the input ended; pass --name\r\n" \
        in term.text, term.text
    assert signed_in.requests == []


# --- delete --------------------------------------------------------------------------------

def test_delete_without_a_terminal_is_cancelled_at_once(cli, signed_in, tmp_path):
    # Standard input stays open and silent: waiting on it would hang.
    out, err = tmp_path / "out", tmp_path / "err"
    with open(out, "wb") as o, open(err, "wb") as e:
        proc = subprocess.Popen([cli.bin, "project", "delete", "7"], env=cli.env,
                                stdin=subprocess.PIPE, stdout=o, stderr=e)
        started = time.monotonic()
        try:
            status = proc.wait(timeout=20)
        finally:
            proc.kill()
            proc.stdin.close()
    assert time.monotonic() - started < 10
    assert (status, out.read_text(), err.read_text()) == (
        0, DELETE_NOTICE, delete_warning(7) + "✗ Delete cancelled\n")
    assert signed_in.requests == []


@pytest.mark.parametrize("key", ["n", "N", "\r"])
def test_delete_answered_no_is_cancelled(cli, signed_in, terminal, key):
    term = terminal("project", "delete", "1")
    term.wait_for(QUESTION + " [y/N] ")
    term.type("x" + key)  # other keys are ignored
    assert term.finish() == 0
    text = term.text
    assert text.startswith(delete_warning(1).replace("\n", "\r\n") + DELETE_NOTICE.replace("\n", "\r\n")), text
    assert text.endswith(QUESTION + " no\r\n✗ Delete cancelled\r\n"), text
    assert signed_in.requests == []
    assert 1 in signed_in.service.projects


def test_delete_answered_yes_deletes(cli, signed_in, terminal):
    term = terminal("project", "delete", "2")
    term.wait_for(QUESTION + " [y/N] ")
    term.type("Y")
    assert term.finish() == 0
    assert QUESTION + " yes\r\n" in term.text
    assert term.text.endswith("✓ ✓ Project ID 2 deleted successfully\r\n"), term.text
    req = only_request(signed_in)
    assert (req.method, req.target, req.body) == ("DELETE", "/cli/projects/2", b"")
    assert req.headers.get("Authorization") == "Bearer " + signed_in.token
    assert 2 not in signed_in.service.projects


@pytest.mark.parametrize("project_id,script,end", [
    ("3", None, "\r\nError: API error: Only the project owner can delete this project\r\n"),
    ("99", None, "\r\nError: API error: Project not found\r\n"),
    ("1", (200, b"[1, {}]"), "✓ ✓ Project ID 1 deleted successfully\r\n"),
    ("1", (200, b""), "\r\nError: API error: Empty response from server (HTTP 200 OK). URL: "),
])
def test_delete_replies(cli, signed_in, terminal, project_id, script, end):
    if script:
        signed_in.script("DELETE", f"/projects/{project_id}", status=script[0], body=script[1])
    term = terminal("project", "delete", project_id)
    term.wait_for(QUESTION)
    term.type("y")
    term.finish()
    assert end in term.text, term.text
    assert term.status == (0 if "✓" in end else 1)


def test_delete_while_signed_out_asks_first(cli, standin, terminal):
    write_config(cli, standin.url)
    term = terminal("project", "delete", "7")
    term.wait_for(QUESTION + " [y/N] ")
    term.type("y")
    assert term.finish() == 1
    assert term.text.endswith(QUESTION + " yes\r\n" + NOT_SIGNED_IN.replace("\n", "\r\n")), term.text
    assert standin.requests == []
