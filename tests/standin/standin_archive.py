"""Builds the ZIP archive of a generation: the template's files filled in for a project's tables."""
import io
import zipfile

# A fixed time stamp keeps the archive bytes the same for the same input.
_STAMP = (2024, 1, 1, 12, 0, 0)


def model_name(table):
    """users -> User, blog_categories -> BlogCategory."""
    words = table.split("_")
    last = words[-1]
    if last.endswith("ies"):
        last = last[:-3] + "y"
    elif last.endswith(("ses", "xes")):
        last = last[:-2]
    elif last.endswith("s") and not last.endswith("ss"):
        last = last[:-1]
    words[-1] = last
    return "".join(w[:1].upper() + w[1:] for w in words if w)


def render_files(project_name, template, tables):
    """The generated files as (path, text) pairs: a README, then the template's files."""
    names = ", ".join(t["name"] for t in tables) or "none"
    files = [("README.md", f"# {project_name}\n\nGenerated with {template['name']}.\n"
              f"Tables: {names}\n")]
    for _id, _name, path, _type, content in template["files"]:
        per_table = "{{model}}" in path or "{{table}}" in path
        for table in tables if per_table else [None]:
            values = {"{{project}}": project_name, "{{tables}}": names}
            if table is not None:
                values["{{table}}"] = table["name"]
                values["{{model}}"] = model_name(table["name"])
                values["{{columns}}"] = ", ".join(f["name"] for f in table["fields"])
            files.append((_fill(path, values), _fill(content, values)))
    return files


def _fill(text, values):
    for key, value in values.items():
        text = text.replace(key, value)
    return text


def build_zip(files):
    """Deflated archive with a directory entry before the first file of each folder."""
    buffer = io.BytesIO()
    seen = set()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for path, text in sorted(files):
            parts = path.split("/")[:-1]
            for depth in range(1, len(parts) + 1):
                folder = "/".join(parts[:depth]) + "/"
                if folder not in seen:
                    seen.add(folder)
                    archive.writestr(zipfile.ZipInfo(folder, _STAMP), b"")
            info = zipfile.ZipInfo(path, _STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))
    return buffer.getvalue()


def gtree_nodes(tables):
    """Nodes of the generation tree: one root, one per table, field and constraint."""
    return 1 + sum(1 + len(t["fields"]) + len(t["constraints"]) for t in tables)
