"""The service's built-in behaviour: its state and the 21 operations, without any HTTP."""
import copy
import datetime
import json
import re
import secrets
import threading
import urllib.parse

import standin_archive
import standin_ddl
import standin_seed


class Reply:
    """What an operation answers: a status, a JSON payload or raw bytes, extra headers."""

    def __init__(self, status, payload=None, raw=None, content_type="application/json",
                 headers=None):
        self.status = status
        self.headers = list(headers or [])
        if raw is None:
            raw = json.dumps(payload, ensure_ascii=False).encode("utf-8")
        self.body = raw
        self.content_type = content_type


def ok(payload, status=200):
    return Reply(status, {"success": True, **payload})


def fail(status, error, message=None, headers=None, **extra):
    payload = {"success": False, "error": error}
    if message is not None:
        payload["message"] = message
    payload.update(extra)
    return Reply(status, payload, headers=headers)


def invalid(field, text):
    """A validation refusal in the shape of the service's form errors."""
    return fail(422, text, "The given data was invalid.", errors={field: [text]})


def now_text():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000000Z")


def _expiry_text(hours=24):
    moment = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=hours)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.000000Z")


# (method, route pattern, operation, needs a bearer token)
ROUTES = [
    ("POST", r"/auth/authorize", "login", False),
    ("GET", r"/auth/whoami", "whoami", True),
    ("POST", r"/auth/logout", "logout", True),
    ("GET", r"/projects", "get_projects", True),
    ("POST", r"/projects", "create_project", True),
    ("GET", r"/projects/(\d+)", "get_project", True),
    ("DELETE", r"/projects/(\d+)", "delete_project", True),
    ("GET", r"/projects/(\d+)/ftp-settings", "get_ftp_settings", True),
    ("GET", r"/database/list", "list_schemas", True),
    ("POST", r"/database/create", "create_schema", True),
    ("POST", r"/database/import-sql", "import_sql", True),
    ("GET", r"/database/(\d+)/structure", "get_schema_structure", True),
    ("GET", r"/database/(\d+)/versions", "get_schema_versions", True),
    ("DELETE", r"/database/(\d+)", "delete_schema", True),
    ("DELETE", r"/database/(\d+)/versions/([^/]+)", "delete_schema_version", True),
    ("GET", r"/templates", "get_templates", True),
    ("GET", r"/templates/(\d+)", "get_template", True),
    ("POST", r"/templates/(\d+)/link", "link_template", True),
    ("POST", r"/templates/(\d+)/unlink", "unlink_template", True),
    ("POST", r"/generate", "generate", True),
    ("GET", r"/generate/download/([^/]+)", "download", True),
]
_COMPILED = [(m, re.compile(p + r"\Z"), op, auth) for m, p, op, auth in ROUTES]


class Service:
    """Holds the demo data; every change lasts as long as the object. Thread-safe."""

    def __init__(self, password=standin_seed.DEMO_PASSWORD, token=None, public_url=""):
        self.password = password
        self.public_url = public_url  # the api_url, for download links
        self._lock = threading.Lock()
        self.users = {u["id"]: dict(u) for u in standin_seed.USERS}
        self.projects = {p["id"]: copy.deepcopy(p) for p in standin_seed.PROJECTS}
        self.schemas = {}
        for seed in standin_seed.SCHEMAS:
            schema = copy.deepcopy(seed)
            for version in schema["versions"]:
                version["tables"] = standin_ddl.parse_tables(version.pop("sql"))
            self.schemas[schema["id"]] = schema
        self.templates = {t["id"]: copy.deepcopy(t) for t in standin_seed.TEMPLATES}
        self.ftp = {pid: dict(standin_seed.DEFAULT_FTP) for pid in self.projects}
        self.jobs = {}
        self.tokens = {}  # token -> (user id, expiry text)
        self.token = self.issue_token(1, token)
        self._next = {"project": 4, "schema": 4, "version": 5}

    # --- plumbing -------------------------------------------------------------------------

    def issue_token(self, user_id, token=None):
        token = token or secrets.token_hex(24)
        self.tokens[token] = (user_id, _expiry_text())
        return token

    def next_id(self, kind):
        value = self._next[kind]
        self._next[kind] += 1
        return value

    def handle(self, method, route, query, headers, body):
        """Answers one request; `route` is the path below the base, `query` the raw query."""
        allowed = []
        for route_method, pattern, op, needs_auth in _COMPILED:
            match = pattern.match(route)
            if not match:
                continue
            if route_method != method:
                allowed.append(route_method)
                continue
            with self._lock:
                user = None
                if needs_auth:
                    user, refusal = self._bearer(headers)
                    if refusal:
                        return refusal
                request = _Request(user, match.groups(), query, headers, body)
                return getattr(self, "op_" + op)(request)
        if allowed:
            return fail(405, "Method not allowed", headers=[("Allow", ", ".join(allowed))])
        return fail(404, "Not found", f"No route for {method} {route}")

    def _bearer(self, headers):
        value = headers.get("Authorization")
        if not value:
            return None, fail(401, "Unauthenticated", "Missing bearer token")
        scheme, _, token = value.partition(" ")
        entry = self.tokens.get(token.strip()) if scheme.lower() == "bearer" else None
        if entry is None:
            return None, fail(401, "Unauthenticated", "Invalid or expired token")
        return {"id": entry[0], "token": token.strip()}, None

    # --- auth -----------------------------------------------------------------------------

    def op_login(self, req):
        data, refusal = req.json_object()
        if refusal:
            return refusal
        email, password = data.get("email"), data.get("password")
        for field, value in (("email", email), ("password", password)):
            if not isinstance(value, str) or not value:
                return invalid(field, f"The {field} field is required.")
        user = next((u for u in self.users.values() if u["email"] == email.strip().lower()), None)
        if user is None or user["id"] != 1 or password != self.password:
            return fail(401, "Invalid credentials", "The email or password is incorrect.")
        token = self.issue_token(user["id"])
        return ok({
            "token": {"access_token": token, "expires_at": self.tokens[token][1],
                      "token_type": "Bearer"},
            "user": dict(user),
            "message": "Login successful",
        })

    def op_whoami(self, req):
        return ok({"user": dict(self.users[req.user["id"]])})

    def op_logout(self, req):
        self.tokens.pop(req.user["token"], None)
        return ok({"message": "Logged out successfully"})

    # --- projects -------------------------------------------------------------------------

    def _counts(self, project):
        schemas = [s for s in self.schemas.values() if s["project"] == project["id"]]
        return {
            "templates": len(project["templates"]),
            "schemas": len(schemas),
            "databases": sum(1 for s in schemas if any(v["tables"] for v in s["versions"])),
            "teams": project["teams"],
            "members": project["members"],
        }

    def _project(self, req, index=0):
        project = self.projects.get(int(req.args[index]))
        return project, (None if project else fail(404, "Project not found"))

    def op_get_projects(self, req):
        rows = [{
            "id": p["id"], "name": p["name"], "description": p["description"],
            "is_owner": p["owner"] == req.user["id"], "access_type": p["access_type"],
            "created_at": p["created_at"], "updated_at": p["updated_at"],
            "counts": self._counts(p), "owner_name": self.users[p["owner"]]["name"],
        } for p in sorted(self.projects.values(), key=lambda p: p["id"])]
        return ok({"projects": rows, "total": len(rows), "page": 1})

    def op_get_project(self, req):
        p, refusal = self._project(req)
        if refusal:
            return refusal
        owner = self.users[p["owner"]]
        schemas = [s for s in self.schemas.values() if s["project"] == p["id"]]
        return ok({"project": {
            "id": p["id"], "name": p["name"], "description": p["description"],
            "owner": {"id": owner["id"], "name": owner["name"], "email": owner["email"]},
            "is_public": p["is_public"], "allow_join_requests": p["allow_join_requests"],
            "created_at": p["created_at"], "updated_at": p["updated_at"],
            "counts": self._counts(p),
            "schemas": [{"id": s["id"], "name": s["name"], "created_at": s["created_at"]}
                        for s in sorted(schemas, key=lambda s: s["id"])],
            "templates": [{"id": t, "name": self.templates[t]["name"],
                           "language": self.templates[t]["language"]}
                          for t in p["templates"]],
        }})

    def op_create_project(self, req):
        data, refusal = req.json_object()
        if refusal:
            return refusal
        name, description = data.get("name"), data.get("description")
        if not isinstance(name, str) or not name:
            return invalid("name", "The name field is required.")
        if description is not None and not isinstance(description, str):
            return invalid("description", "The description must be a string.")
        if any(p["name"] == name for p in self.projects.values()):
            return invalid("name", "The name has already been taken.")
        stamp = now_text()
        project = {
            "id": self.next_id("project"), "name": name, "description": description,
            "owner": req.user["id"], "access_type": "owner", "is_public": False,
            "allow_join_requests": False, "teams": 0, "members": 1, "templates": [],
            "created_at": stamp, "updated_at": stamp,
        }
        self.projects[project["id"]] = project
        self.ftp[project["id"]] = dict(standin_seed.DEFAULT_FTP)
        return ok({"message": "Project created successfully", "project": {
            "id": project["id"], "name": name, "description": description,
            "is_public": False, "created_at": stamp,
        }}, status=201)

    def op_delete_project(self, req):
        p, refusal = self._project(req)
        if refusal:
            return refusal
        if p["owner"] != req.user["id"]:
            return fail(403, "Only the project owner can delete this project")
        del self.projects[p["id"]]
        self.ftp.pop(p["id"], None)
        for sid in [s["id"] for s in self.schemas.values() if s["project"] == p["id"]]:
            del self.schemas[sid]
        return ok({"message": "Project deleted successfully"})

    def op_get_ftp_settings(self, req):
        p, refusal = self._project(req)
        if refusal:
            return refusal
        return ok({"data": dict(self.ftp[p["id"]])})

    # --- schemas --------------------------------------------------------------------------

    def _schema(self, req):
        schema = self.schemas.get(int(req.args[0]))
        return schema, (None if schema else fail(404, "Schema not found"))

    def op_list_schemas(self, req):
        raw = urllib.parse.parse_qs(req.query).get("project_id", [""])[0]
        if not raw.isdigit():
            return invalid("project_id", "The project id field is required.")
        if int(raw) not in self.projects:
            return fail(404, "Project not found")
        rows = []
        for s in sorted(self.schemas.values(), key=lambda s: s["id"]):
            if s["project"] != int(raw):
                continue
            latest = s["versions"][-1] if s["versions"] else None
            rows.append({
                "id": s["id"], "name": s["name"], "description": s["description"],
                "version": latest["number"] if latest else None,
                "version_id": latest["id"] if latest else None,
                "tables_count": len(latest["tables"]) if latest else 0,
                "created_at": s["created_at"],
            })
        return ok({"schemas": rows, "total": len(rows)})

    def op_create_schema(self, req):
        data, refusal = req.json_object()
        if refusal:
            return refusal
        project_id, name = data.get("project_id"), data.get("schema_name")
        description = data.get("description")
        if not _is_id(project_id):
            return invalid("project_id", "The project id must be an integer.")
        if not isinstance(name, str) or not name:
            return invalid("schema_name", "The schema name field is required.")
        if description is not None and not isinstance(description, str):
            return invalid("description", "The description must be a string.")
        if project_id not in self.projects:
            return fail(404, "Project not found")
        stamp = now_text()
        schema = {
            "id": self.next_id("schema"), "project": project_id, "name": name,
            "description": description, "created_at": stamp,
            "versions": [self._new_version(1, "Initial version", stamp)],
        }
        self.schemas[schema["id"]] = schema
        return ok({"schema": {
            "id": schema["id"], "name": name, "description": description, "version": 1,
            "created_at": stamp,
        }}, status=201)

    def _new_version(self, number, description, stamp):
        return {"id": self.next_id("version"), "number": number, "description": description,
                "created_at": stamp, "imported_at": None, "tables": []}

    def op_import_sql(self, req):
        data, refusal = req.json_object()
        if refusal:
            return refusal
        schema_id, sql, number = (data.get(k) for k in ("schema_id", "sql_content", "schema_version"))
        if not _is_id(schema_id):
            return invalid("schema_id", "The schema id must be an integer.")
        if not isinstance(sql, str) or not sql.strip():
            return invalid("sql_content", "The sql content field is required.")
        if number is not None and (not _is_id(number) or number == 0 or number > 0xFFFFFFFF):
            return invalid("schema_version", "The schema version must be a positive integer.")
        schema = self.schemas.get(schema_id)
        if schema is None:
            return fail(404, "Schema not found")
        tables = standin_ddl.parse_tables(sql)
        if not tables:
            return invalid("sql_content", "No CREATE TABLE statement found in the SQL.")
        version = self._import_target(schema, number)
        version["tables"] = tables
        version["imported_at"] = now_text()
        return ok({
            "schema": {"id": schema["id"], "name": schema["name"], "version": version["number"],
                       "tables_count": len(tables)},
            "message": f"Imported {len(tables)} table{'s' if len(tables) != 1 else ''}"
                       f" into version {version['number']}",
        })

    def _import_target(self, schema, number):
        """The named version (made when missing); without a number the first import fills the
        still empty initial version and every later one starts a new version."""
        versions = schema["versions"]
        if number is None:
            latest = versions[-1] if versions else None
            if latest is not None and latest["imported_at"] is None:
                return latest
            number = (latest["number"] + 1) if latest else 1
        for version in versions:
            if version["number"] == number:
                return version
        version = self._new_version(number, None, now_text())
        versions.append(version)
        versions.sort(key=lambda v: v["number"])
        return version

    def op_get_schema_structure(self, req):
        schema, refusal = self._schema(req)
        if refusal:
            return refusal
        latest = schema["versions"][-1] if schema["versions"] else None
        return ok({
            "schema": {"id": schema["id"], "name": schema["name"],
                       "version": latest["number"] if latest else 0},
            "tables": copy.deepcopy(latest["tables"]) if latest else [],
        })

    def op_get_schema_versions(self, req):
        schema, refusal = self._schema(req)
        if refusal:
            return refusal
        rows = [{
            "id": v["id"], "version_number": v["number"], "description": v["description"],
            "tables_count": len(v["tables"]), "created_at": v["created_at"],
            "imported_at": v["imported_at"],
        } for v in schema["versions"]]
        return ok({"schema": {"id": schema["id"], "name": schema["name"]},
                   "versions": rows, "total": len(rows)})

    def op_delete_schema(self, req):
        schema, refusal = self._schema(req)
        if refusal:
            return refusal
        del self.schemas[schema["id"]]
        return ok({"message": "Schema deleted successfully"})

    def op_delete_schema_version(self, req):
        schema, refusal = self._schema(req)
        if refusal:
            return refusal
        text = req.args[1]
        if text.isdigit():
            found = [v for v in schema["versions"] if v["id"] == int(text)]
        elif text[:1] == "v" and text[1:].isdigit():
            found = [v for v in schema["versions"] if v["number"] == int(text[1:])]
        else:
            return invalid("version", "The version must be a version id or v<number>.")
        if not found:
            return fail(404, "Version not found")
        schema["versions"].remove(found[0])
        return ok({"message": f"Version {found[0]['number']} deleted successfully"})

    # --- templates ------------------------------------------------------------------------

    def _template(self, req):
        template = self.templates.get(int(req.args[0]))
        return template, (None if template else fail(404, "Template not found"))

    def op_get_templates(self, req):
        rows = [{
            "id": t["id"], "name": t["name"], "full_name": t["full_name"],
            "description": t["description"], "category": t["category"],
            "language": t["language"], "visibility": t["visibility"],
            "is_system": t["is_system"], "file_count": len(t["files"]),
        } for t in sorted(self.templates.values(), key=lambda t: t["id"])]
        return ok({"templates": rows, "total": len(rows)})

    def op_get_template(self, req):
        t, refusal = self._template(req)
        if refusal:
            return refusal
        return ok({"template": {
            "id": t["id"], "name": t["name"], "full_name": t["full_name"],
            "description": t["description"], "category": t["category"],
            "language": t["language"], "visibility": t["visibility"],
            "files_count": len(t["files"]),
            "files": [{"id": fid, "file_name": name, "file_path": path, "file_type": kind,
                       "content_size": len(content.encode("utf-8"))}
                      for fid, name, path, kind, content in t["files"]],
            "created_at": "2024-01-10T08:00:00.000000Z",
        }})

    def _link_request(self, req):
        t, refusal = self._template(req)
        if refusal:
            return None, None, refusal
        data, refusal = req.json_object()
        if refusal:
            return None, None, refusal
        if not _is_id(data.get("project_id")):
            return None, None, invalid("project_id", "The project id must be an integer.")
        project = self.projects.get(data["project_id"])
        if project is None:
            return None, None, fail(404, "Project not found")
        return t, project, None

    def op_link_template(self, req):
        t, project, refusal = self._link_request(req)
        if refusal:
            return refusal
        if t["id"] in project["templates"]:
            return Reply(200, {"success": False,
                               "message": "Template is already linked to this project"})
        project["templates"].append(t["id"])
        return ok({"message": "Template linked to project"})

    def op_unlink_template(self, req):
        t, project, refusal = self._link_request(req)
        if refusal:
            return refusal
        if t["id"] not in project["templates"]:
            return Reply(200, {"success": False,
                               "message": "Template is not linked to this project"})
        project["templates"].remove(t["id"])
        return ok({"message": "Template unlinked from project"})

    # --- generation -----------------------------------------------------------------------

    def _project_tables(self, project_id):
        tables = []
        for s in sorted(self.schemas.values(), key=lambda s: s["id"]):
            if s["project"] == project_id and s["versions"]:
                tables.extend(s["versions"][-1]["tables"])
        return tables

    def op_generate(self, req):
        data, refusal = req.json_object()
        if refusal:
            return refusal
        for field in ("project_id", "template_id"):
            if not _is_id(data.get(field)):
                return invalid(field, f"The {field.replace('_', ' ')} must be an integer.")
        project = self.projects.get(data["project_id"])
        template = self.templates.get(data["template_id"])
        if project is None:
            return fail(404, "Project not found")
        if template is None:
            return fail(404, "Template not found")
        if template["id"] not in project["templates"]:
            return fail(422, "Template is not linked to this project")
        tables = self._project_tables(project["id"])
        files = standin_archive.render_files(project["name"], template, tables)
        job_id = "gen_" + secrets.token_hex(8)
        self.jobs[job_id] = {"zip": standin_archive.build_zip(files), "project": project["name"]}
        return ok({
            "job_id": job_id,
            "project": {"id": project["id"], "name": project["name"]},
            "template": {"id": template["id"], "name": template["name"]},
            "generation": {"files_count": len(files),
                           "gtree_nodes": standin_archive.gtree_nodes(tables)},
            "download_url": f"{self.public_url}/generate/download/{job_id}",
            "expires_in": 3600,
        })

    def op_download(self, req):
        job = self.jobs.get(req.args[0])
        if job is None:
            return fail(404, "Generation job not found or expired")
        name = f"{job['project']}_{req.args[0]}.zip"
        return Reply(200, raw=job["zip"], content_type="application/zip",
                     headers=[("Content-Disposition", f'attachment; filename="{name}"')])

    # --- for tests ------------------------------------------------------------------------

    def set_ftp_settings(self, project_id, settings, replace=False):
        with self._lock:
            base = {} if replace else self.ftp.get(project_id, {})
            self.ftp[project_id] = {**base, **settings}


def _is_id(value):
    return isinstance(value, int) and not isinstance(value, bool) and 0 <= value < 2**64


class _Request:
    def __init__(self, user, args, query, headers, body):
        self.user, self.args, self.query, self.headers, self.body = user, args, query, headers, body

    def json_object(self):
        """The body as a JSON object, or the refusal a malformed body gets."""
        try:
            data = json.loads(self.body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return None, fail(400, "Invalid JSON body", "The request body is not valid JSON.")
        if not isinstance(data, dict):
            return None, fail(400, "Invalid JSON body", "The request body must be a JSON object.")
        return data, None
