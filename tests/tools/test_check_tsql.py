#!/usr/bin/python3
"""The T-SQL check's own cases: what it refuses and what it lets pass.

Run by CTest; exits 1 on the first case that goes the wrong way.
"""

import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_tsql  # noqa: E402

JSON_INSERT = ("insert into bctranssub (BookCode,DocDate,MyDescription) select j.c0,j.c1,j.c2 "
               "from openjson(cast(? as nvarchar(max))) with (n int '$[0]', "
               "c0 nvarchar(max) '$[1]', c1 %s '$[2]', c2 nvarchar(max) '$[3]') as j order by j.n")
VALUES_INSERT = "insert into processstock (ItemCode,DocDate,ProcessFlag) values\n(?,?,1)"


def rows_value(index, text):
    return {"name": "rows $[%d]" % index, "type": "json text", "text": text}


class DateTexts(unittest.TestCase):
    def refused(self, sql, values=()):
        problem = check_tsql.check(sql, list(values))
        self.assertIsNotNone(problem, sql)
        self.assertIn("DATEFORMAT", problem)

    def passes(self, sql, values=()):
        self.assertIsNone(check_tsql.check(sql, list(values)), sql)

    def test_a_date_literal_read_by_dateformat_is_refused(self):
        for literal in ("2026-12-05", "2026-12-05 00:00:00", "05/12/2026", "2026/12/05 08:00"):
            with self.subTest(literal=literal):
                self.refused("select DocNo from BCAPINVOICE where DocDate >= '%s'" % literal)
        self.passes("select DocNo from BCAPINVOICE where DocDate >= '2026-12-05T00:00:00'")
        self.passes("select DocNo from BCAPINVOICE where DocDate >= '20261205'")

    def test_a_bound_date_text_is_refused_and_a_typed_date_passes(self):
        sql = "select DocNo from BCAPINVOICE where DocDate >= :from"
        self.refused(sql, [{"name": ":from", "type": "QString", "text": "2026-12-05"}])
        self.refused(sql, [{"name": ":from", "type": "QString", "text": "05/12/2026 00:00"}])
        self.passes(sql, [{"name": ":from", "type": "QString", "text": "2026-12-05T00:00:00"}])
        self.passes(sql, [{"name": ":from", "type": "QDate"}])

    def test_json_rows_are_judged_by_the_column_they_are_read_as_and_go_to(self):
        # Read as text into a datetime column: the server reads it by DATEFORMAT.
        self.refused(JSON_INSERT % "nvarchar(max)", [rows_value(2, "2026-12-05 00:00:00")])
        # Read as date or datetime2: ISO dates are read alike, other forms are not.
        self.passes(JSON_INSERT % "date", [rows_value(2, "2026-12-05")])
        self.passes(JSON_INSERT % "datetime2(0)", [rows_value(2, "2026-12-05T00:00:00.000")])
        self.refused(JSON_INSERT % "date", [rows_value(2, "05/12/2026")])
        # A date text in a text column is a text.
        self.passes(JSON_INSERT % "date", [rows_value(3, "05/12/2026")])

    def test_values_lists_are_judged_by_their_column(self):
        self.refused(VALUES_INSERT, [{"name": "values $[1]", "type": "QString",
                                      "text": "2026-12-05 00:00:00"}])
        self.passes(VALUES_INSERT, [{"name": "values $[0]", "type": "QString",
                                     "text": "2026-12-05"}])  # ItemCode is text

    def test_a_buddhist_era_lot_text_is_no_date_the_server_could_mean(self):
        self.passes("select DocNo from BCAPINVOICE where LotNumber = :lot",
                    [{"name": ":lot", "type": "QString", "text": "05/12/2569"}])

    def test_the_session_batch_parses_and_other_batches_do_not(self):
        self.passes("SET DATEFORMAT ymd; SET ANSI_NULLS, ANSI_WARNINGS, CONCAT_NULL_YIELDS_NULL "
                    "ON; SET XACT_ABORT OFF; SET LOCK_TIMEOUT 30000; SET QUOTED_IDENTIFIER OFF")
        self.assertIsNotNone(check_tsql.check("SET DATEFORMAT ymd; delete from BCAPINVOICE"))


class Savepoints(unittest.TestCase):
    def test_a_savepoint_and_its_rollback_pass_and_mysql_ones_do_not(self):
        for sql in ("SAVE TRANSACTION zm_step", "ROLLBACK TRANSACTION zm_step",
                    "select xact_state()"):
            self.assertIsNone(check_tsql.check(sql), sql)
        self.assertIsNotNone(check_tsql.check("SAVEPOINT zm_step"))
        self.assertIsNotNone(check_tsql.check("ROLLBACK TO SAVEPOINT zm_step"))
        self.assertIsNotNone(check_tsql.check("SAVE TRANSACTION zm_step; delete from bctrans"))


class Recordings(unittest.TestCase):
    def run_check(self, *names):
        paths = [os.path.join(HERE, "fixtures", n) for n in names]
        return subprocess.run([sys.executable, os.path.join(HERE, "check_tsql.py"), *paths],
                              capture_output=True, text=True)

    def test_a_recording_with_a_dateformat_dependent_value_fails_the_check(self):
        result = self.run_check("dateformat_dependent.json")
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("'2026-12-05 00:00:00' is read by DATEFORMAT", result.stdout)

    def test_a_recording_of_dates_as_dates_passes(self):
        result = self.run_check("dates_as_dates.json")
        self.assertEqual(result.returncode, 0, result.stdout)


class NoScrollableQuery(unittest.TestCase):
    """Every query of the program is made by forwardQuery (forward only)."""

    def test_no_query_is_built_but_by_forward_query(self):
        root = os.path.join(HERE, "..", "..", "src")
        # A query made on a connection: "QSqlQuery q(db);", "QSqlQuery(db)",
        # "std::make_unique<QSqlQuery>(db)" (a declaration names a type too).
        built = re.compile(r"\bQSqlQuery\s+\w+\s*\(\s*[\w.]+(\(\))?\s*\)\s*;|"
                           r"\bQSqlQuery\s*\(\s*[\w.]+(\(\))?\s*\)|"
                           r"make_unique<QSqlQuery>\(\s*[\w.]+\s*\)")
        found = []
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if built.search(line) and "forwardQuery" not in line:
                            found.append("%s:%d: %s" % (os.path.relpath(path, root), number,
                                                        line.strip()))
        allowed = {"data/Sql.cpp", "data/ResultWatch.cpp"}
        found = [f for f in found if f.split(":")[0] not in allowed]
        self.assertEqual(found, [], "queries not made by forwardQuery")


if __name__ == "__main__":
    unittest.main()
