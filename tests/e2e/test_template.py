"""`brivolt template list`, `show`, `link` and `unlink` through the binary against the stand-in.
Standard output is not a terminal here, so nothing is coloured and no spinner is drawn; the
spinner is looked at in a pseudo-terminal at the end."""
import re

import pytest

from helpers_client import only_request, standin, write_config  # noqa: F401
from helpers_terminal import terminal  # noqa: F401

NOT_SIGNED_IN = "\nError: Not authenticated. Run 'brivolt auth login' first\n"
ANSI = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")


@pytest.fixture
def signed_in(cli, standin):
    write_config(cli, standin.url, token=standin.token)
    return cli


ABSENT = object()


def detail(**fields):
    """A TemplateDetail reply as the service sends it; fields given as ABSENT are left out."""
    record = {"id": 7, "name": "tpl", "full_name": "Full", "description": "Desc",
              "category": "backend", "language": "Go", "visibility": "public",
              "files_count": 0, "files": []}
    record.update(fields)
    return {"success": True, "template": {k: v for k, v in record.items() if v is not ABSENT}}


def info(id, name, is_system, file_count, language="PHP", visibility="public"):
    return {"id": id, "name": name, "full_name": None, "description": "d", "category": None,
            "language": language, "visibility": visibility, "is_system": is_system,
            "file_count": file_count}


# --- list ----------------------------------------------------------------------------------

def test_list_prints_every_template_as_a_table(signed_in, standin):
    r = signed_in.run("template", "list")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📝 Templates (4)\n"
        "\n"
        " ID │ Name         │ Language   │ Visibility │ Type   │ Files \n"
        "────┼──────────────┼────────────┼────────────┼────────┼───────\n"
        " 1  │ laravel_api  │ PHP        │ public     │ System │ 4     \n"
        " 2  │ express_rest │ JavaScript │ public     │ System │ 3     \n"
        " 3  │ fastapi_crud │ Python     │ private    │ User   │ 3     \n"
        " 4  │ spring_boot  │ Java       │ private    │ User   │ 0     \n"
        "\n"), r.out


def test_list_header_shows_the_total_as_sent_and_ignores_success(signed_in, standin):
    standin.script("GET", "/templates", body={
        "success": False, "total": 7,
        "templates": [info(10, "b", False, 12), info(3, "a", True, 0, "C", "team")]})
    r = signed_in.run("template", "list")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📝 Templates (7)\n"
        "\n"
        " ID │ Name │ Language │ Visibility │ Type   │ Files \n"
        "────┼──────┼──────────┼────────────┼────────┼───────\n"
        " 10 │ b    │ PHP      │ public     │ User   │ 12    \n"
        " 3  │ a    │ C        │ team       │ System │ 0     \n"
        "\n"), r.out


def test_empty_list_is_only_a_warning(signed_in, standin):
    standin.script("GET", "/templates", body={"success": True, "templates": [], "total": 5})
    r = signed_in.run("template", "list")
    assert (r.status, r.out, r.err) == (0, "⚠ No templates found\n", ""), r


# --- show ----------------------------------------------------------------------------------

def test_show_prints_the_details_and_the_files(signed_in, standin):
    r = signed_in.run("template", "show", "1")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == (
        "\n📝 Template: laravel_api\n"
        "  ID:         1\n"
        "  Name:       laravel_api\n"
        "  Full Name:  Laravel REST API\n"
        "  Description: Models, controllers and routes for a Laravel JSON API\n"
        "  Language:   PHP\n"
        "  Visibility: public\n"
        "  Files:      4\n"
        "\n"
        "  Template Files:\n"
        "    • composer.json (66 bytes)\n"
        "    • api.php (43 bytes)\n"
        "    • Model.php (127 bytes)\n"
        "    • Controller.php (88 bytes)\n"), r.out


FIVE_LINES = ("  ID:         7\n  Name:       tpl\n  Language:   Go\n  Visibility: public\n"
              "  Files:      0\n")

# (the reply's TemplateDetail fields, the lines after the header)
SHOW_CASES = [
    # The count as sent, and no file section for an empty list.
    ({"files_count": 3},
     "  ID:         7\n  Name:       tpl\n  Full Name:  Full\n  Description: Desc\n"
     "  Language:   Go\n  Visibility: public\n  Files:      3\n"),
    # Absent and null both leave the line out.
    ({"full_name": ABSENT, "description": ABSENT, "category": ABSENT}, FIVE_LINES),
    ({"full_name": None, "description": None}, FIVE_LINES),
    ({"full_name": "", "description": ""},
     "  ID:         7\n  Name:       tpl\n  Full Name:  \n  Description: \n"
     "  Language:   Go\n  Visibility: public\n  Files:      0\n"),
    ({"full_name": ABSENT, "description": ABSENT, "files_count": 1,
      "files": [{"id": 70, "file_name": "main.go", "file_path": "cmd/main.go",
                 "file_type": "go", "content_size": 1024}]},
     FIVE_LINES.replace("Files:      0", "Files:      1")
     + "\n  Template Files:\n    • main.go (1024 bytes)\n"),
]


@pytest.mark.parametrize("fields,lines", SHOW_CASES)
def test_show_lines_follow_the_record(signed_in, standin, fields, lines):
    standin.script("GET", "/templates/7", body=detail(**fields))
    r = signed_in.run("template", "show", "7")
    assert (r.status, r.err) == (0, ""), r
    assert r.out == "\n📝 Template: tpl\n" + lines, r.out


def test_show_of_an_unknown_template_is_the_service_error(signed_in, standin):
    r = signed_in.run("template", "show", "99")
    assert (r.status, r.out, r.err) == (1, "", "\nError: API error: Template not found\n"), r


# --- link and unlink -----------------------------------------------------------------------

def test_link_and_unlink_change_the_project_and_report_refusals(signed_in, standin):
    steps = [
        ("link", "✓ Template linked successfully\n", ""),
        ("link", "", "✗ Template is already linked to this project\n"),
        ("unlink", "✓ Template unlinked successfully\n", ""),
        ("unlink", "", "✗ Template is not linked to this project\n"),
    ]
    for command, out, err in steps:
        r = signed_in.run("template", command, "-t", "3", "-p", "1")
        assert (r.status, r.out, r.err) == (0, out, err), (command, r)


# (subcommand, the 2xx reply, standard output, standard error)
REPLIES = [
    ("link", {"success": False, "message": "Quota reached"}, "", "✗ Quota reached\n"),
    ("link", {"success": False, "error": "internal: row locked"}, "", "✗ Failed to link template\n"),
    ("link", {"success": False, "message": None, "error": "internal"}, "",
     "✗ Failed to link template\n"),
    ("unlink", {"success": False, "error": "internal: row locked"}, "",
     "✗ Failed to unlink template\n"),
    ("unlink", {"success": True, "message": "Template unlinked from project", "error": "e"},
     "✓ Template unlinked successfully\n", ""),
    ("link", {"success": True, "message": "Template linked to project"},
     "✓ Template linked successfully\n", ""),
]


@pytest.mark.parametrize("command,reply,out,err", REPLIES)
def test_link_and_unlink_outcome_is_printed_and_handled(signed_in, standin, command, reply, out,
                                                       err):
    standin.script("POST", f"/templates/2/{command}", body=reply)
    r = signed_in.run("template", command, "--template-id", "2", "--project-id", "1")
    assert (r.status, r.out, r.err) == (0, out, err), r


# --- what is sent --------------------------------------------------------------------------

# (arguments, method, path, body)
REQUESTS = [
    (["list"], "GET", "/cli/templates", b""),
    (["show", "2"], "GET", "/cli/templates/2", b""),
    (["link", "-t", "4", "-p", "2"], "POST", "/cli/templates/4/link", b'{"project_id":2}'),
    (["unlink", "-p", "1", "-t", "1"], "POST", "/cli/templates/1/unlink", b'{"project_id":1}'),
]


@pytest.mark.parametrize("args,method,path,body", REQUESTS)
def test_each_subcommand_sends_one_request(signed_in, standin, args, method, path, body):
    assert signed_in.run("template", *args).status == 0
    req = only_request(standin)
    assert (req.method, req.path, req.query, req.body) == (method, path, "", body)
    assert req.headers.get("Authorization") == "Bearer " + standin.token
    if body:
        assert req.headers.get("Content-Type") == "application/json"


# --- failures ------------------------------------------------------------------------------

# (arguments, a scripted reply (method, path, status, body) or None, the error after "Error: ")
FAILURES = [
    (["list"], ("GET", "/templates", 200, {"success": True, "total": 0}),
     'API error: Failed to parse response: missing field `templates` at line 1 column 29. '
     'Response was: {"success": true, "total": 0}'),
    # success false in a reply without the template: reading fails, nothing is shown.
    (["show", "1"], ("GET", "/templates/1", 200, {"success": False}),
     'API error: Failed to parse response: missing field `template` at line 1 column 18. '
     'Response was: {"success": false}'),
    (["link", "-t", "1", "-p", "99"], None, "API error: Project not found"),
    (["link", "-t", "1", "-p", "1"], ("POST", "/templates/1/link", 200, {"message": "x"}),
     'API error: Failed to parse response: missing field `success` at line 1 column 16. '
     'Response was: {"message": "x"}'),
    (["unlink", "-t", "1", "-p", "1"],
     ("POST", "/templates/1/unlink", 502, "<html>down</html>"),
     "API error: HTTP 502 Bad Gateway: <html>down</html>"),
]


@pytest.mark.parametrize("args,scripted,error", FAILURES,
                         ids=["list", "show", "link-unknown-project", "link-unreadable",
                              "unlink-502"])
def test_a_failed_request_ends_the_command_with_its_error(signed_in, standin, args, scripted,
                                                          error):
    if scripted:
        method, path, status, body = scripted
        headers = {"Content-Type": "text/html"} if isinstance(body, str) else None
        standin.script(method, path, status=status, body=body, headers=headers)
    r = signed_in.run("template", *args)
    assert (r.status, r.out, r.err) == (1, "", f"\nError: {error}\n"), r


SUBCOMMANDS = [["list"], ["show", "1"], ["link", "-t", "1", "-p", "2"],
               ["unlink", "-t", "1", "-p", "1"]]


@pytest.mark.parametrize("args", SUBCOMMANDS)
def test_every_subcommand_needs_a_sign_in(cli, standin, terminal, args):
    write_config(cli, standin.url)
    r = cli.run("template", *args)
    assert (r.status, r.out, r.err) == (1, "", NOT_SIGNED_IN), r
    # On a terminal too, the error is all there is: no spinner was started.
    term = terminal("template", *args)
    assert term.finish() == 1
    assert term.text == NOT_SIGNED_IN.replace("\n", "\r\n"), term.text
    assert standin.requests == []


# --- service text --------------------------------------------------------------------------

def test_service_text_in_cells_lines_and_messages_is_escaped(signed_in, standin):
    standin.script("GET", "/templates", body={"success": True, "total": 1, "templates": [
        info(1, "x\x1b[2J", True, 1, language="Go\u009b", visibility="pub\x07")]})
    r = signed_in.run("template", "list")
    assert r.out == (
        "\n📝 Templates (1)\n"
        "\n"
        " ID │ Name       │ Language │ Visibility │ Type   │ Files \n"
        "────┼────────────┼──────────┼────────────┼────────┼───────\n"
        " 1  │ x\\u{1b}[2J │ Go\\u{9b} │ pub\\u{7}   │ System │ 1     \n"
        "\n"), r.out

    standin.script("GET", "/templates/7", body=detail(
        name="n\x1b]0;t\x07", full_name="f\x00", description="d\x7f", language="l\x1b",
        visibility="v\u0085", files_count=1,
        files=[{"id": 1, "file_name": "a\x1b[1m.txt", "file_path": "\x1b", "file_type": "t",
                "content_size": 5}]))
    r = signed_in.run("template", "show", "7")
    assert r.out == (
        "\n📝 Template: n\\u{1b}]0;t\\u{7}\n"
        "  ID:         7\n"
        "  Name:       n\\u{1b}]0;t\\u{7}\n"
        "  Full Name:  f\\u{0}\n"
        "  Description: d\\u{7f}\n"
        "  Language:   l\\u{1b}\n"
        "  Visibility: v\\u{85}\n"
        "  Files:      1\n"
        "\n"
        "  Template Files:\n"
        "    • a\\u{1b}[1m.txt (5 bytes)\n"), r.out

    standin.script("POST", "/templates/1/link", body={"success": False,
                                                      "message": "no\x1b[2J\tmore"})
    r = signed_in.run("template", "link", "-t", "1", "-p", "1")
    assert (r.status, r.err) == (0, "✗ no\\u{1b}[2J\tmore\n"), r


# --- the spinner, on a terminal ------------------------------------------------------------

def test_spinner_is_cleared_before_the_list(cli, standin, terminal):
    write_config(cli, standin.url, token=standin.token)
    term = terminal("template", "list")
    assert term.finish() == 0
    screen = term.text
    assert "⠁\x1b[0m Loading templates..." in screen, screen
    cleared = screen.rindex("\r\x1b[2K")
    assert screen.rindex("Loading templates...") < cleared < screen.index("📝 Templates (4)")
    assert "  Loading templates..." not in ANSI.sub("", screen)


def test_spinner_line_stays_above_the_error(cli, standin, terminal):
    write_config(cli, standin.url, token=standin.token)
    term = terminal("template", "show", "99")
    assert term.finish() == 1
    screen = ANSI.sub("", term.text)
    assert screen.startswith("\r⠁ Loading template..."), screen
    kept = r"\r  Loading template\.\.\. *\r\n\r\nError: API error: Template not found\r\n$"
    assert re.search(kept, screen), screen
