#!/usr/bin/python3
"""Parses the SQL Server text of the statements the test programs recorded.

Each argument is the JSON file of one test program (a list of statements,
each {"sql": text, "values": [{"name", "type", "text"?}, ...]}, written by the
test main when ZM_TSQL_RECORD is set; a plain list of texts is read too).
Every distinct statement is parsed with sqlglot's T-SQL dialect; as that
parser also takes some MySQL forms, the MySQL-only pieces it lets through are
refused here by token. A missing file, an empty recording or a statement that
fails makes the check fail. Stored-procedure calls (EXEC) and savepoints (SAVE
TRANSACTION, ROLLBACK TRANSACTION to one), which this sqlglot version does not
parse, are checked against their one form; the one batch of
SET statements a connection starts with is parsed a statement at a time.

SQL Server reads a date text into datetime by the session's DATEFORMAT, which
follows the login's language: a date text in a form that depends on it, as a
literal in a statement or as a recorded value (a bound text, or a text of rows
sent as JSON), is refused. Only ISO 8601 with the T ("2026-12-05T00:00:00")
and the unseparated "20261205" are read alike under every setting. Texts of a
Buddhist-era year (the lot texts, "05/12/2569", stored as text) are no date
SQL Server could mean and pass.
"""

import functools
import glob
import json
import os
import re
import sys

try:
    import sqlglot
    from sqlglot import tokens
    from sqlglot.dialects.tsql import TSQL
except ImportError:
    print("tsql_check: python3-sqlglot is not installed (tools/zm deps installs it)")
    sys.exit(1)

# The test databases carry the process in their names: names such as
# t1234_issue_test_issue_plant2_erp read as the installation's names.
TEST_DATABASE = re.compile(r"\bt\d+_\w*?_(plant|erp|report)\b")

# MySQL forms sqlglot's T-SQL reader takes without complaint.
MYSQL_ONLY_WORDS = {"LIMIT", "TRUE", "FALSE", "REGEXP", "RLIKE"}
MYSQL_ONLY_FUNCTIONS = {
    "NOW", "IFNULL", "CONCAT_WS", "GROUP_CONCAT", "DATE_FORMAT", "CURDATE", "CURTIME",
    "LAST_INSERT_ID", "STR_TO_DATE", "SUBSTRING_INDEX", "IF", "LCASE", "UCASE", "LOCATE",
    "INSTR", "LENGTH", "DATE_ADD", "DATE_SUB", "TIMESTAMPDIFF", "UNIX_TIMESTAMP", "FOUND_ROWS",
    "GET_LOCK", "RELEASE_LOCK", "TRUNCATE", "MID", "RAND",
}

# A savepoint and the rollback to it, which this sqlglot version does not
# parse either, have one form each.
SAVEPOINT = re.compile(r"^\s*(save|rollback)\s+(transaction|tran)\s+[A-Za-z_]\w*\s*$",
                       re.IGNORECASE)

EXEC = re.compile(r"^\s*exec\s+[A-Za-z_][\w.]*(\s+@\w+\s*=\s*@\w+(\s*,\s*@\w+\s*=\s*@\w+)*)?\s*$",
                  re.IGNORECASE)


def named_to_tsql(sql):
    """:name placeholders become @name (outside quoted text and names)."""
    out = []
    i, n = 0, len(sql)
    while i < n:
        c = sql[i]
        if c in "'\"[`":
            close = "]" if c == "[" else c
            j = i + 1
            while j < n:
                if sql[j] == close:
                    if j + 1 < n and sql[j + 1] == close:
                        j += 2
                        continue
                    break
                j += 1
            out.append(sql[i:j + 1])
            i = j + 1
            continue
        if c == ":" and i + 1 < n and (sql[i + 1].isalpha() or sql[i + 1] == "_") and \
                (i == 0 or not (sql[i - 1].isalnum() or sql[i - 1] in "_:")):
            out.append("@")
            i += 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def mysql_pieces(sql):
    """The MySQL-only pieces among the statement's tokens."""
    found = []
    toks = TSQL.Tokenizer().tokenize(sql)
    for k, t in enumerate(toks):
        word = t.text.upper()
        following = toks[k + 1] if k + 1 < len(toks) else None
        if t.token_type == tokens.TokenType.STRING:
            continue
        if word in MYSQL_ONLY_WORDS:
            found.append(word)
        elif word == "FOR" and following is not None and following.text.upper() == "UPDATE":
            found.append("FOR UPDATE")
        elif word in MYSQL_ONLY_FUNCTIONS and following is not None and \
                following.token_type == tokens.TokenType.L_PAREN:
            found.append(word + "()")
    return found


# Rows sent as one JSON value: OPENJSON with a column list, which this sqlglot
# version does not parse. The list is checked here (every column a name, a
# type SQL Server has and an array path, every j.<name> the statement reads
# among them) and the rest of the statement parsed without it.
OPENJSON = re.compile(r"openjson\(cast\(\? as nvarchar\(max\)\)\) with \((?P<columns>[^()]*(?:\([^()]*\)[^()]*)*)\) as j\b",
                      re.IGNORECASE)
OPENJSON_COLUMN = re.compile(
    r"^(?P<name>[A-Za-z_]\w*) (?:nvarchar\(max\)|bigint|int|float|date|datetime2\([03]\)|time\([03]\)) "
    r"'\$\[\d+\]'$")


# A key list sent as one JSON array: its values read without a column list.
OPENJSON_KEYS = re.compile(r"\bin \(select value from openjson\(cast\((?:\?|@\w+) as nvarchar\(max\)\)\)\)",
                           re.IGNORECASE)


def without_openjson_columns(text):
    """(text with OPENJSON's column list taken out, problem or None)."""
    m = OPENJSON.search(text)
    if not m:
        if re.search(r"\bopenjson\b", OPENJSON_KEYS.sub("in (?)", text), re.IGNORECASE):
            return text, "OPENJSON not in the form rows or keys are sent in"
        return text, None
    names = set()
    for column in m.group("columns").split(", "):
        c = OPENJSON_COLUMN.match(column)
        if not c:
            return text, "OPENJSON column not understood: " + column
        names.add(c.group("name").lower())
    read = {n.lower() for n in re.findall(r"\bj\.(\w+)", text)}
    if not read <= names:
        return text, "OPENJSON columns read but not declared: " + ", ".join(sorted(read - names))
    return text[:m.start()] + "openjson(cast(? as nvarchar(max))) as j" + text[m.end():], None


# Day, month and year with separators, a time after a blank or none: what
# DATEFORMAT decides the reading of ("yyyy-mm-dd" included: datetime reads it
# by DATEFORMAT, only date and datetime2 do not).
DATE_TEXT = re.compile(
    r"^\s*(?P<a>\d{1,4})[-/.](?P<b>\d{1,2})[-/.](?P<c>\d{1,4})"
    r"(?P<time> \d{1,2}:\d{2}(:\d{2}(\.\d+)?)?)?\s*$")
# A quoted text in a statement.
QUOTED = re.compile(r"'((?:[^']|'')*)'")
# The session batch a connection starts with.
SESSION_SET = re.compile(r"^\s*SET\s+[A-Z_]+(\s*,\s*[A-Z_]+)*\s+(ON|OFF|ymd|-?\d+)\s*$",
                         re.IGNORECASE)


def dateformat_dependent(text):
    """True for a date text whose reading into datetime depends on DATEFORMAT."""
    m = DATE_TEXT.match(text)
    if not m:
        return False
    years = [int(g) for g in (m.group("a"), m.group("c")) if len(g) == 4]
    # A Buddhist-era year is a text for people, never a date for the server.
    return not any(y >= 2400 for y in years)


ISO_DATE = re.compile(r"^\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$")
SCHEMA_DIRS = ("db/erp", "db/plant")
SCHEMA_COLUMN = re.compile(r"^\s*`?(?P<name>[A-Za-z_]\w*)`?\s+(?P<type>[A-Za-z]+)", re.MULTILINE)
TEXT_TYPES = {"char", "varchar", "nchar", "nvarchar", "text", "tinytext", "mediumtext",
              "longtext"}


@functools.cache
def text_columns():
    """The columns of the plant and ERP stand-ins that hold text in every table."""
    root = os.environ.get("ZM_SOURCE_ROOT") or os.path.join(os.path.dirname(__file__), "..", "..")
    kinds = {}
    for folder in SCHEMA_DIRS:
        for path in sorted(glob.glob(os.path.join(root, folder, "*.sql"))):
            with open(path, encoding="utf-8") as f:
                for m in SCHEMA_COLUMN.finditer(f.read()):
                    kinds.setdefault(m.group("name").lower(), set()).add(
                        m.group("type").lower() in TEXT_TYPES)
    return {name for name, text in kinds.items() if text == {True}}


def is_text_column(name):
    return name is not None and name.lower() in text_columns()


def split_top(text):
    """text split at the commas outside parentheses and quotes."""
    parts, depth, quote, start = [], 0, False, 0
    for i, c in enumerate(text):
        if c == "'":
            quote = not quote
        elif not quote and c == "(":
            depth += 1
        elif not quote and c == ")":
            depth -= 1
        elif not quote and depth == 0 and c == ",":
            parts.append(text[start:i].strip())
            start = i + 1
    parts.append(text[start:].strip())
    return parts


INSERT = re.compile(r"^\s*insert\s+into\s+[\w.\[\]]+\s*\((?P<columns>[^)]*)\)\s*(?P<rest>.*)$",
                    re.IGNORECASE | re.DOTALL)


def target_column(sql, name):
    """The inserted column a recorded value goes to ("rows $[i]" of OPENJSON,
    "values $[i]" of a VALUES list), and for OPENJSON the type it is read as;
    (None, None) when not known."""
    m = INSERT.match(sql)
    place = re.match(r"^(rows|values) \$\[(\d+)\]$", name or "")
    if not m or not place:
        return None, None
    columns = [c.strip().strip("[]`") for c in m.group("columns").split(",")]
    rest = m.group("rest")
    index = int(place.group(2))
    if place.group(1) == "rows":
        declared = re.search(r"\b(c\d+) (\w+(?:\(\w+\))?) '\$\[%d\]'" % index, sql)
        if not declared:
            return None, None
        select = re.match(r"^\s*select\s+(?P<list>.*?)\s+from\s+openjson", rest,
                          re.IGNORECASE | re.DOTALL)
        if not select:
            return None, declared.group(2)
        expressions = split_top(select.group("list"))
        for position, e in enumerate(expressions):
            if e == "j." + declared.group(1) and position < len(columns):
                return columns[position], declared.group(2)
        return None, declared.group(2)
    row = re.match(r"^\s*values\s*\((?P<row>[^)]*)\)", rest, re.IGNORECASE)
    if not row:
        return None, None
    bound = [position for position, e in enumerate(split_top(row.group("row"))) if e == "?"]
    if index < len(bound) and bound[index] < len(columns):
        return columns[bound[index]], None
    return None, None


def date_problems(sql, values):
    """The DATEFORMAT-dependent date texts of a statement and its values: a
    text read into a date or datetime, or into a column not known to hold text."""
    problems = []
    for literal in QUOTED.findall(sql):
        if dateformat_dependent(literal.replace("''", "'")):
            problems.append("date literal '%s' is read by DATEFORMAT" % literal)
    seen = set()
    for v in values:
        text = v.get("text")
        if text is None or not dateformat_dependent(text):
            continue
        column, declared = target_column(sql, v.get("name"))
        if declared and declared.lower().startswith(("date", "datetime2")) and \
                ISO_DATE.match(text):
            continue  # date and datetime2 read ISO dates alike under every setting
        if (declared is None or declared.lower().startswith("nvarchar")) and \
                is_text_column(column):
            continue  # a text column: the text is stored as it is
        problem = "value %s (%s) '%s'%s is read by DATEFORMAT" % (
            v.get("name", "?"), v.get("type", "?"), text, " for " + column if column else "")
        if problem not in seen:
            seen.add(problem)
            problems.append(problem)
    return problems


def check_session(text):
    """None when text is the session batch of SET statements, else the problem."""
    parts = text.split(";")
    if len(parts) < 2 or not all(SESSION_SET.match(p) for p in parts):
        return "several statements in one text"
    for p in parts:
        try:
            if sqlglot.parse_one(p, read="tsql") is None:
                return "no statement: " + p
        except Exception as e:  # sqlglot's ParseError and TokenError
            return "%s: %s" % (type(e).__name__, str(e).splitlines()[0])
    return None


def check(sql, values=()):
    """None when the statement is T-SQL, else what is wrong with it."""
    dates = date_problems(sql, values)
    if dates:
        return "; ".join(dates)
    text = named_to_tsql(sql)
    if re.match(r"^\s*SET\b", text, re.IGNORECASE) and ";" in text:
        return check_session(text)
    text, problem = without_openjson_columns(text)
    if problem:
        return problem
    if re.match(r"^\s*exec\b", text, re.IGNORECASE):
        return None if EXEC.match(text) else "not an EXEC of named parameters"
    if re.match(r"^\s*(savepoint|release\s+savepoint|rollback\s+to)\b", text, re.IGNORECASE):
        return "MySQL only: SAVEPOINT"
    if re.match(r"^\s*save\b", text, re.IGNORECASE) or re.match(
            r"^\s*rollback\s+tran", text, re.IGNORECASE):
        return None if SAVEPOINT.match(text) else "not a savepoint of one name"
    if "`" in text:
        return "backtick-quoted name"
    try:
        parsed = sqlglot.parse(text, read="tsql")
    except Exception as e:  # sqlglot's ParseError and TokenError
        return "%s: %s" % (type(e).__name__, str(e).splitlines()[0])
    if not parsed or any(p is None for p in parsed):
        return "no statement"
    if len(parsed) != 1:
        return "%d statements in one text" % len(parsed)
    pieces = mysql_pieces(text)
    if pieces:
        return "MySQL only: " + ", ".join(sorted(set(pieces)))
    return None


def main(paths):
    if not paths:
        print("tsql_check: no recordings named")
        return 1
    statements = {}
    missing = []
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                texts = json.load(f)
        except (OSError, ValueError) as e:
            missing.append("%s (%s)" % (path, e))
            continue
        for entry in texts:
            sql, values = (entry, []) if isinstance(entry, str) else (entry["sql"],
                                                                       entry.get("values", []))
            key = TEST_DATABASE.sub(lambda m: "ZM_" + m.group(1), sql)
            seen = statements.setdefault(key, (path, []))
            seen[1].extend(values)
    if missing:
        print("tsql_check: recordings missing or unreadable:\n  " + "\n  ".join(missing))
        return 1
    if not statements:
        print("tsql_check: the recordings hold no statement")
        return 1
    failures = []
    for sql, (path, values) in statements.items():
        problem = check(sql, values)
        if problem:
            failures.append((path, sql, problem))
    print("tsql_check: %d distinct statements from %d programs parsed as T-SQL (sqlglot %s), "
          "%d failed" % (len(statements), len(paths), sqlglot.__version__, len(failures)))
    for path, sql, problem in failures:
        print("\n--- %s: %s\n%s" % (path.rsplit("/", 1)[-1], problem, sql))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
