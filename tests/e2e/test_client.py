"""The service client through the real binary's code: every operation's request, the one
response rule with its error texts, the download rule, and the HTTP client's safety rules.
api_probe calls one ApiClient operation against the stand-in on 127.0.0.1."""
import http.server
import socket
import threading

import pytest

from helpers_client import StandIn, only_request, probe, standin  # noqa: F401


def api_error(r):
    assert r.status == 1, r
    return r.err.rstrip("\n")


# --- the operations: method, path, query, bearer, body -------------------------------------

# (operation, arguments, method, path below the base, query, body or None)
OPERATIONS = [
    ("whoami", [], "GET", "/auth/whoami", "", None),
    ("logout", [], "POST", "/auth/logout", "", None),
    ("get_projects", [], "GET", "/projects", "", None),
    ("get_project", [1], "GET", "/projects/1", "", None),
    ("create_project", ["n", "-"], "POST", "/projects", "", b'{"name":"n"}'),
    ("create_project", ["n", "d"], "POST", "/projects", "", b'{"description":"d","name":"n"}'),
    ("delete_project", [2], "DELETE", "/projects/2", "", None),
    ("list_schemas", [2], "GET", "/database/list", "project_id=2", None),
    ("create_schema", [2, "s", "-"], "POST", "/database/create", "",
     b'{"project_id":2,"schema_name":"s"}'),
    ("create_schema", [2, "s", "d"], "POST", "/database/create", "",
     b'{"description":"d","project_id":2,"schema_name":"s"}'),
    ("import_sql", [1, "CREATE TABLE t (id INT);", "-"], "POST", "/database/import-sql", "",
     b'{"schema_id":1,"sql_content":"CREATE TABLE t (id INT);"}'),
    ("import_sql", [1, 'CREATE TABLE "q" (id INT);\n', 3], "POST", "/database/import-sql", "",
     b'{"schema_id":1,"schema_version":3,"sql_content":"CREATE TABLE \\"q\\" (id INT);\\n"}'),
    ("get_schema_structure", [1], "GET", "/database/1/structure", "", None),
    ("delete_schema", [3], "DELETE", "/database/3", "", None),
    ("get_schema_versions", [1], "GET", "/database/1/versions", "", None),
    ("delete_schema_version", [1, "v1"], "DELETE", "/database/1/versions/v1", "", None),
    ("delete_schema_version", [1, "2"], "DELETE", "/database/1/versions/2", "", None),
    ("get_templates", [], "GET", "/templates", "", None),
    ("get_template", [4], "GET", "/templates/4", "", None),
    ("link_template", [4, 1], "POST", "/templates/4/link", "", b'{"project_id":1}'),
    ("unlink_template", [1, 1], "POST", "/templates/1/unlink", "", b'{"project_id":1}'),
    ("generate", [1, 1], "POST", "/generate", "", b'{"project_id":1,"template_id":1}'),
    ("download", ["gen_ab12"], "GET", "/generate/download/gen_ab12", "", None),
    ("get_ftp_settings", [1], "GET", "/projects/1/ftp-settings", "", None),
]


@pytest.mark.parametrize("operation,args,method,path,query,body", OPERATIONS,
                         ids=[f"{row[0]}-{i}" for i, row in enumerate(OPERATIONS)])
def test_operation_sends_its_request(cli, standin, operation, args, method, path, query, body):
    if operation == "download":
        standin.script("GET", path, body=b"PK\x05\x06" + bytes(18),
                       headers={"Content-Type": "application/zip"})
    r = probe(cli, standin.url, standin.token, operation, *args)
    assert r.status == 0, r
    req = only_request(standin)
    assert req.method == method
    assert req.path == "/cli" + path
    assert req.query == query
    assert req.headers.get("Authorization") == "Bearer " + standin.token
    assert req.headers.get("Accept") == "*/*"
    for absent in ("User-Agent", "Accept-Encoding", "Cookie", "Expect"):
        assert absent not in req.headers, req.headers
    if body is None:
        assert req.body == b""
        assert "Content-Type" not in req.headers
    else:
        assert req.body == body
        assert req.headers.get("Content-Type") == "application/json"


def test_login_sends_credentials_and_no_bearer_even_with_an_old_token(cli, standin):
    r = probe(cli, standin.url, "old-token", "login", "demo@brivolt.test", "demo-pass")
    assert (r.status, r.out) == (0, "ok success=true\n"), r
    req = only_request(standin)
    assert (req.method, req.path) == ("POST", "/cli/auth/authorize")
    assert req.body == b'{"email":"demo@brivolt.test","password":"demo-pass"}'
    assert "Authorization" not in req.headers
    assert req.headers.get("Content-Type") == "application/json"


def test_operations_without_a_token_send_nothing(cli, standin):
    for operation, args in (("whoami", []), ("get_projects", []), ("download", ["j"]),
                            ("import_sql", [1, "x", "-"])):
        r = probe(cli, standin.url, None, operation, *args)
        assert api_error(r) == "Not authenticated. Run 'brivolt auth login' first"
    assert standin.requests == []


def test_empty_token_counts_as_a_token(cli, standin):
    r = probe(cli, standin.url, "", "whoami")
    assert api_error(r) == "API error: Unauthenticated"
    assert only_request(standin).headers.get("Authorization") == "Bearer "


def test_requests_of_one_client_share_a_connection(cli, standin):
    r = probe(cli, standin.url, standin.token, "get_ftp_settings", 1, "+", "generate", 1, 1,
              "+", "whoami")
    assert r.status == 0, r
    assert len(standin.requests) == 3
    assert len({req.connection for req in standin.requests}) == 1


def test_trailing_slash_in_api_url_gives_a_double_slash(cli, standin):
    r = probe(cli, standin.url + "/", standin.token, "get_projects")
    assert r.status == 1
    assert only_request(standin).target == "/cli//projects"


# --- the response rule ---------------------------------------------------------------------

HTML = "<html><body>" + "Bad gateway. " * 30 + "</body></html>"

# (status, content type, body, expected message after "API error: ")
FAILURES = [
    (204, None, b"", "Empty response from server (HTTP 204 No Content). URL: {url}/projects"),
    (401, None, b"", "Empty response from server (HTTP 401 Unauthorized). URL: {url}/projects"),
    (502, "text/html", HTML.encode(), "HTTP 502 Bad Gateway: " + HTML),
    (599, "text/plain", b"oops", "HTTP 599 <unknown status code>: oops"),
    (422, None, b'{"message":"bad"', "HTTP 422 Unprocessable Entity: {\"message\":\"bad\""),
    (404, None, b'{"error":"E","message":"M"}', "E"),
    (404, None, b'{"message":"M"}', "M"),
    (404, None, b'{"error":"line\\none \\"q\\""}', 'line\none "q"'),
    (404, None, b'{"error":null,"message":"M"}', "HTTP 404 Not Found"),
    (404, None, b'{"error":5,"message":"M"}', "HTTP 404 Not Found"),
    (404, None, b'{"error":{"message":"M"}}', "HTTP 404 Not Found"),
    (404, None, b'{"detail":"M"}', "HTTP 404 Not Found"),
    (404, None, b'["error","M"]', "HTTP 404 Not Found"),
    (404, None, b"42", "HTTP 404 Not Found"),
    (413, None, b"{}", "HTTP 413 Payload Too Large"),
    (302, None, b'{"error":"moved"}', "moved"),
    (500, "text/plain; charset=iso-8859-1", b"caf\xe9", "HTTP 500 Internal Server Error: café"),
    (500, "text/plain", b"bad \xff byte", "HTTP 500 Internal Server Error: bad \ufffd byte"),
    (500, "text/plain; charset=utf-8", b"\xef\xbb\xbfbom", "HTTP 500 Internal Server Error: bom"),
]


@pytest.mark.parametrize("status,ctype,body,expected", FAILURES)
def test_failure_replies(cli, standin, status, ctype, body, expected):
    headers = {"Content-Type": ctype} if ctype else None
    standin.script("GET", "/projects", status=status, headers=headers, body=body)
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == "API error: " + expected.replace("{url}", standin.url)


def test_empty_reply_to_a_delete_is_an_error_but_any_json_is_accepted(cli, standin):
    standin.script("DELETE", "/projects/9", body=b"")
    r = probe(cli, standin.url, standin.token, "delete_project", 9)
    assert api_error(r) == (f"API error: Empty response from server (HTTP 200 OK). "
                            f"URL: {standin.url}/projects/9")
    for body in (b"true", b"null", b'[1,{"a":[]}]', b' "gone" '):
        standin.script("DELETE", "/projects/9", body=body)
        assert probe(cli, standin.url, standin.token, "delete_project", 9).status == 0


def test_reply_that_does_not_read_as_the_record(cli, standin):
    standin.script("GET", "/projects", body=b'{"success":true,"projects":[]}')
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == ("API error: Failed to parse response: missing field `total` at line 1 "
                            'column 30. Response was: {"success":true,"projects":[]}')


def test_long_reply_is_cut_at_a_character_boundary(cli, standin):
    # 250 bytes; byte 200 falls in the middle of "é", so 199 bytes are shown.
    head = '{"success":1,"x":"' + "a" * 181
    body = head + "é" + "b" * (250 - len(head.encode()) - 4) + '"}'
    assert len(body.encode()) == 250 and len(head.encode()) == 199
    standin.script("GET", "/projects", body=body.encode())
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == ("API error: Failed to parse response: invalid type: integer `1`, "
                            "expected a boolean at line 1 column 12. Response was: " + head)


def test_success_false_is_returned_like_any_record(cli, standin):
    standin.script("GET", "/projects/1/ftp-settings", body={
        "success": False, "data": {"ftp_host": "h", "ftp_port": 21, "has_credentials": True}})
    standin.script("GET", "/auth/whoami", body={"success": False})
    assert probe(cli, standin.url, standin.token, "get_ftp_settings", 1).out == "ok\n"
    assert probe(cli, standin.url, standin.token, "whoami").out == "ok success=false\n"


def test_redirect_gives_the_final_url(cli, standin):
    standin.script("GET", "/projects", status=302, body=b"",
                   headers={"Location": standin.url + "/elsewhere"})
    standin.script("GET", "/elsewhere", status=204, body=b"")
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == ("API error: Empty response from server (HTTP 204 No Content). "
                            f"URL: {standin.url}/elsewhere")


# --- the download rule ---------------------------------------------------------------------

def test_download_returns_the_bytes_exactly(cli, standin):
    data = bytes(range(256)) * 40
    standin.script("GET", "/generate/download/j1", body=data,
                   headers={"Content-Type": "text/plain; charset=utf-16"})
    r = probe(cli, standin.url, standin.token, "download", "j1")
    assert (r.status, r.out_bytes) == (0, data)
    standin.script("GET", "/generate/download/j2", status=204, body=b"")
    r = probe(cli, standin.url, standin.token, "download", "j2")
    assert (r.status, r.out_bytes) == (0, b"")


def test_download_larger_than_the_buffer_sized_up_front(cli, standin):
    data = bytes(range(256)) * (((64 << 20) + 4096) // 256)
    standin.script("GET", "/generate/download/big", body=data)
    r = probe(cli, standin.url, standin.token, "download", "big")
    assert r.status == 0, r.err
    assert r.out_bytes == data


@pytest.mark.parametrize("status,body,expected", [
    (403, b'{"error":"Forbidden job"}', 'Download failed: {"error":"Forbidden job"}'),
    (404, b"", "Download failed: "),
    (500, b"caf\xc3\xa9 " + b"x" * 300, "Download failed: café " + "x" * 300),
])
def test_download_failures_quote_the_whole_reply(cli, standin, status, body, expected):
    standin.script("GET", "/generate/download/j", status=status, body=body)
    r = probe(cli, standin.url, standin.token, "download", "j")
    assert api_error(r) == "API error: " + expected


def test_real_generation_downloads_a_zip(cli, standin, tmp_path):
    import zipfile
    assert probe(cli, standin.url, standin.token, "generate", 1, 1).status == 0
    job_id = next(iter(standin.service.jobs))
    r = probe(cli, standin.url, standin.token, "download", job_id)
    assert r.status == 0
    (tmp_path / "a.zip").write_bytes(r.out_bytes)
    assert zipfile.ZipFile(tmp_path / "a.zip").testzip() is None


# --- the HTTP client: addresses, transport failures, redirects, header safety ---------------

def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.mark.parametrize("api_url", ["not a url", "127.0.0.1:8000/cli", "ftp://127.0.0.1/cli",
                                     "file:///etc", "http://127.0.0.1:99999/cli", "http://exa mple.test/cli",
                                     "http://127.0.0.1:8000/cli\n"])
def test_address_that_is_not_an_http_url_is_a_builder_error(cli, api_url):
    r = probe(cli, api_url, "t", "get_projects")
    assert api_error(r) == "HTTP request failed: builder error"


def test_unreachable_service(cli):
    url = f"http://127.0.0.1:{closed_port()}/cli"
    r = probe(cli, url, "t", "get_projects")
    assert api_error(r) == f"HTTP request failed: error sending request for url ({url}/projects)"


def test_connection_closed_without_a_reply(cli, standin):
    standin.script("GET", "/projects", drop=True)
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == ("HTTP request failed: error sending request for url "
                            f"({standin.url}/projects)")


# A declared length far beyond what is sent must not be taken at its word up front.
@pytest.mark.parametrize("declared", ["100", str(1 << 40)])
def test_reply_body_cut_short(cli, standin, declared):
    standin.script("GET", "/projects", body=b'{"success":',
                   headers={"Content-Length": declared, "Connection": "close"})
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == ("HTTP request failed: request or response body error for url "
                            f"({standin.url}/projects)")


def test_time_limit_of_thirty_seconds(cli, standin):
    standin.script("GET", "/projects", delay=40, body=b"{}")
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r) == ("HTTP request failed: error sending request for url "
                            f"({standin.url}/projects)")


def redirect_chain(svc, hops):
    """/projects redirects `hops` times and then answers with an empty project list."""
    names = ["/projects"] + [f"/hop{i}" for i in range(1, hops + 1)]
    for here, there in zip(names, names[1:]):
        svc.script("GET", here, status=302, headers={"Location": svc.url + there})
    svc.script("GET", names[-1], body={"success": True, "projects": [], "total": 0})


def test_ten_redirects_are_followed_and_the_eleventh_is_not(cli, standin):
    redirect_chain(standin, 10)
    assert probe(cli, standin.url, standin.token, "get_projects").status == 0
    standin.clear_scripts()
    standin.clear()
    redirect_chain(standin, 11)
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r).startswith("HTTP request failed: error following redirect for url (")
    assert len(standin.requests) == 11


@pytest.mark.parametrize("location", ["file:///etc/passwd", "ftp://127.0.0.1/x",
                                      "gopher://127.0.0.1/x"])
def test_redirects_go_to_http_and_https_only(cli, standin, location):
    standin.script("GET", "/projects", status=302, headers={"Location": location})
    r = probe(cli, standin.url, standin.token, "get_projects")
    assert api_error(r).startswith("HTTP request failed: error following redirect for url (")
    assert "root:" not in r.out + r.err


def test_bearer_token_stays_with_its_host_across_redirects(cli, standin):
    with StandIn() as other:
        elsewhere = f"http://localhost:{other.port}/cli/projects"
        standin.script("GET", "/projects", status=307, headers={"Location": "/cli/same"})
        standin.script("GET", "/same", status=302, headers={"Location": elsewhere})
        other.script("GET", "/projects", body={"success": True, "projects": [], "total": 0})
        r = probe(cli, standin.url, standin.token, "get_projects")
        assert r.status == 0, r
        same_host = standin.requests
        assert [q.headers.get("Authorization") for q in same_host] == ["Bearer " + standin.token] * 2
        moved = only_request(other)
        assert "Authorization" not in moved.headers


@pytest.mark.parametrize("token", ["abc\r\nX-Evil: 1", "abc\nX-Evil: 1", "abc\rdef", "tab\there",
                                   "del\x7f", "bell\x07"])
def test_token_with_control_characters_is_never_sent(cli, standin, token):
    r = probe(cli, standin.url, token, "get_projects")
    assert api_error(r) == "HTTP request failed: builder error"
    assert standin.requests == []
    assert token not in r.err
