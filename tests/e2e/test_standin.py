"""The stand-in of the service itself: what the client's end-to-end tests rely on."""
import http.client
import io
import json
import os
import signal
import subprocess
import sys
import urllib.error
import urllib.request
import zipfile

import pytest

STANDIN_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "standin")
sys.path.insert(0, STANDIN_DIR)

from fixtures import standin  # noqa: E402,F401


def call(svc, method, path, body=None, token=None):
    """One request by urllib; gives (status, headers, body bytes) also for error statuses."""
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request(svc.url + path, data=data, method=method)
    if data is not None:
        request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            return reply.status, reply.headers, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


def test_login_gives_a_token_that_whoami_and_logout_accept(standin):
    status, headers, body = call(standin, "POST", "/auth/authorize",
                                 {"email": "demo@brivolt.test", "password": "demo-pass"})
    assert status == 200 and headers["Content-Type"] == "application/json"
    reply = json.loads(body)
    assert list(reply)[0] == "success" and reply["success"] is True
    token = reply["token"]["access_token"]
    assert reply["token"]["expires_at"] and reply["user"]["email"] == "demo@brivolt.test"

    status, _, body = call(standin, "GET", "/auth/whoami", token=token)
    assert status == 200 and json.loads(body)["user"]["name"] == "Demo User"

    assert call(standin, "POST", "/auth/logout", token=token)[0] == 200
    status, _, body = call(standin, "GET", "/auth/whoami", token=token)
    assert status == 401 and json.loads(body)["error"] == "Unauthenticated"


@pytest.mark.parametrize("body, token, status, error", [
    ({"email": "demo@brivolt.test", "password": "wrong"}, None, 401, "Invalid credentials"),
    ({"email": "ada@brivolt.test", "password": "demo-pass"}, None, 401, "Invalid credentials"),
    ({"email": "demo@brivolt.test"}, None, 422, "The password field is required."),
])
def test_login_refusals_are_json_errors(standin, body, token, status, error):
    got, headers, reply = call(standin, "POST", "/auth/authorize", body, token)
    assert got == status and headers["Content-Type"] == "application/json"
    assert json.loads(reply)["success"] is False and json.loads(reply)["error"] == error


@pytest.mark.parametrize("token", [None, "not-a-token"])
def test_every_other_operation_wants_a_valid_bearer(standin, token):
    status, _, body = call(standin, "GET", "/projects", token=token)
    assert status == 401 and json.loads(body)["success"] is False


def test_state_changes_last_for_the_life_of_the_server(standin):
    t = standin.token
    status, _, body = call(standin, "POST", "/projects", {"name": "fresh"}, t)
    project_id = json.loads(body)["project"]["id"]
    assert status == 201
    _, _, body = call(standin, "POST", "/database/create",
                      {"project_id": project_id, "schema_name": "main"}, t)
    schema_id = json.loads(body)["schema"]["id"]
    sql = "CREATE TABLE users (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, email VARCHAR(80));"
    for expected_version in (1, 2):  # the first import fills the initial version
        _, _, body = call(standin, "POST", "/database/import-sql",
                          {"schema_id": schema_id, "sql_content": sql}, t)
        assert json.loads(body)["schema"]["version"] == expected_version

    _, _, body = call(standin, "GET", f"/database/{schema_id}/structure", token=t)
    table = json.loads(body)["tables"][0]
    assert (table["name"], table["primary_key"]) == ("users", "id")
    assert [(f["name"], f["type"], f["length"], f["nullable"]) for f in table["fields"]] == [
        ("id", "int", None, False), ("email", "varchar", 80, True)]

    assert call(standin, "DELETE", f"/database/{schema_id}/versions/v1", token=t)[0] == 200
    _, _, body = call(standin, "GET", f"/database/list?project_id={project_id}", token=t)
    assert [(s["version"], s["tables_count"]) for s in json.loads(body)["schemas"]] == [(2, 1)]
    _, _, body = call(standin, "GET", f"/projects/{project_id}", token=t)
    assert json.loads(body)["project"]["counts"]["schemas"] == 1


def test_generated_archive_downloads_as_a_zip_of_nested_files(standin):
    _, _, body = call(standin, "POST", "/generate", {"project_id": 1, "template_id": 1},
                      standin.token)
    reply = json.loads(body)
    assert reply["download_url"].endswith("/generate/download/" + reply["job_id"])
    status, headers, data = call(standin, "GET", "/generate/download/" + reply["job_id"],
                                 token=standin.token)
    assert status == 200 and headers["Content-Type"] == "application/zip"
    archive = zipfile.ZipFile(io.BytesIO(data))
    assert archive.testzip() is None
    files = [i for i in archive.infolist() if not i.is_dir()]
    assert len(files) == reply["generation"]["files_count"]
    assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in files)
    assert "protected $table = 'orders';" in archive.read("app/Models/Order.php").decode()
    assert "app/Http/Controllers/" in archive.namelist()


def test_a_scripted_reply_overrides_the_next_matching_request_once(standin):
    standin.script("GET", "/projects", status=502, body=b"<html>bad gateway</html>",
                   headers={"Content-Type": "text/html; charset=iso-8859-1"})
    status, headers, body = call(standin, "GET", "/projects", token=standin.token)
    assert (status, headers["Content-Type"], body) == (
        502, "text/html; charset=iso-8859-1", b"<html>bad gateway</html>")
    assert headers["Content-Length"] == str(len(body))
    assert call(standin, "GET", "/projects", token=standin.token)[0] == 200


@pytest.mark.parametrize("method, path, asked, hit", [
    ("GET", "/projects/1", "/projects/1", True),
    ("GET", "/cli/projects/1", "/projects/1", True),
    ("GET", "/projects", "/projects/1", False),
    ("DELETE", "/projects/1", "/projects/1", False),
    ("*", "*", "/templates", True),
    ("GET", "/database/list", "/database/list?project_id=1", True),
    ("GET", "/database/list?project_id=1", "/database/list?project_id=1", True),
    ("GET", "/database/list?project_id=2", "/database/list?project_id=1", False),
])
def test_scripts_match_by_method_and_path(standin, method, path, asked, hit):
    standin.script(method, path, status=418, body={"success": False})
    status = call(standin, "GET", asked, token=standin.token)[0]
    assert (status == 418) == hit


def test_a_scripted_drop_closes_the_connection_without_a_reply(standin):
    standin.script("*", "*", drop=True)
    with pytest.raises((http.client.RemoteDisconnected, ConnectionError, urllib.error.URLError)):
        call(standin, "GET", "/templates", token=standin.token)
    assert call(standin, "GET", "/templates", token=standin.token)[0] == 200


def test_requests_are_recorded_and_one_connection_is_kept_alive(standin):
    connection = http.client.HTTPConnection("127.0.0.1", standin.port, timeout=10)
    body = b'{"name":"kept","description":"d\xc3\xa9j\xc3\xa0"}'
    for method, path, payload in [("POST", "/cli/projects", body), ("GET", "/cli/projects", None)]:
        headers = {"authorization": "Bearer " + standin.token}
        if payload:
            headers["Content-Type"] = "application/json"
        connection.request(method, path, body=payload, headers=headers)
        assert connection.getresponse().read()
    connection.close()

    first, second = standin.requests
    assert (first.method, first.path, first.body) == ("POST", "/cli/projects", body)
    assert first.headers["Authorization"] == "Bearer " + standin.token
    assert ("authorization", "Bearer " + standin.token) in first.headers.items()
    assert first.connection == second.connection
    standin.clear()
    call(standin, "GET", "/database/list?project_id=1", token=standin.token)
    [only] = standin.requests
    assert (only.path, only.query, only.body) == ("/cli/database/list", "project_id=1", b"")


def test_the_command_serves_until_terminated(tmp_path):
    ready = tmp_path / "ready"
    proc = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(STANDIN_DIR, "standin.py"), "--password", "pw",
         "--ready-file", str(ready)], stdout=subprocess.PIPE, text=True)
    try:
        url = proc.stdout.readline().strip()
        assert url.startswith("http://127.0.0.1:") and url.endswith("/cli")
        assert ready.read_text().strip() == url
        request = urllib.request.Request(
            url + "/auth/authorize", method="POST",
            data=json.dumps({"email": "demo@brivolt.test", "password": "pw"}).encode())
        with urllib.request.urlopen(request, timeout=10) as reply:
            assert json.loads(reply.read())["success"] is True
    finally:
        proc.send_signal(signal.SIGTERM)
        assert proc.wait(timeout=10) == 0
