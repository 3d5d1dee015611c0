#!/usr/bin/python3
"""Parses the SQL Server text of the statements the test programs recorded.

Each argument is the JSON file of one test program (a list of statement
texts, written by the test main when ZM_TSQL_RECORD is set). Every distinct
statement is parsed with sqlglot's T-SQL dialect; as that parser also takes
some MySQL forms, the MySQL-only pieces it lets through are refused here by
token. A missing file, an empty recording or a statement that fails makes the
check fail. Stored-procedure calls (EXEC), which this sqlglot version does not
parse, are checked against their one form.
"""

import json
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


def check(sql):
    """None when the statement is T-SQL, else what is wrong with it."""
    text = named_to_tsql(sql)
    text, problem = without_openjson_columns(text)
    if problem:
        return problem
    if re.match(r"^\s*exec\b", text, re.IGNORECASE):
        return None if EXEC.match(text) else "not an EXEC of named parameters"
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
        for sql in texts:
            statements.setdefault(TEST_DATABASE.sub(lambda m: "ZM_" + m.group(1), sql), path)
    if missing:
        print("tsql_check: recordings missing or unreadable:\n  " + "\n  ".join(missing))
        return 1
    if not statements:
        print("tsql_check: the recordings hold no statement")
        return 1
    failures = []
    for sql, path in statements.items():
        problem = check(sql)
        if problem:
            failures.append((path, sql, problem))
    print("tsql_check: %d distinct statements from %d programs parsed as T-SQL (sqlglot %s), "
          "%d failed" % (len(statements), len(paths), sqlglot.__version__, len(failures)))
    for path, sql, problem in failures:
        print("\n--- %s: %s\n%s" % (path.rsplit("/", 1)[-1], problem, sql))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
