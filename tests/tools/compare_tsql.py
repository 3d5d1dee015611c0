#!/usr/bin/python3
"""Compares two folders of recorded statements (build/tsql/*.json).

    compare_tsql.py BEFORE_DIR AFTER_DIR

Each file is one test program's list of distinct statements in the order they
first ran (objects {"sql": text, "values": [...]}, or plain texts in older
recordings: only the texts are compared). A change meant to leave the statements alone must leave every
file the same: the same programs, the same statements, in the same order (the
test databases' names, which carry the test process's id, are read alike). For
each file that differs this says which statements only one side has and, when
both hold the same statements, the first place where their order differs.
Exits 1 when anything differs.
"""

import json
import re
import sys
from pathlib import Path

# A test database's name carries its process: t1234_issue_test_issue_plant2_erp.
TEST_DATABASE_PROCESS = re.compile(r"\bt\d+_(?=\w*?_(plant|erp|report)\b)")


def load(path):
    with open(path, encoding="utf-8") as f:
        return [TEST_DATABASE_PROCESS.sub("t<pid>_", s if isinstance(s, str) else s["sql"])
                for s in json.load(f)]


def short(text, width=160):
    one_line = " ".join(text.split())
    return one_line if len(one_line) <= width else one_line[: width - 1] + "…"


def compare(before_dir, after_dir):
    before = {p.name: p for p in Path(before_dir).glob("*.json")}
    after = {p.name: p for p in Path(after_dir).glob("*.json")}
    differs = False
    for name in sorted(before.keys() | after.keys()):
        if name not in after or name not in before:
            print(f"{name}: only in {before_dir if name in before else after_dir}")
            differs = True
            continue
        old, new = load(before[name]), load(after[name])
        if old == new:
            print(f"{name}: same ({len(old)} statements)")
            continue
        differs = True
        old_set, new_set = set(old), set(new)
        gone = [s for s in old if s not in new_set]
        added = [s for s in new if s not in old_set]
        print(f"{name}: differs ({len(old)} before, {len(new)} after)")
        for s in gone:
            print(f"  only before: {short(s)}")
        for s in added:
            print(f"  only after:  {short(s)}")
        if not gone and not added:
            # Same statements, so the lists differ in order (or one repeats
            # a statement the other has once, past the other's end).
            i = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b),
                     min(len(old), len(new)))
            print(f"  same statements, order differs from #{i + 1}:")
            print(f"    before: {short(old[i]) if i < len(old) else '(end)'}")
            print(f"    after:  {short(new[i]) if i < len(new) else '(end)'}")
    return differs


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip())
        sys.exit(2)
    sys.exit(1 if compare(sys.argv[1], sys.argv[2]) else 0)
