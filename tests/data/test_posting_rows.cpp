// The posting pieces every ERP save is made of: chunked multi-row inserts,
// docket marks re-read under a lock, and a remaining quantity reduced from
// what the database holds.
#include "support/DataModuleFixture.h"

#include "data/JsonKeys.h"
#include "data/JsonRows.h"
#include "data/Posting.h"
#include "data/PostingRows.h"
#include "data/Sql.h"
#include "data/StatementRecorder.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <optional>

using namespace zmtest;
namespace posting = zm::posting;

namespace {

// Fixture for tests that measure the posting helpers by what the server reports, not by what the
// helpers claim. Statements under test run on the module's plant and ERP connections, while most
// checks read through dbs(), which is a different session, so what it sees has been committed.
// Tests that need a table of their own drop and create it themselves, since an earlier run may
// have left one behind.
class PostingRows : public DataModuleTest {
protected:
    // The connections must be up before a test takes a handle from the module. The deletes give a
    // test empty tables to start from, so row counts and group_concat texts can be compared with
    // fixed values.
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        dbs().exec(Db::Erp, "delete from processstock");
        dbs().exec(Db::Erp, "delete from BCPurchaseOrderSub");
        dbs().exec(Db::Plant, "delete from BatchRecords");
    }

    // Gives the module's own connection rather than the one behind dbs(). The session counters
    // below belong to one session, so they must be asked on the connection that ran the
    // statements.
    QSqlDatabase erp() { return module->erpConnection.database(); }
    QSqlDatabase plant() { return module->plantConnection.database(); }

    // The stock-process rows the tests insert: three bound values a row, the
    // rest written by the statement itself.
    static QList<posting::InsertColumn> processStockColumns() {
        // A bare name is a column bound in each row; a pair is a column with its SQL expression,
        // written into the statement and taking no parameter. Rows passed to addRow hold just the
        // bound values in this order: ItemCode, DocDate, ProcessFlag. Three parameters a row is
        // also what the limits below rest on: 699 rows make 2097 parameters, 700 make 2100.
        return {"ItemCode",           "DocDate",
                "ProcessFlag",        {"CreateDateTime", "CURRENT_TIMESTAMP"},
                {"FlowStatus", "1"},  {"processtype", "0"},
                {"processcase", "0"}, {"StockRetroact", "0"}};
    }

    // The server's own count of statements of some kinds on a connection
    // ("Com_insert", "Com_insert_select", "Com_select", ...).
    static int sessionCount(QSqlDatabase db, const QStringList& counters) {
        // The counters grow for the life of the session, so callers read them before and after and
        // compare the difference. Reading them does not disturb them: SHOW STATUS is counted under
        // a counter of its own, not under Com_select.
        int n = 0;
        for (const QString& c : counters) {
            QSqlQuery q = zm::runSql(db, "show session status like '" + c + "'");
            EXPECT_TRUE(q.next()) << c.toStdString();
            n += q.value(1).toInt();
        }
        return n;
    }
    // The insert statements: with VALUES lists or from the rows of a JSON value.
    static int insertsSent(QSqlDatabase db) {
        // The server counts an insert from json_table as Com_insert_select and one with a VALUES
        // list as Com_insert. Adding the two lets a test expect the same number whichever form was
        // sent.
        return sessionCount(db, {"Com_insert", "Com_insert_select"});
    }
};

// Inserters made while it lives send VALUES lists, as on a server that reads
// no JSON rows.
struct ValuesListsOnly {
    // The switch is static and shared by later tests, so it is tied to a scope: a failed ASSERT
    // that leaves the test early still turns JSON back on. The destructor sets it to true rather
    // than to an earlier value, so two of these must not be nested.
    ValuesListsOnly() { posting::RowInserter::setJsonRowsAllowed(false); }
    ~ValuesListsOnly() { posting::RowInserter::setJsonRowsAllowed(true); }
};

} // namespace

TEST_F(PostingRows, RepeatedRowsTravelInOneStatementWithEveryValueBound) {
    // As one JSON value (MariaDB 10.6 and MySQL 8 read them) and as a VALUES
    // list, the form a server without JSON tables gets.
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON rows" : "VALUES list");
        dbs().exec(Db::Erp, "delete from processstock");
        posting::RowInserter::setJsonRowsAllowed(json);
        // Taken inside the loop and before the inserter exists, so the difference after flush
        // covers this round's insert alone; the delete above counts under another counter.
        const int before = insertsSent(erp());
        posting::RowInserter insert(erp(), "processstock", processStockColumns());
        // An inserter reads the switch when it is constructed. Turning it back on at once leaves
        // this inserter in its chosen form, as the next check shows, and keeps the setting from
        // leaking if an assertion ends the test.
        posting::RowInserter::setJsonRowsAllowed(true);
        EXPECT_EQ(insert.sendsJsonRows(), json);
        EXPECT_EQ(insert.boundColumnCount(), 3);
        // Row 7 carries a quote and a drop statement as its item code. It must arrive as plain
        // text, which the checks below confirm by reading it back and by finding bcitem still
        // there.
        for (int i = 0; i < 120; ++i)
            insert.addRow({i == 7 ? QString("x');drop table bcitem;#") : QString("I%1").arg(i),
                           "2026-12-20 00:00:00", i});
        // 120 rows fit in one statement in either form, so addRow merely collects them and nothing
        // reaches the server before flush.
        EXPECT_EQ(insert.statementsSent(), 0);
        insert.flush();
        EXPECT_EQ(insert.statementsSent(), 1);
        EXPECT_EQ(insert.rowsSent(), 120);
        EXPECT_EQ(insertsSent(erp()) - before, 1);
        EXPECT_TRUE(insert.lastStatement().startsWith(
            QString("insert into processstock (ItemCode,DocDate,ProcessFlag,CreateDateTime,"
                    "FlowStatus,processtype,processcase,StockRetroact) ") +
            (json ? "select j.c0,j.c1,j.c2,CURRENT_TIMESTAMP,1,0,0,0 from json_table(?"
                  : "values")))
            << insert.lastStatement().left(200).toStdString();
        // JSON rows travel as one bound text whatever their number. The VALUES list binds 120 rows
        // of 3 values, 360 in all; the expression columns add none.
        EXPECT_EQ(zm::placeholderCount(insert.lastStatement()), json ? 1 : 360);
        EXPECT_EQ(dbs().scalar(Db::Erp, "select count(*) from processstock").toInt(), 120);
        EXPECT_EQ(dbs().scalar(Db::Erp, "select ItemCode from processstock where ProcessFlag = 7"),
                  "x');drop table bcitem;#");
        EXPECT_EQ(dbs()
                      .scalar(Db::Erp, "select count(*) from processstock where ProcessFlag = 119 "
                                       "and ItemCode = 'I119' and CreateDateTime is not null")
                      .toInt(),
                  1);
        // A valid count means the table still exists, so the text in row 7 was not run as SQL.
        EXPECT_TRUE(dbs().scalar(Db::Erp, "select count(*) from bcitem").isValid());
    }
}

// Every kind of value a save writes is stored the same from JSON rows as from
// VALUES lists: texts of every sort (quotes, backslashes, line breaks, Thai,
// characters outside the BMP), a null text as an empty one, NULL, whole
// numbers, yes/no, decimals as text, numbers, dates, times with and without
// milliseconds, and a column whose values differ in type.
TEST_F(PostingRows, JsonRowsStoreEveryValueAsTheValuesListsDo) {
    // The program's connections talk utf8mb4 (the driver asks for it).
    for (zm::Connection* c :
         {&module->plantConnection, &module->erpConnection, &module->reportConnection}) {
        // The first row below holds a character of four bytes in UTF-8. A connection with a
        // three-byte character set would damage it in both forms alike, and comparing the two
        // would not show that.
        QSqlQuery charset = zm::runSql(*c, "select @@character_set_connection");
        ASSERT_TRUE(charset.next());
        EXPECT_EQ(charset.value(0).toString(), "utf8mb4");
    }

    dbs().exec(Db::Plant, "drop table if exists json_values");
    dbs().exec(Db::Plant,
               "create table json_values (id int auto_increment primary key, form varchar(6), "
               "t varchar(60), e varchar(10) not null, n int, b tinyint, d decimal(18,4), "
               "r double, dt date, ts datetime(3), tm time, mixed varchar(30), stamp datetime)");
    const QList<posting::InsertColumn> columns = {
        "form", "t",  "e",  "n",  "b",     "d",
        "r",    "dt", "ts", "tm", "mixed", {"stamp", "CURRENT_TIMESTAMP"}};
    // A null QString and an invalid QVariant are different values here: the first must be stored
    // as an empty text, the second as NULL. Column e is declared not null, so the first row fails
    // outright if its null QString is sent as NULL. The last column gets 5, then x, then NULL, so
    // its type cannot be taken from one row.
    const QList<QVariantList> rows = {
        {QString::fromUtf8("ทดสอบ \"q\" \\ back\nline\t\x01 \xF0\x9F\x98\x80 'x'"), QString(), 42,
         true, "123.4567", 0.1, QDate(2026, 12, 21),
         QDateTime(QDate(2026, 12, 21), QTime(10, 11, 12, 345)), QTime(7, 8, 9), 5},
        {QVariant(), QString(""), QVariant(), false, "-0.0001", QVariant(), QVariant(),
         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QVariant(), "x"},
        {QString(""), QString("e"), -7, QVariant(), QVariant(), -2.5e-7, QDate(1999, 2, 28),
         QVariant(), QTime(23, 59, 59), QVariant()},
    };
    for (const bool json : {true, false}) {
        posting::RowInserter::setJsonRowsAllowed(json);
        posting::RowInserter insert(plant(), "json_values", columns);
        posting::RowInserter::setJsonRowsAllowed(true);
        ASSERT_EQ(insert.sendsJsonRows(), json);
        // The path's name goes in front as the value of form, so both sets live in one table and
        // can be read back apart.
        for (const QVariantList& r : rows)
            insert.addRow(QVariantList{json ? "json" : "values"} + r);
        insert.flush();
        EXPECT_EQ(insert.statementsSent(), 1);
    }
    // concat_ws skips NULL arguments, which would shift the later fields and hide a difference.
    // Each column that may be NULL is therefore turned into the word NULL first. The stamp differs
    // from one insert to the next, so the query shows just whether it was set.
    const QString shown =
        "select concat_ws('|', ifnull(t, 'NULL'), e, ifnull(n, 'NULL'), ifnull(b, 'NULL'), "
        "ifnull(d, 'NULL'), ifnull(r, 'NULL'), ifnull(dt, 'NULL'), ifnull(ts, 'NULL'), "
        "ifnull(tm, 'NULL'), ifnull(mixed, 'NULL'), stamp is not null) from json_values "
        "where form = :form order by id";
    auto stored = [&](const char* form) {
        QStringList out;
        QSqlQuery q = zm::runSql(plant(), shown, {{":form", form}});
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const QStringList fromJson = stored("json");
    // Must stop the test on a mismatch, because the checks below index the list directly.
    ASSERT_EQ(fromJson.size(), 3);
    EXPECT_EQ(fromJson, stored("values"));
    // Comparing the two forms alone would pass if both were wrong in the same way, so the stored
    // values are also spelled out. The two bars after the text enclose column e, where the null
    // QString became an empty text.
    EXPECT_EQ(fromJson[0],
              QString::fromUtf8("ทดสอบ \"q\" \\ back\nline\t\x01 \xF0\x9F\x98\x80 'x'|"
                                "|42|1|123.4567|0.1|2026-12-21|2026-12-21 10:11:12.345|"
                                "07:08:09|5|1"));
    // The time was given without milliseconds and comes back with .000 because ts is datetime(3).
    EXPECT_EQ(fromJson[1], "NULL||NULL|0|-0.0001|NULL|NULL|2026-01-02 03:04:05.000|NULL|x|1");
    EXPECT_EQ(fromJson[2], "|e|-7|NULL|NULL|-0.00000025|1999-02-28|NULL|23:59:59|NULL|1");
}

// A column of days and of days with times is read as date and time on both
// servers, never as text (which SQL Server reads into datetime by the
// session's DATEFORMAT), and stores what the VALUES lists store.
TEST_F(PostingRows, DaysAmongDatesAndTimesAreReadAsDatesAndTimes) {
    dbs().exec(Db::Plant, "drop table if exists json_days");
    dbs().exec(Db::Plant, "create table json_days (id int auto_increment primary key, "
                          "form varchar(6), at datetime)");
    // A day, a day with a time, and a null that still carries the QDateTime type. The null must
    // not push the column back to text.
    const QList<QVariantList> rows = {{QDate(2026, 12, 5)},
                                      {QDateTime(QDate(2026, 12, 25), QTime(8, 30, 0))},
                                      {QVariant(QMetaType::fromType<QDateTime>())}};
    QList<QVariantList> withForm;
    for (const QVariantList& r : rows)
        withForm << QVariantList{"json"} + r;
    // Builds the statement without sending it, so the SQL Server text can be checked while the
    // tests run on MySQL or MariaDB. The form value is put in front by hand here because this call
    // takes complete rows.
    const auto insert = posting::jsonRowsInsert("json_days", {"form", "at"}, {"", ""}, withForm);
    ASSERT_TRUE(insert.has_value());
    EXPECT_TRUE(insert->sqlServerText.contains("c1 datetime2(0) '$[2]'"))
        << insert->sqlServerText.toStdString();
    // The lone day is written as midnight in the same form as its neighbour with a time, so one
    // declared type reads the whole column.
    EXPECT_TRUE(insert->json.contains("\"2026-12-05T00:00:00.000\"")) << insert->json.toStdString();
    for (const bool json : {true, false}) {
        posting::RowInserter::setJsonRowsAllowed(json);
        posting::RowInserter inserter(plant(), "json_days", QStringList{"form", "at"});
        posting::RowInserter::setJsonRowsAllowed(true);
        for (const QVariantList& r : rows)
            inserter.addRow(QVariantList{json ? "json" : "values"} + r);
        inserter.flush();
    }
    const auto stored = [](const char* form) {
        QStringList out;
        for (const QVariantList& r : dbs().rows(
                 Db::Plant, "select ifnull(at, 'NULL') from json_days where form = ? order by id",
                 {form}))
            out << r.value(0).toString();
        return out;
    };
    // Checked against fixed texts first and then against the other form, so an error common to
    // both cannot pass.
    EXPECT_EQ(stored("json"), (QStringList{"2026-12-05 00:00:00", "2026-12-25 08:30:00", "NULL"}));
    EXPECT_EQ(stored("json"), stored("values"));
}

// A statement's JSON text stays within what a server takes in one packet:
// rows beyond it go in the next statement, in their order. A row of a value
// JSON cannot carry (bytes) goes as a VALUES list, as does a last row alone.
TEST_F(PostingRows, JsonRowsAreSplitBySizeAndFallBackToValuesLists) {
    dbs().exec(Db::Plant, "drop table if exists json_big");
    dbs().exec(Db::Plant, "create table json_big (id int auto_increment primary key, k int, "
                          "body longtext, raw blob)");
    // The character takes 3 bytes in UTF-8, so a body is 1,075,200 characters or 3,225,600 bytes.
    // Four make about 12.9 million bytes and five about 16.1 million; the size at which a
    // statement is closed lies between these, which the split into 4 and 1 relies on.
    const QString body(1050 * 1024, QChar(0x0E01)); // about 3.2 MB of Thai each
    posting::RowInserter insert(plant(), "json_big", QStringList{"k", "body"});
    ASSERT_TRUE(insert.sendsJsonRows());
    QList<int> rowsOf;
    int sent = 0;
    // progress receives the running total of rows sent, so the rows of one statement are the total
    // less the previous one: 4, then 5 - 4 = 1. It is set before the first addRow, since adding a
    // row can already send the ones collected before it.
    insert.progress = [&](int rows) {
        rowsOf << rows - sent;
        sent = rows;
    };
    for (int k = 0; k < 5; ++k)
        insert.addRow({k, body});
    insert.flush();
    EXPECT_EQ(rowsOf, (QList<int>{4, 1}));
    // The fifth row is left alone in its statement, and a lone row is sent as a VALUES list even
    // where JSON is allowed.
    EXPECT_TRUE(insert.lastStatement().contains(" values"));
    EXPECT_EQ(dbs()
                  .scalar(Db::Plant, "select group_concat(k order by id) from json_big "
                                     "where char_length(body) = 1075200")
                  .toString(),
              "0,1,2,3,4");

    // The length is given explicitly because the bytes begin with a zero, where a C string would
    // end. The hex text below shows that the zero and the byte above 127 both survive.
    posting::RowInserter bytes(plant(), "json_big", QStringList{"k", "raw"});
    bytes.addRow({10, QByteArray("\x00\x01\xff", 3)});
    bytes.addRow({11, QByteArray("ab")});
    bytes.flush();
    EXPECT_EQ(bytes.statementsSent(), 1);
    EXPECT_TRUE(bytes.lastStatement().contains(" values"));
    EXPECT_EQ(dbs().scalar(Db::Plant, "select hex(raw) from json_big where k = 10").toString(),
              "0001FF");
}

// An inserter tells before it sends whether rows go in one statement (a save
// then needs no savepoint to undo them): what it tells is what it then does.
TEST_F(PostingRows, WhetherRowsGoInOneStatementIsToldBeforeAnythingIsSent) {
    dbs().exec(Db::Plant, "drop table if exists json_big");
    dbs().exec(Db::Plant, "create table json_big (id int auto_increment primary key, k int, "
                          "body longtext, raw blob)");
    const auto stock = [](int n) {
        QList<QVariantList> rows;
        for (int i = 0; i < n; ++i)
            rows.append({QString("I%1").arg(i), "2026-12-20 00:00:00", i});
        return rows;
    };
    const auto big = [](int n, const QVariant& value) {
        QList<QVariantList> rows;
        for (int i = 0; i < n; ++i)
            rows.append({i, value});
        return rows;
    };
    const QString body(1050 * 1024, QChar(0x0E01)); // about 3.2 MB of JSON text each
    // The cases sit on both sides of three limits. Size: four bodies fit in one JSON statement,
    // five do not. Rows: a VALUES list takes 1,000, which is what stops the two-column byte rows,
    // as 1,000 of them bind just 2,000 values. Parameters: with three bound columns 699 rows bind
    // 2,097 and fit, while 700 would bind 2,100, over the limit of 2,098.
    struct Case {
        const char* what;
        bool json;
        const char* table;
        QStringList columns; // empty: the stock-process columns
        QList<QVariantList> rows;
        bool one;
    } cases[] = {
        {"one row", true, "processstock", {}, stock(1), true},
        {"many rows as JSON", true, "processstock", {}, stock(700), true},
        {"JSON rows filling one statement with the last",
         true,
         "json_big",
         {"k", "body"},
         big(4, body),
         true},
        {"JSON rows over the size of one statement",
         true,
         "json_big",
         {"k", "body"},
         big(5, body),
         false},
        {"bytes go as a VALUES list, within one",
         true,
         "json_big",
         {"k", "raw"},
         big(1000, QByteArray("ab")),
         true},
        {"bytes in more rows than one VALUES list takes",
         true,
         "json_big",
         {"k", "raw"},
         big(1001, QByteArray("ab")),
         false},
        {"a full VALUES list", false, "processstock", {}, stock(699), true},
        {"a row more than a VALUES list takes", false, "processstock", {}, stock(700), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posting::RowInserter::setJsonRowsAllowed(c.json);
        QSqlDatabase db = QString(c.table) == "json_big" ? plant() : erp();
        // The two kinds of column list need different constructor calls, and both must run while
        // the JSON switch holds this case's value. The optional lets either branch build the
        // inserter in place.
        std::optional<posting::RowInserter> made;
        if (c.columns.isEmpty())
            made.emplace(db, c.table, processStockColumns());
        else
            made.emplace(db, c.table, c.columns);
        posting::RowInserter& insert = *made;
        posting::RowInserter::setJsonRowsAllowed(true);
        // Asked before a row is added, as a save does when it decides whether it needs a
        // savepoint. The same rows are then really sent, and the answer must match in both
        // directions: a false yes would leave rows that cannot be undone, a false no would cost a
        // needless savepoint.
        const bool told = insert.sendsOneStatement(c.rows);
        EXPECT_EQ(told, c.one);
        for (const QVariantList& row : c.rows)
            insert.addRow(row);
        insert.flush();
        EXPECT_EQ(insert.statementsSent() == 1, told) << insert.statementsSent() << " statements";
        EXPECT_EQ(insert.rowsSent(), c.rows.size());
    }
    dbs().exec(Db::Plant, "drop table json_big");
}

// A value no column holds as it is fails the save with a text naming the
// column and the table, from JSON rows and from VALUES lists alike; nothing
// of the save is stored, not even rows sent before it. The values at the
// edges of what the columns hold are stored exactly.
TEST_F(PostingRows, ValuesAColumnCannotHoldFailTheSaveByNameOnBothPaths) {
    dbs().exec(Db::Plant, "drop table if exists unfit_values");
    dbs().exec(Db::Plant, "create table unfit_values (id int auto_increment primary key, "
                          "k int, r double, n bigint, dt date, ts datetime, tm time)");
    // A row from before the saves, so the later comparison shows that a failed save leaves
    // existing data as it was, and is not just comparing one empty table with another.
    dbs().exec(Db::Plant, "insert into unfit_values (k, r, n) values (-1, 1.5, 2)");
    const QStringList columns{"k", "r", "n", "dt", "ts", "tm"};
    const QVariantList good{
        0, 0.25, 7, QDate(2026, 12, 1), QDateTime(QDate(2026, 12, 1), QTime(8, 0)), QTime(8, 0)};
    struct Case {
        int column; // in columns
        QVariant value;
        const char* why;
    };
    // The values pass through Qt without complaint and would fail or change on the way into the
    // column. 9223372036854775808 is one more than the largest signed 64-bit number. The year
    // cases are valid QDates outside 1000 to 9999, whereas February 30 and hour 25 give invalid
    // objects. Such an invalid date inside a QVariant is an error, unlike a null QVariant of type
    // QDate, which the edge rows further down store as NULL.
    const QList<Case> cases{
        {1, std::numeric_limits<double>::quiet_NaN(), "ไม่ใช่ตัวเลข (NaN)"},
        {1, std::numeric_limits<double>::infinity(), "เป็นค่าอนันต์"},
        {1, -std::numeric_limits<double>::infinity(), "เป็นค่าอนันต์"},
        {2, QVariant(quint64(9223372036854775808ULL)),
         "เกินช่วงของจำนวนเต็ม 64 บิต (9223372036854775808)"},
        {2, QVariant(std::numeric_limits<quint64>::max()),
         "เกินช่วงของจำนวนเต็ม 64 บิต (18446744073709551615)"},
        {3, QVariant(QDate(2026, 2, 30)), "เป็นวันที่ที่ไม่ถูกต้อง"},
        {3, QVariant(QDate()), "เป็นวันที่ที่ไม่ถูกต้อง"},
        {3, QDate(999, 12, 31), "มีปี 999 ซึ่งเก็บไม่ได้ (ต้องอยู่ระหว่าง 1000 ถึง 9999)"},
        {3, QDate(10000, 1, 1), "มีปี 10000 ซึ่งเก็บไม่ได้ (ต้องอยู่ระหว่าง 1000 ถึง 9999)"},
        {4, QVariant(QDateTime()), "เป็นวันเวลาที่ไม่ถูกต้อง"},
        {4, QDateTime(QDate(1, 1, 1), QTime(0, 0)), "มีปี 1 ซึ่งเก็บไม่ได้ (ต้องอยู่ระหว่าง 1000 ถึง 9999)"},
        {5, QVariant(QTime(25, 0)), "เป็นเวลาที่ไม่ถูกต้อง"},
    };
    const QString table =
        "select concat_ws('|', k, ifnull(r, 'NULL'), ifnull(n, 'NULL'), ifnull(dt, 'NULL'), "
        "ifnull(ts, 'NULL'), "
        "ifnull(tm, 'NULL')) from unfit_values order by id";
    auto stored = [&] {
        QStringList out;
        for (const QVariantList& row : dbs().rows(Db::Plant, table))
            out << row.value(0).toString();
        return out;
    };
    const QStringList before = stored();
    for (const bool json : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(json ? "JSON rows: " : "VALUES lists: ") + c.why);
            QString failure;
            try {
                zm::Posting posting(module->plantConnection);
                // The step puts its own text in front of the inserter's message when it throws the
                // PostingError, which is why the expected failure begins with it. After the throw
                // commit is not reached, so leaving the try block rolls the posting back.
                posting.step("บันทึกไม่ได้: ", [&] {
                    posting::RowInserter::setJsonRowsAllowed(json);
                    posting::RowInserter insert(posting.workingDatabase(), "unfit_values", columns);
                    posting::RowInserter::setJsonRowsAllowed(true);
                    // An ASSERT inside the lambda leaves just the lambda. The posting would go on
                    // to commit, and the empty failure text would then be reported below.
                    ASSERT_EQ(insert.sendsJsonRows(), json);
                    // Rows already sent are taken back with the save.
                    insert.addRow(good);
                    // Two rows, because a lone one would go as a VALUES list and leave the JSON
                    // form untried. For the same reason the bad row below is added together with a
                    // good one.
                    insert.addRow(good);
                    insert.flush();
                    ASSERT_EQ(insert.rowsSent(), 2);
                    QVariantList bad = good;
                    bad[c.column] = c.value;
                    insert.addRow(good);
                    insert.addRow(bad);
                    insert.flush();
                });
                posting.commit();
            } catch (const zm::PostingError& e) {
                failure = e.message();
            }
            // The message must name column, table and reason in the same words for both forms, so
            // a user reads the same text whichever form the server gets.
            EXPECT_EQ(failure, "บันทึกไม่ได้: ค่าในคอลัมน์ " + columns[c.column] +
                                   " ของตาราง unfit_values " + QString::fromUtf8(c.why) +
                                   " จึงไม่ได้บันทึก");
            // Covers the two good rows that had already been sent, as well as the good row that
            // shared a batch with the bad one.
            EXPECT_EQ(stored(), before);
        }
    }

    // What the columns hold at their edges goes in as it is, both ways.
    for (const bool json : {true, false}) {
        posting::RowInserter::setJsonRowsAllowed(json);
        posting::RowInserter insert(plant(), "unfit_values", columns);
        posting::RowInserter::setJsonRowsAllowed(true);
        // k is 1 for JSON rows and 2 for VALUES lists, so the results can be told apart. The
        // number is the largest signed 64-bit value held in an unsigned type: the value decides
        // whether it fits, not its type.
        insert.addRow({json ? 1 : 2, -1.5e300, QVariant(quint64(9223372036854775807ULL)),
                       QDate(1000, 1, 1), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
                       QTime(0, 0)});
        // A null of a date type is stored as NULL, unlike the invalid dates refused above.
        insert.addRow({json ? 1 : 2, QVariant(), QVariant(), QVariant(QMetaType(QMetaType::QDate)),
                       QVariant(QMetaType(QMetaType::QDateTime)), QVariant()});
        insert.flush();
    }
    const QString edges = "|-1.5e300|9223372036854775807|1000-01-01|9999-12-31 23:59:59|00:00:00";
    const QStringList after{"1" + edges, "1|NULL|NULL|NULL|NULL|NULL", "2" + edges,
                            "2|NULL|NULL|NULL|NULL|NULL"};
    EXPECT_EQ(stored(), before + after);
}

// The vendor counts as well as the number: MySQL reads JSON rows from 8.0.4 and MariaDB from 10.6,
// so 10.5.23-MariaDB is refused although 10 is more than 8. Some MariaDB servers put 5.5.5- in
// front of their real version, and that prefix must be skipped. A version that cannot be read
// counts as no, which leads to VALUES lists.
TEST_F(PostingRows, ServersThatReadJsonRowsAreToldByWhatTheySayOfThemselves) {
    struct Case {
        const char* version;
        bool reads;
    } versions[] = {
        {"8.0.36", true},
        {"8.0.4", true},
        {"8.0.3-rc", false},
        {"5.7.44-log", false},
        {"10.11.19-MariaDB-0+deb12u1", true},
        {"10.6.0-MariaDB", true},
        {"10.5.23-MariaDB", false},
        {"5.5.5-10.6.12-MariaDB-log", true},
        {"11.4.2-MariaDB", true},
        {"", false},
        {"unknown", false},
    };
    for (const Case& c : versions)
        EXPECT_EQ(posting::mysqlReadsJsonRows(c.version), c.reads) << c.version;
    // These numbers are database compatibility levels. OPENJSON needs level 130, whatever the
    // version of the server itself.
    EXPECT_FALSE(posting::sqlServerReadsJsonRows(120));
    EXPECT_TRUE(posting::sqlServerReadsJsonRows(130));
    EXPECT_TRUE(posting::sqlServerReadsJsonRows(160));
    // The other tests assert that inserters use JSON rows, so they depend on the test server being
    // one that reads them.
    EXPECT_TRUE(posting::serverReadsJsonRows(plant()));
}

TEST_F(PostingRows, OneRowPerStatementWritesTheSameRowsWithAStatementEach) {
    // The benchmarks' baseline: the same rows as the multi-row inserts, one
    // statement each, as the server counts them.
    auto write = [&](bool perRow, const QString& prefix) {
        // Like the JSON switch, this one is read when the inserter is constructed, so it can be
        // turned off again before the rows are added.
        posting::RowInserter::setOneRowPerStatement(perRow);
        const int before = insertsSent(erp());
        posting::RowInserter insert(erp(), "processstock", processStockColumns());
        posting::RowInserter::setOneRowPerStatement(false);
        for (int i = 0; i < 60; ++i)
            insert.addRow({prefix + QString::number(i), "2026-12-20 00:00:00", i});
        insert.flush();
        EXPECT_EQ(insert.rowsSent(), 60);
        // Returns the inserter's own count beside the server's, so a wrong count on either side
        // shows up.
        return std::pair{insert.statementsSent(), insertsSent(erp()) - before};
    };
    EXPECT_EQ(write(false, "M"), (std::pair{1, 1}));
    EXPECT_EQ(write(true, "R"), (std::pair{60, 60}));
    EXPECT_FALSE(posting::RowInserter::oneRowPerStatement());
    // substr drops the first letter of the item code, M or R, which is the one intended difference
    // between the two sets. The rest must then be equal as text.
    const QString rows =
        "select group_concat(concat(substr(ItemCode, 2), '/', ProcessFlag, '/', "
        "DocDate) order by ProcessFlag) from processstock where ItemCode like :pattern";
    const auto written = [&](const char* pattern) {
        zm::SqlRows found;
        QSqlQuery q = zm::runSql(erp(), rows, {{":pattern", pattern}});
        zm::readRows(q, found);
        return found.isEmpty() ? QString() : found.rows.first().value(0).toString();
    };
    const QString m = written("M%");
    // With no matching rows the result is empty for both prefixes and the comparison below would
    // pass without proving anything.
    EXPECT_FALSE(m.isEmpty());
    EXPECT_EQ(m, written("R%"));
}

// The rows of each statement as the server saw them (the table's count after
// each one), for tables from one to 40 bound columns: as many rows as SQL
// Server's parameter limit and its 1,000 rows a VALUES list allow, or the
// caller's cap; no statement binds more values than the limit.
TEST_F(PostingRows, EachStatementCarriesAsManyRowsAsTheParameterLimitHolds) {
    // With JSON allowed the rows would travel as one parameter and the parameter limit would not
    // come into play.
    const ValuesListsOnly valuesLists;
    QStringList columns;
    for (int c = 1; c <= 40; ++c)
        columns << QString("c%1 varchar(12)").arg(c);
    dbs().exec(Db::Plant, "drop table if exists inserter_rows");
    dbs().exec(Db::Plant, "create table inserter_rows (id int auto_increment primary key, " +
                              columns.join(", ") + ", stamp datetime)");
    // The expected rows per statement are the smallest of the 1,000-row limit, the caller's cap
    // and 2,098 divided by the bound columns, rounded down. Two columns would allow 1,049, so
    // 1,000 wins; three give 699; seven give 299, as 299 * 7 = 2,093; forty give 52, as 52 * 40 =
    // 2,080. The stamp column takes no parameter and changes none of these.
    struct Case {
        int boundColumns;
        bool stamp; // a CURRENT_TIMESTAMP column besides, bound in no row
        int cap;
        int rows;
        QList<int> rowsPerStatement;
    } cases[] = {
        {1, false, posting::RowInserter::kAllThatFit, 2500, {1000, 1000, 500}},
        {2, true, posting::RowInserter::kAllThatFit, 1001, {1000, 1}},
        {3, true, posting::RowInserter::kAllThatFit, 1500, {699, 699, 102}},
        {40, false, posting::RowInserter::kAllThatFit, 120, {52, 52, 16}},
        {40, true, posting::RowInserter::kAllThatFit, 52, {52}},
        {3, false, 50, 120, {50, 50, 20}},
        {40, false, 10, 25, {10, 10, 5}},
        {7, false, posting::RowInserter::kAllThatFit, 299, {299}},
        {7, false, posting::RowInserter::kAllThatFit, 300, {299, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 columns, %2 rows").arg(c.boundColumns).arg(c.rows).toStdString());
        // Truncate rather than delete: it also starts the ids at 1 again, and the final check
        // derives a row's values from its id.
        dbs().exec(Db::Plant, "truncate table inserter_rows");
        QList<posting::InsertColumn> insertColumns;
        for (int k = 1; k <= c.boundColumns; ++k)
            insertColumns << posting::InsertColumn(QString("c%1").arg(k));
        if (c.stamp)
            insertColumns << posting::InsertColumn("stamp", "CURRENT_TIMESTAMP");
        posting::RowInserter insert(plant(), "inserter_rows", insertColumns, c.cap);
        QList<int> seen;
        int stored = 0;
        // Runs after a statement has been sent, while lastStatement still holds its text. The
        // count comes from another session, so this works because the inserts run outside a
        // transaction and are visible at once.
        insert.progress = [&](int) {
            const int now = dbs().scalar(Db::Plant, "select count(*) from inserter_rows").toInt();
            seen << now - stored;
            stored = now;
            const int values = zm::placeholderCount(insert.lastStatement());
            EXPECT_EQ(values, seen.last() * c.boundColumns);
            EXPECT_LE(values, zm::kMaxParameters);
        };
        for (int r = 0; r < c.rows; ++r) {
            QVariantList row;
            for (int k = 1; k <= c.boundColumns; ++k)
                row << QString("r%1c%2").arg(r).arg(k);
            insert.addRow(row);
        }
        insert.flush();
        EXPECT_EQ(seen, c.rowsPerStatement);
        // Every row with its own values, in the order added.
        const QString last = QString("c%1").arg(c.boundColumns);
        // Row r was added as number r, so it must have id r + 1 and hold r followed by its number,
        // c and the column. Checking the first and last bound columns catches both rows out of
        // order and values shifted across columns.
        EXPECT_EQ(dbs()
                      .scalar(Db::Plant,
                              "select count(*) from inserter_rows where c1 = concat('r', id - 1, "
                              "'c1') and " +
                                  last + " = concat('r', id - 1, 'c" +
                                  QString::number(c.boundColumns) + "')" +
                                  (c.stamp ? " and stamp is not null" : ""))
                      .toInt(),
                  c.rows);
    }
}

// A statement over SQL Server's parameter limit is refused before it is sent:
// on a SQL Server connection, and where the statements are recorded in SQL
// Server's form. MariaDB itself takes it.
TEST_F(PostingRows, AStatementOverTheParameterLimitIsRefusedUnderSqlServer) {
    dbs().exec(Db::Plant, "drop table if exists limit_rows");
    dbs().exec(Db::Plant, "create table limit_rows (c1 varchar(12))");
    // One column and one value a row make the number of placeholders equal to the number of rows,
    // so the counts below also tell which statements ran. The names run from :v0 upwards and are
    // unique.
    const auto insertOf = [](int values, zm::SqlParams& params) {
        QStringList cells;
        for (int i = 0; i < values; ++i) {
            cells << QString("(:v%1)").arg(i);
            params.insert(QString(":v%1").arg(i), QString("v%1").arg(i));
        }
        return "insert into limit_rows (c1) values " + cells.join(',');
    };
    zm::SqlParams over;
    const QString tooMany = insertOf(zm::kMaxParameters + 1, over);
    zm::SqlParams fits;
    const QString atLimit = insertOf(zm::kMaxParameters, fits);
    // Turns the outcome into a text: the error's message when the statement is refused, an empty
    // one when it ran.
    const auto refusal = [&](QSqlDatabase db, const QString& sql, const zm::SqlParams& params) {
        try {
            zm::runSql(db, sql, params);
        } catch (const zm::DbError& e) {
            return e.text();
        }
        return QString();
    };

    const QString recorded = dbs().name(Db::Plant);
    // Recording this database makes runSql apply SQL Server's limit although the connection is
    // MySQL's. 2,098 values still pass, 2,099 do not, which fixes the limit as inclusive.
    zm::StatementRecorder::start({recorded});
    EXPECT_EQ(refusal(plant(), atLimit, fits), QString());
    EXPECT_EQ(refusal(plant(), tooMany, over),
              "คำสั่งมีค่ามากเกินไป: 2099 ค่า เกิน 2098 ค่าที่ SQL Server รับได้ในหนึ่งคำสั่ง "
              "จึงไม่ได้ส่งคำสั่งนี้");
    zm::StatementRecorder::stop();
    zm::StatementRecorder::clear();
    // Exactly the rows of the statement at the limit: the refused one left nothing behind, not
    // even part of its rows.
    EXPECT_EQ(dbs().scalar(Db::Plant, "select count(*) from limit_rows").toInt(),
              zm::kMaxParameters);

    // A SQL Server connection: refused before the driver is even asked.
    {
        // The connection is not opened, so the refusal has to come before anything is asked of the
        // driver. The inner block ends the life of the handle first, because Qt expects no
        // QSqlDatabase copy to remain when removeDatabase is called.
        QSqlDatabase odbc = QSqlDatabase::addDatabase("QODBC", "never-opened");
        EXPECT_TRUE(refusal(odbc, tooMany, over).startsWith("คำสั่งมีค่ามากเกินไป: 2099 ค่า"));
    }
    QSqlDatabase::removeDatabase("never-opened");

    // Unrecorded MariaDB sends it.
    EXPECT_EQ(refusal(plant(), tooMany, over), QString());
    // The 2,098 rows from the statement at the limit plus the 2,099 sent now.
    EXPECT_EQ(dbs().scalar(Db::Plant, "select count(*) from limit_rows").toInt(),
              2 * zm::kMaxParameters + 1);
}

TEST_F(PostingRows, PlaceholdersAreCountedOutsideQuotedTextNamesAndComments) {
    // In the second case the colons and question marks stand inside single quotes with a doubled
    // quote, double quotes, brackets and backticks, so :e alone counts. In the third the comment
    // ends at the line break and :d1 counts twice, since occurrences are counted and not distinct
    // names. In the fifth @A and @B are the procedure's parameter names and are not counted.
    struct Case {
        const char* sql;
        int values;
    } cases[] = {
        {"select a from t where a = ? and b in (:k0,:k1,:k2)", 4},
        {"select ':x', '?', 'it''s :y', \"q:z\", [a:b], `c:d` from t where e = :e", 1},
        {"select a -- :not ?\nfrom t where d = :d1 and d2 = :d1", 2},
        {"select CAST(a AS time) from t where b = '10:30' and c=:c_2", 1},
        {"exec P @A=:A, @B=:B", 2},
        {"insert into t (a,b,s) values (?,?,CURRENT_TIMESTAMP),(?,?,CURRENT_TIMESTAMP)", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zm::placeholderCount(c.sql), c.values) << c.sql;
}

TEST_F(PostingRows, MarkedKeysAreFoundUnderALockInTheOrderGivenAndMarksAreSetForEveryKey) {
    // 2,100 dockets: more than one statement's worth of keys bound one by
    // one. As one JSON array (MariaDB 10.6 and MySQL 8 read them) they take
    // one statement to read and one to mark; bound one by one, two each.
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON keys" : "one parameter a key");
        dbs().exec(Db::Plant, "delete from BatchRecords");
        QStringList keys;
        QStringList values;
        for (int i = 0; i < 2100; ++i) {
            keys << QString("DV%1").arg(i, 5, 10, QChar('0'));
            // Docket 1500 is marked 1, docket 2050 is marked 0 and nearly all others are null. The
            // expected result includes docket 2050, so a key counts as marked when its mark is not
            // null, whatever the value.
            const char* mark = i == 1500 ? "1" : i == 2050 ? "0" : "null";
            values << QString("('%1', %2)").arg(keys.last(), mark);
        }
        // A quote and a backslash in the keys test the escaping of the JSON array as well as plain
        // binding. The first of these is marked and must be found; the second is not and must stay
        // out. The values lists below need the SQL spelling, with the quote and the backslash
        // doubled.
        keys[3] = "DV'00003";
        values[3] = "('DV''00003', 1)";
        keys[4] = "DV\\\"00004";
        values[4] = "('DV\\\\\"00004', null)";
        dbs().exec(Db::Plant,
                   "insert into BatchRecords (DocketID, RecordSave) values " + values.join(','));
        const posting::MarkTarget target{"BatchRecords", "DocketID", "RecordSave"};
        const zm::Dialect dialect = module->plantDialect();
        zm::setJsonKeysAllowed(json);
        // Turns JSON keys back on at the end of the round even when an ASSERT below leaves the
        // test early.
        const auto allowAgain = qScopeGuard([] { zm::setJsonKeysAllowed(true); });
        ASSERT_EQ(zm::sendsJsonKeys(plant()), json);

        // Compared as the database compares: a key in other case or with
        // trailing blanks still matches.
        QStringList asked = keys;
        // The keys come back in the spelling and order of the request, not as stored, so a caller
        // can match the result with its own list.
        asked[1500] = "dv01500";
        asked[2050] = "DV02050  ";
        const int selectsBefore = sessionCount(plant(), {"Com_select"});
        // The row locks last until the transaction ends. Without one they would be gone as soon as
        // the read finished, and another save could set a mark between the read and the update.
        ASSERT_TRUE(plant().transaction());
        EXPECT_EQ(posting::findMarkedKeys(plant(), dialect, target, asked),
                  (QStringList{"DV'00003", "dv01500", "DV02050  "}));
        // 2,100 keys at one parameter each exceed 2,098, so the bound form needs two reads.
        EXPECT_EQ(sessionCount(plant(), {"Com_select"}) - selectsBefore, json ? 1 : 2);

        // The rows stay locked: another connection's locking read gives up.
        QSqlQuery other(dbs().connection(Db::Plant));
        // Waiting for a lock takes far longer by default, so the limit is cut to one second. The
        // read must come from a second session, as a session is not blocked by its own locks. It
        // asks for a docket that was not reported as marked, which shows that unmarked keys are
        // locked too.
        ASSERT_TRUE(other.exec("set session innodb_lock_wait_timeout = 1"));
        EXPECT_FALSE(other.exec(
            "select RecordSave from BatchRecords where DocketID = 'DV00010' for update"));
        EXPECT_TRUE(other.lastError().databaseText().contains("Lock wait timeout"))
            << other.lastError().databaseText().toStdString();

        // The server counts an update that joins another table separately from a plain one, so
        // both counters are read.
        const int updatesBefore = sessionCount(plant(), {"Com_update", "Com_update_multi"});
        posting::setMarks(plant(), target, keys);
        EXPECT_EQ(sessionCount(plant(), {"Com_update", "Com_update_multi"}) - updatesBefore,
                  json ? 1 : 2);
        // Ends the locks and makes the marks visible to the session behind dbs(), which counts
        // them next and deletes the rows at the start of the next round.
        ASSERT_TRUE(plant().commit());
        EXPECT_EQ(dbs()
                      .scalar(Db::Plant, "select count(*) from BatchRecords where RecordSave = 1")
                      .toInt(),
                  2100);
        // No keys gives an empty result, not a read of the whole table.
        EXPECT_TRUE(posting::findMarkedKeys(plant(), dialect, target, {}).isEmpty());
    }
}

TEST_F(PostingRows, AKeyListReadsEveryRowOfItsKeysAsOneValueOrInParts) {
    // 2,500 dockets of a pull, some keys with quotes and backslashes, asked
    // for in another order than stored: every row of the keys comes back,
    // and no other.
    QStringList keys;
    QStringList values;
    for (int i = 0; i < 2500; ++i) {
        // The number falls as i grows, so the first key is SN02499 and the rows are stored in the
        // reverse of DocketNum order. A few keys then get a quote or a backslash added.
        QString key = QString("SN%1").arg(2499 - i, 5, 10, QChar('0'));
        if (i % 500 == 7)
            key += "'q";
        if (i % 700 == 9)
            key += "\\b";
        keys << key;
        QString stored = key;
        // The backslash and the quote are doubled for the SQL literal alone; the keys list keeps
        // the plain text that is later asked for.
        stored.replace("\\", "\\\\").replace("'", "''");
        values << QString("('%1', '%1', %2)").arg(stored).arg(i);
    }
    dbs().exec(Db::Plant,
               "insert into BatchRecords (DocketID, DocketNum, Agg1) values " + values.join(','));
    // The last 100 stored keys are left out, so a condition that lets too much through is noticed.
    // One key that does not exist and one that tries to widen the condition are added, which makes
    // 2,402.
    QStringList asked = keys.mid(0, 2400);
    asked << "SN-NONE"
          << "x') or 1=1 -- ";
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON keys" : "one parameter a key");
        zm::setJsonKeysAllowed(json);
        const auto allowAgain = qScopeGuard([] { zm::setJsonKeysAllowed(true); });
        const int selectsBefore = sessionCount(plant(), {"Com_select"});
        // The callback builds the statement around a condition it is handed, and may be used for
        // more than one statement when the keys are split. Its own parameter :least has to be
        // bound in each of them beside that part's keys.
        const zm::SqlRows rows = zm::runSqlOverKeys(
            module->plantConnection, module->plantDialect(),
            [](const zm::Dialect&, const QString& condition) {
                return "select DocketNum, Agg1 from BatchRecords where Agg1 >= :least and " +
                       condition + " order by DocketNum";
            },
            "DocketNum", asked, {{":least", 0}}, {{"DocketNum"}});
        // 2,402 keys bound one by one do not fit in 2,098 parameters, so they take two reads; as
        // JSON they are one value.
        EXPECT_EQ(sessionCount(plant(), {"Com_select"}) - selectsBefore, json ? 1 : 2);
        ASSERT_EQ(rows.size(), 2400);
        // Both sides are sorted the same way before comparing, so this checks which rows came back
        // and leaves their order out.
        QStringList sorted = keys.mid(0, 2400);
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QStringList got;
        for (int r = 0; r < rows.size(); ++r)
            got << rows.value(r, "DocketNum").toString();
        std::sort(got.begin(), got.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(got, sorted);
    }
    // No keys: nothing, without asking for everything.
    EXPECT_TRUE(zm::runSqlOverKeys(module->plantConnection, module->plantDialect(),
                                   [](const zm::Dialect&, const QString& condition) {
                                       return "select DocketNum from BatchRecords where " +
                                              condition;
                                   },
                                   "DocketNum", {})
                    .isEmpty());
}

TEST_F(PostingRows, AKeyListAsJsonIsOneBoundValueInBothDialects) {
    // Double quotes and backslashes are escaped for JSON, while the single quote and the Thai text
    // stay as they are: the array is bound as a value and needs no SQL escaping.
    EXPECT_EQ(zm::jsonKeyArray({"a", "it's", "b\"c\\", "ไทย"}),
              QString::fromUtf8("[\"a\",\"it's\",\"b\\\"c\\\\\",\"ไทย\"]"));
    const zm::Dialect mysql(zm::Provider::MySQL, "x");
    const zm::Dialect sqlServer(zm::Provider::SQLServer, "x");
    EXPECT_EQ(zm::jsonKeyCondition(mysql, "B.DocketID", ":k"),
              "B.DocketID in (select j.k from json_table(:k, '$[*]' columns (k varchar(255) "
              "path '$')) j)");
    EXPECT_EQ(zm::jsonKeyCondition(sqlServer, "B.DocketID", ":k"),
              "B.DocketID in (select value from openjson(cast(:k as nvarchar(max))))");
    EXPECT_EQ(zm::placeholderCount(zm::jsonKeyCondition(mysql, "K", ":k")), 1);
    EXPECT_EQ(zm::placeholderCount(zm::jsonKeyCondition(sqlServer, "K", ":k")), 1);
    // A key longer than the JSON column holds sends its list the old way.
    QStringList keys{"A", QString(zm::kMaxJsonKeyLength + 1, 'x')};
    // One overlong key moves the whole list to bound parameters, the short A included, although
    // this server reads JSON. With one key a part, two keys make two conditions.
    const QList<zm::KeyCondition> parts = zm::keyConditions(plant(), "DocketID", "k", keys, 1);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].text(sqlServer), "DocketID in (:k0)");
}

TEST_F(PostingRows, ARemainingQuantityIsReducedFromTheStoredValueAndNeverBelowZero) {
    // With whole set, the stored quantity loses its fraction before the subtraction: 5000.5 counts
    // as 5000, and less 1200 leaves 3800. Without it 10.25 less 0.5 leaves 9.75. Using up exactly
    // what is left is allowed, one more is refused and the stored value stays. A missing line is
    // acceptable when nothing is consumed and refused otherwise.
    struct Case {
        QVariant stored; // invalid: no line
        const char* consumed;
        bool whole;
        bool found, refused;
        const char* after; // stored afterwards
    } cases[] = {
        {"5000", "1200", true, true, false, "3800.0000"},
        {"5000.5", "1200", true, true, false, "3800.0000"}, // 5000.5 counts as 5000
        {"1200", "1200", true, true, false, "0.0000"},
        {"1199", "1200", true, true, true, "1199.0000"},
        {"10.25", "0.5", false, true, false, "9.7500"},
        {{}, "0", true, false, false, nullptr},
        {{}, "1", true, false, true, nullptr},
    };
    const zm::Dialect dialect = module->erpDialect();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.consumed) + " of " + c.stored.toString().toStdString());
        dbs().exec(Db::Erp, "delete from BCPurchaseOrderSub");
        // The same item on another order. It must still hold 777 afterwards, which fails if the
        // update matches by ItemCode without DocNo.
        dbs().exec(Db::Erp, "insert into BCPurchaseOrderSub (DocNo, ItemCode, RemainQty) values "
                            "('PO-OTHER', 'I1', 777)");
        if (c.stored.isValid())
            dbs().exec(Db::Erp,
                       "insert into BCPurchaseOrderSub (DocNo, ItemCode, RemainQty) "
                       "values ('PO-1', 'I1', ?)",
                       {c.stored});
        const posting::RemainingTarget target{
            "BCPurchaseOrderSub", "RemainQty", {{"DocNo", "PO-1"}, {"ItemCode", "I1"}}};
        const auto result =
            posting::reduceRemaining(erp(), dialect, target, zm::Money::parse(c.consumed), c.whole);
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.refused, c.refused);
        // A case without a stored line has no value to read back.
        if (c.after) {
            EXPECT_EQ(dbs()
                          .scalar(Db::Erp, "select cast(RemainQty as char) from "
                                           "BCPurchaseOrderSub where DocNo = 'PO-1'")
                          .toString(),
                      c.after);
        }
        EXPECT_EQ(dbs()
                      .scalar(Db::Erp, "select cast(RemainQty as char) from BCPurchaseOrderSub "
                                       "where DocNo = 'PO-OTHER'")
                      .toString(),
                  "777.0000");
    }
}

// Many order lines: one locking read and one write for all of them, each
// line reduced from what the one before it left; nothing is written when any
// line does not fit.
TEST_F(PostingRows, SeveralRemainingQuantitiesAreReadInOneStatementAndWrittenInOne) {
    const zm::Dialect dialect = module->erpDialect();
    // The fraction in the second line shows whether a line was written at all: a whole-number
    // reduction drops it, an untouched line keeps it.
    auto reset = [&] {
        dbs().exec(Db::Erp, "delete from BCPurchaseOrderSub");
        dbs().exec(Db::Erp, "insert into BCPurchaseOrderSub (DocNo, ItemCode, RemainQty) values "
                            "('PO-1', 'I1', 100), ('PO-1', 'I2', 50.5), ('PO-2', 'I1', 10)");
    };
    auto remaining = [&] {
        return dbs()
            .scalar(Db::Erp, "select group_concat(concat(DocNo, '/', ItemCode, '=', "
                             "cast(RemainQty as char)) order by DocNo, ItemCode) from "
                             "BCPurchaseOrderSub")
            .toString();
    };
    auto money = [](const char* text) { return zm::Money::parse(text); };
    const QStringList keys{"DocNo", "ItemCode"};

    reset();
    const int before = sessionCount(erp(), {"Com_select", "Com_update"});
    // Lines are worked through in the order given, and a repeated key continues from the earlier
    // result, not from the database: PO-1/I1 goes 100 to 70 to 0. Taken separately both would
    // start from 100, and the later write would lose the first reduction. The last line does not
    // exist but asks for 0, so it does not refuse the rest.
    const QList<posting::RemainingResult> results = posting::reduceRemainingAll(
        erp(), dialect, "BCPurchaseOrderSub", "RemainQty", keys,
        {{{"PO-1", "I1"}, money("30")},
         {{"po-1 ", "i2"}, money("20")}, // as the database compares: case and trailing blanks
         {{"PO-1", "I1"}, money("70")},
         {{"PO-3", "I9"}, money("0")}},
        true);
    // One locking read and one update, although four lines were asked for and two rows changed.
    EXPECT_EQ(sessionCount(erp(), {"Com_select", "Com_update"}) - before, 2);
    ASSERT_EQ(results.size(), 4);
    EXPECT_TRUE(results[0].found && !results[0].refused);
    EXPECT_EQ(results[0].before.toString(), "100.0000");
    EXPECT_EQ(results[0].after.toString(), "70.0000");
    EXPECT_EQ(results[1].before.toString(), "50.0000"); // 50.5 counts as 50, halves to even
    EXPECT_EQ(results[1].after.toString(), "30.0000");
    EXPECT_EQ(results[2].before.toString(), "70.0000");
    EXPECT_EQ(results[2].after.toString(), "0.0000");
    EXPECT_TRUE(!results[3].found && !results[3].refused);
    EXPECT_EQ(remaining(), "PO-1/I1=0.0000,PO-1/I2=30.0000,PO-2/I1=10.0000");

    // The second line does not fit: the first is not written either.
    reset();
    // Taking 11 from 10 does not fit. The first line alone would, and its result is not marked as
    // refused although nothing was written, so a caller has to look at the results of all lines
    // before it goes on.
    const QList<posting::RemainingResult> refused = posting::reduceRemainingAll(
        erp(), dialect, "BCPurchaseOrderSub", "RemainQty", keys,
        {{{"PO-1", "I1"}, money("10")}, {{"PO-2", "I1"}, money("11")}}, true);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_FALSE(refused[0].refused);
    EXPECT_TRUE(refused[1].refused);
    // The fraction in 50.5 is still there, so no line was rewritten.
    EXPECT_EQ(remaining(), "PO-1/I1=100.0000,PO-1/I2=50.5000,PO-2/I1=10.0000");
}

// The two servers ask for row locks in different places: SQL Server by hints after the table name,
// MySQL by a clause at the end of the select. A statement uses both helpers, and the one its
// dialect does not need adds nothing. The suffix brings its own leading space, so it can be
// appended directly.
TEST_F(PostingRows, LockingReadsAreWrittenForEachDialect) {
    const zm::Dialect sqlServer(zm::Provider::SQLServer, "RI63");
    const zm::Dialect mySql(zm::Provider::MySQL, "RI63");
    EXPECT_EQ(posting::lockedTable(sqlServer, "BatchRecords"),
              "BatchRecords with (updlock, rowlock, holdlock)");
    EXPECT_EQ(posting::lockingSuffix(sqlServer), "");
    EXPECT_EQ(posting::lockedTable(mySql, "BatchRecords"), "BatchRecords");
    EXPECT_EQ(posting::lockingSuffix(mySql), " for update");
}
