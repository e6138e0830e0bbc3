"""Reads the CREATE TABLE statements of an SQL dump into table structures.

Only what the service reports is understood: columns with type, length, NULL/NOT NULL, DEFAULT
and AUTO_INCREMENT, and the primary key, unique, index, check and foreign-key constraints.
Everything else in the dump (INSERTs, SET, comments) is ignored.
"""
import re

_CREATE = re.compile(
    r"create\s+(?:temporary\s+)?table\s+(?:if\s+not\s+exists\s+)?([`\"\[]?[\w.]+[`\"\]]?)\s*\(",
    re.IGNORECASE,
)
_PAREN_LIST = re.compile(r"\(([^()]*)\)")
_FILE_COLUMN = re.compile(r"(^|_)(file|path|attachment)$")


def parse_tables(sql):
    """Returns the tables of every CREATE TABLE in the text, in order of appearance."""
    text = _strip_comments(sql)
    tables = []
    pos = 0
    while True:
        match = _CREATE.search(text, pos)
        if not match:
            return tables
        body, pos = _balanced(text, match.end())
        tables.append(_table(_unquote(match.group(1).split(".")[-1]), body))


def _strip_comments(sql):
    sql = re.sub(r"/\*.*?\*/", " ", sql, flags=re.DOTALL)
    return re.sub(r"(--|#)[^\n]*", " ", sql)


def _balanced(text, start):
    """The text up to the parenthesis that closes the one before `start`, and the index after it."""
    depth, quote = 1, None
    for i in range(start, len(text)):
        ch = text[i]
        if quote:
            quote = None if ch == quote else quote
        elif ch in "'\"`":
            quote = ch
        elif ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                return text[start:i], i + 1
    return text[start:], len(text)


def _split_top_level(body):
    parts, depth, quote, current = [], 0, None, []
    for ch in body:
        if quote:
            quote = None if ch == quote else quote
        elif ch in "'\"`":
            quote = ch
        elif ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "," and depth == 0:
            parts.append("".join(current).strip())
            current = []
            continue
        current.append(ch)
    parts.append("".join(current).strip())
    return [p for p in parts if p]


def _unquote(name):
    return name.strip().strip("`\"[]")


def _columns(text):
    match = _PAREN_LIST.search(text)
    if not match:
        return []
    return [_unquote(c.split()[0]) for c in match.group(1).split(",") if c.strip()]


def _table(name, body):
    table = {"name": name, "primary_key": None, "file_key": None, "fields": [], "constraints": []}
    for item in _split_top_level(body):
        _add_item(table, item)
    table["file_key"] = next(
        (f["name"] for f in table["fields"] if _FILE_COLUMN.search(f["name"])), None
    )
    return table


def _add_item(table, item):
    words = _keywords(item)
    constraint_name = None
    if words[:1] == ["CONSTRAINT"] and len(item.split()) > 2:
        constraint_name = _unquote(item.split()[1])
        item = item.split(None, 2)[2]
        words = _keywords(item)
    head = " ".join(words[:2])
    if head == "PRIMARY KEY":
        cols = _columns(item)
        table["primary_key"] = ",".join(cols)
        _not_null(table, cols)
    elif head == "FOREIGN KEY":
        table["constraints"].append(_foreign_key(table["name"], constraint_name, item))
    elif words[0] in ("UNIQUE", "KEY", "INDEX", "CHECK"):
        table["constraints"].append(_keyed_constraint(table["name"], constraint_name, item))
    else:
        _add_column(table, item)


def _keywords(item):
    return [w.upper() for w in re.findall(r"[A-Za-z_]+", item)[:2]]


def _not_null(table, cols):
    for field in table["fields"]:
        if field["name"] in cols:
            field["nullable"] = False


def _foreign_key(table, name, item):
    own, _, rest = item.partition(")")
    cols = _columns(own + ")")
    ref = re.search(r"references\s+([`\"\[]?[\w.]+[`\"\]]?)\s*(\([^)]*\))?", rest, re.IGNORECASE)
    return {
        "type": "FOREIGN KEY",
        "name": name or f"{table}_{'_'.join(cols)}_foreign",
        "fields": cols,
        "referenced_table": _unquote(ref.group(1)) if ref else None,
        "referenced_fields": _columns(ref.group(2) or "") if ref else None,
    }


def _keyed_constraint(table, name, item):
    first = _keywords(item)[0]
    kind = {"UNIQUE": "UNIQUE", "KEY": "INDEX", "INDEX": "INDEX", "CHECK": "CHECK"}[first]
    cols = [] if kind == "CHECK" else _columns(item)
    words = item.split("(")[0].split()
    named = [w for w in words[1:] if w.upper() not in ("KEY", "INDEX")]
    if not name and named:
        name = _unquote(named[0])
    suffix = {"UNIQUE": "unique", "INDEX": "index", "CHECK": "check"}[kind]
    return {
        "type": kind,
        "name": name or f"{table}_{'_'.join(cols) or 'value'}_{suffix}",
        "fields": cols,
        "referenced_table": None,
        "referenced_fields": None,
    }


_COLUMN = re.compile(r"([`\"\[]?[\w]+[`\"\]]?)\s+(\w+)\s*(\(\s*([^)]*)\))?(.*)", re.DOTALL)
_DEFAULT = re.compile(r"default\s+('(?:[^']|'')*'|\"[^\"]*\"|[\w.+-]+(?:\(\))?)", re.IGNORECASE)


def _add_column(table, item):
    match = _COLUMN.match(item)
    if not match:
        return
    name, sql_type, args, rest = _unquote(match.group(1)), match.group(2).lower(), match.group(4), match.group(5)
    upper = rest.upper()
    length = int(args) if args and args.strip().isdigit() else None
    field = {
        "name": name,
        "type": sql_type,
        "length": length,
        "nullable": "NOT NULL" not in upper and "PRIMARY KEY" not in upper,
        "default": _default(rest),
        "auto_increment": sql_type in ("serial", "bigserial")
        or "AUTO_INCREMENT" in upper
        or "AUTOINCREMENT" in upper,
    }
    table["fields"].append(field)
    if "PRIMARY KEY" in upper:
        table["primary_key"] = name
    if re.search(r"\bUNIQUE\b", upper):
        table["constraints"].append(_keyed_constraint(table["name"], None, f"UNIQUE ({name})"))
    if "REFERENCES" in upper:
        table["constraints"].append(_foreign_key(table["name"], None, f"({name}) {rest}"))


def _default(rest):
    match = _DEFAULT.search(rest)
    if not match:
        return None
    value = match.group(1)
    if value[:1] in "'\"":
        return value[1:-1].replace("''", "'")
    return None if value.upper() == "NULL" else value
