// The database objects the program relies on, as the schema files create
// them on a fresh server: number functions without side effects, serials,
// Thai date texts, the plant-item view, the label procedure, and demo data
// that loads cleanly and fits together.
#include "support/FixtureRows.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace zmtest;

namespace {

// "6912" for December 2026: the Buddhist-era year's two last digits and the
// month of today.
QString currentPeriod() {
    // The date is read once, so year and month come from the same day. For December 2026 the year
    // part is (2026 + 543) % 100 = 69. Both parts are padded with zeros to two digits, so March
    // gives "03" and the result is four characters long.
    const QDate today = QDate::currentDate();
    return QString("%1%2")
        .arg((today.year() + 543) % 100, 2, 10, QChar('0'))
        .arg(today.month(), 2, 10, QChar('0'));
}

// Values are bound to the question marks of the SQL in list order. A null result turns into an
// empty string, which is why callers that need a real value assert that the text is not empty
// before they use it.
QString text(Db db, const QString& sql, const QVariantList& values = {}) {
    return dbs().scalar(db, sql, values).toString();
}

// A null or non-numeric result turns into 0 here, so the SQL passed in should be a count or
// another whole number.
int count(Db db, const QString& sql, const QVariantList& values = {}) {
    return dbs().scalar(db, sql, values).toInt();
}

// Runs a procedure call as plain text (a prepared CALL gives no result set
// through the MySQL driver) and returns its rows by column name.
QList<QVariantMap> callRows(Db db, const QString& call) {
    QSqlQuery q(dbs().connection(db));
    // The rows are read once from first to last, and Qt requires this mode to be set before exec()
    // to take effect.
    q.setForwardOnly(true);
    // An ASSERT cannot be used in a function that returns a value. After a failed call the loop
    // below finds no row, so the caller gets an empty list while the failure is still recorded
    // with the server's error text.
    EXPECT_TRUE(q.exec(call)) << q.lastError().text().toStdString();
    QList<QVariantMap> out;
    while (q.next()) {
        // The map is keyed by the column name exactly as the server reports it, so upper and lower
        // case matter to callers. Column order is lost, and of two columns with the same name the
        // later one would win.
        QVariantMap row;
        for (int i = 0; i < q.record().count(); ++i)
            row[q.record().fieldName(i)] = q.value(i);
        out << row;
    }
    return out;
}

// Returns the column names in select order. They come from the description of the result and not
// from a row, so no next() is needed and an empty result still has its names.
QStringList columnsOf(Db db, const QString& sql) {
    QSqlQuery q(dbs().connection(db));
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    return names;
}

// The receipt screens' order lookup, as they send it.
const char* kFindPO =
    "select O.DocNo,O.DocDate,O.ApCode,BCAP.Name1 AS APNAME,S.ItemCode,S.ItemName,S.Qty,"
    "S.RemainQty,TotalAmount\n"
    ",Price,UnitCode,BillStatus ,I.DefBuyWHCode,I.DefBuyShelf,WH.Name as WHName,sh.Name as "
    "SHName\n"
    ",I.CategoryCode,I.GroupCode,I.TypeCode,I.FormatCode,I.LastBuyPrice,S.DiscountWord,"
    "S.DiscountAmount\n"
    "from BCPurchaseOrder O\n"
    "left join BCAP on O.ApCode = BCAP.Code\n"
    "left join BCPurchaseOrderSub S on O.DocNo = S.DocNo\n"
    "left join BCITEM AS I ON S.ItemCode = I.Code\n"
    "LEFT OUTER JOIN BCWarehouse AS WH on I.DefBuyWHCode= WH.Code\n"
    "LEFT OUTER JOIN BCShelf As SH on I.DefBuyShelf = SH.Code\n"
    "where billstatus = 0";

} // namespace

// One number function under test, the table whose DocNo column it searches, and the two letters
// its numbers begin with. The pointers refer to string literals, which live for the whole run.
struct NumberCase {
    const char* function;
    const char* table;
    const char* prefix;
};

// The fixture holds no state; it only carries the parameter, so the test below runs once per
// NumberCase.
class NumberFunction : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFunction, AnswersTheNextFreeNumberAndChangesNothing) {
    const NumberCase c = GetParam();
    // The first expectations need an empty table, so the database is rebuilt for each parameter
    // and rows from an earlier run cannot raise the number.
    dbs().recreate({Db::Erp});
    const QString head = QString(c.prefix) + currentPeriod() + "-";
    // The function name is put into the text because SQL can bind values but not identifiers.
    const QString ask = QString("select %1() as docno").arg(c.function);
    const QString rowsOf = QString("select count(*) from %1").arg(c.table);

    EXPECT_EQ(text(Db::Erp, ask), head + "0001");
    EXPECT_EQ(text(Db::Erp, ask), head + "0001") << "asking again gives the same number";
    EXPECT_EQ(count(Db::Erp, rowsOf), 0) << "asking writes nothing";

    // Numbers of another month, of another kind and with a non-numeric tail
    // do not count.
    const QString insert = zmtest::completeInsert(Db::Erp, c.table, {"DocNo"});
    // Gives for example GR0001-0500: right prefix, wrong period. If the period were ignored, the
    // next answer would be 0501.
    dbs().exec(Db::Erp, insert, {QString(c.prefix) + "0001-0500"});
    // The current month with a foreign prefix: IK when GR is tested, GR when IC or IK is tested.
    // If the prefix were ignored, the answer would be 0701.
    dbs().exec(Db::Erp, insert,
               {QString(c.prefix == QString("GR") ? "IK" : "GR") + currentPeriod() + "-0700"});
    // Prefix and period match here, so only the letter in the tail can keep this row from
    // counting.
    dbs().exec(Db::Erp, insert, {head + "00A1"});
    EXPECT_EQ(text(Db::Erp, ask), head + "0001");

    // The first row that counts. 0099 + 1 must become 0100, which checks that the padding stays at
    // four digits as the number gains a digit.
    dbs().exec(Db::Erp, insert, {head + "0099"});
    EXPECT_EQ(text(Db::Erp, ask), head + "0100");
    EXPECT_EQ(text(Db::Erp, ask), head + "0100");

    // Beyond four digits the number grows instead of being cut.
    dbs().exec(Db::Erp, insert, {head + "9999"});
    EXPECT_EQ(text(Db::Erp, ask), head + "10000");
}

// The generator names each run after its database function, such as Get_GRDocno, so a failure
// shows which one broke. GoogleTest needs these names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Erp, NumberFunction,
                         ::testing::Values(NumberCase{"Get_GRDocno", "BCAPINVOICE", "GR"},
                                           NumberCase{"Get_ICDocno", "BCStkIssue", "IC"},
                                           NumberCase{"Get_IKDocno", "BCStkIssue2", "IK"}),
                         [](const auto& info) { return std::string(info.param.function); });

// Numbering takes two steps: get_serial only shows the next number, and set_serial uses it up. A
// number that is shown but never set is therefore offered again.
TEST(Schema, PlanSerialAdvancesOnlyWhenSet) {
    dbs().recreate({Db::Report});
    const QString head = "MP" + currentPeriod() + "-";
    EXPECT_EQ(text(Db::Report, "select get_serial(1)"), head + "0001");
    EXPECT_EQ(text(Db::Report, "select get_serial(1)"), head + "0001");

    dbs().exec(Db::Report, "call set_serial(1)");
    EXPECT_EQ(text(Db::Report, "select get_serial(1)"), head + "0002");
    dbs().exec(Db::Report, "call set_serial(1)");
    EXPECT_EQ(text(Db::Report, "select get_serial(1)"), head + "0003");

    // A counter last used in an earlier month starts again at 1.
    dbs().exec(Db::Report,
               "update serials set period = '0001', last_no = 41 where serial_kind = 1");
    // The stored 41 belongs to period 0001, so it must be ignored; a function that looked only at
    // last_no would answer 42.
    EXPECT_EQ(text(Db::Report, "select get_serial(1)"), head + "0001");
    // Setting after a change of month must store the new period together with the count 1. The
    // next answer is then 0002 and not 43.
    dbs().exec(Db::Report, "call set_serial(1)");
    EXPECT_EQ(text(Db::Report, "select get_serial(1)"), head + "0002");
}

TEST(Schema, ThaiDateTexts) {
    // The year is the Gregorian one plus 543, so 2021 gives 2564. 29 February 2024 is the hard
    // case: 2567 is not a leap year in the Gregorian calendar, so adding 543 years to the date
    // itself would lose the 29th. 23:59:59 checks that the time does not push the day on. The long
    // and short texts leave the day unpadded, while the numeric one has 01 and 09.
    const struct {
        QDateTime when;
        const char* full;
        const char* shortText;
        const char* lot;
    } cases[] = {
        {QDateTime(QDate(2021, 8, 15), QTime(10, 5)), "15 สิงหาคม 2564", "15 ส.ค. 2564",
         "15/08/2564"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "29 กุมภาพันธ์ 2567", "29 ก.พ. 2567",
         "29/02/2567"},
        {QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59)), "1 ธันวาคม 2569", "1 ธ.ค. 2569",
         "01/12/2569"},
        {QDateTime(QDate(2027, 3, 9), QTime(8, 0)), "9 มีนาคม 2570", "9 มี.ค. 2570", "09/03/2570"},
    };
    for (const auto& c : cases) {
        // Adds the date to any failure message inside the loop, since the same lines run for each
        // case.
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        const QVariantList at{c.when};
        // The plant and report databases each have their own function for the long text, and both
        // must give the same result.
        EXPECT_EQ(text(Db::Plant, "select ThaidateFullMounth(?)", at), QString(c.full));
        EXPECT_EQ(text(Db::Report, "select get_thaidate_full_month(?)", at), QString(c.full));
        const QString shortText = text(Db::Report, "select get_thaidate2(?)", at);
        EXPECT_EQ(shortText, QString(c.shortText));
        // The length counts UTF-16 units, so a Thai vowel mark above a consonant counts as one
        // more. "9 มี.ค. 2570" has 12.
        EXPECT_LE(shortText.size(), 15);
        const QString lot = text(Db::Report, "select get_thaidate3(?)", at);
        EXPECT_EQ(lot, QString(c.lot));
        EXPECT_LE(lot.size(), 15);
    }
}

TEST(Schema, PlantItemViewSumsStockPerItem) {
    dbs().recreate({Db::Erp});
    dbs().exec(Db::Erp, "insert into BCItemUnit (Code, Name) values ('1', 'กิโลกรัม')");
    dbs().exec(Db::Erp, "insert into BCItemGroup (Code, Name) values ('RM', 'วัตถุดิบ')");
    // Three items for three outcomes: sand gets stock rows below, fly ash gets none, and the 222
    // item must not appear in the view.
    dbs().exec(Db::Erp,
               "insert into BCItem (Code, Name1, DefStkUnitCode, GroupCode, TypeCode, "
               "CategoryCode, FormatCode, LastBuyPrice) values "
               "('5550000003000', 'ทรายหยาบ', '1', 'RM', 'AGG', 'C01', 'F01', 0.4200),"
               "('5550000002000', 'FLY ASH (ผง)', '1', 'RM', 'FLY', 'C01', 'F01', 0.9000),"
               "('2220000000240', 'คอนกรีตผสมเสร็จ 240 ksc', '1', 'FG', 'RMC', 'C02', 'F01', 0)");
    // Sand lies in two places, so the view has to add up: quantity 1 + 2 = 3, amount 400 + 600 =
    // 1000, average cost 1000 / 3 = 333.3333.
    dbs().exec(Db::Erp,
               "insert into BCStkLocation (ItemCode, WHCode, ShelfCode, Qty, Amount) values "
               "('5550000003000', '006', '006', 1, 400.0000),"
               "('5550000003000', '007', '007', 2, 600.0000)");

    const QStringList expected{"Code",         "Name1",        "AverageCost",    "GroupName",
                               "TypeName",     "CategoryName", "FormatName",     "DefStkUnitName",
                               "LastBuyPrice", "RemainInQty",  "GroupCode",      "TypeCode",
                               "CategoryCode", "FormatCode",   "DefStkUnitCode", "StockQty",
                               "Amount"};
    // The comparison covers the order as well as the names, so moving a column in the view fails
    // here even when no name changes.
    EXPECT_EQ(columnsOf(Db::Erp, "select * from vwPlantItems"), expected);

    // Casting the decimals to char compares exact text with four decimals and avoids
    // floating-point rounding. The sort by Code puts fly ash at index 0 and sand at index 1.
    const auto rows = dbs().rows(
        Db::Erp,
        "select Code, cast(StockQty as char), cast(Amount as char), "
        "cast(AverageCost as char), cast(RemainInQty as char), cast(LastBuyPrice as char), "
        "DefStkUnitName, GroupName, CategoryCode from vwPlantItems order by Code");
    // This must stop the test when it fails, because the next checks index rows 0 and 1.
    ASSERT_EQ(rows.size(), 2) << "only the plant's raw materials (codes 555...) are listed";
    // An item without any stock row must still be listed, with zeros instead of nulls. That
    // includes the average cost, where the quantity to divide by is zero.
    EXPECT_EQ(rows[0], (QVariantList{"5550000002000", "0.0000", "0.0000", "0.0000", "0.0000",
                                     "0.9000", "กิโลกรัม", "วัตถุดิบ", "C01"}));
    EXPECT_EQ(rows[1], (QVariantList{"5550000003000", "3.0000", "1000.0000", "333.3333", "3.0000",
                                     "0.4200", "กิโลกรัม", "วัตถุดิบ", "C01"}));
}

TEST(Schema, FinishgoodGivesOneLabelRowPerLineWithUrl) {
    dbs().recreate({Db::Erp});
    dbs().exec(Db::Erp, "insert into BCItemUnit (Code, Name) values ('6', 'ต้น')");
    dbs().exec(Db::Erp, "insert into BCItem (Code, Name1, DefStkUnitCode) values "
                        "('1110000000002', 'เสารั้วคอนกรีต 4 นิ้ว', '6')");
    dbs().exec(Db::Erp, "insert into BCFinishGoods (DocNo, DocDate, SumOfAmount) values "
                        "('IE6912-0007', '2026-12-05 16:30:00', 1770)");
    dbs().exec(
        Db::Erp,
        "insert into BCFinishGoodsSub (DocNo, LineNumber, ItemCode, ItemName, LotNumber, Qty, "
        "UnitCode, Amount) values "
        "('IE6912-0007', 1, '1110000000002', 'x', 'L-02', 5, '6', 590),"
        "('IE6912-0007', 0, '1110000000002', 'x', 'L-01', 10, '6', 1180),"
        "('IE6912-0008', 0, '1110000000002', 'x', 'L-09', 1, '6', 118)");

    const auto labels = callRows(Db::Erp, "call Finishgood('IE6912-0007')");
    ASSERT_EQ(labels.size(), 2);
    // Reading a missing key from the map would just give an empty value, so the presence of each
    // column is checked by name first, with its exact case.
    for (const char* column : {"Name1", "Qty", "Amount", "Name", "LotNumber", "code", "url"})
        EXPECT_TRUE(labels[0].contains(column)) << column;
    EXPECT_EQ(labels[0]["Name1"].toString(), "เสารั้วคอนกรีต 4 นิ้ว");
    EXPECT_EQ(labels[0]["LotNumber"].toString(), "L-01") << "labels come in line order";
    EXPECT_EQ(labels[1]["LotNumber"].toString(), "L-02");
    EXPECT_EQ(labels[0]["Name"].toString(), "ต้น");
    EXPECT_EQ(labels[0]["code"].toString(), "1110000000002");
    EXPECT_DOUBLE_EQ(labels[0]["Qty"].toDouble(), 10.0);
    const QString url = labels[0]["url"].toString();
    EXPECT_TRUE(url.contains("IE6912-0007") && url.contains("1110000000002") &&
                url.contains("L-01"))
        << url.toStdString();
    // Both lines hold the same item of the same document, so the two addresses can differ only
    // through line data such as the lot number.
    EXPECT_NE(labels[0]["url"], labels[1]["url"]);
    // An unknown document number is no error: the call succeeds and gives no rows.
    EXPECT_TRUE(callRows(Db::Erp, "call Finishgood('IE0000-0000')").isEmpty());
}

TEST(Schema, DemoDataLoadsAndFitsTogether) {
    dbs().recreate();
    dbs().loadDemoData(Db::Plant);
    dbs().loadDemoData(Db::Erp);
    dbs().loadDemoData(Db::Report);

    // The demo user logs in with demo1234; the stored value is the hash.
    const QString hash = text(Db::Plant, "select password from users where user_name = 'demo'");
    // Checked first and fatal, since verifying anything but an argon2id string would say nothing
    // about the password.
    ASSERT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    // sodium_init() returns 0 on the first call, 1 when the library is already initialised and -1
    // on failure, so both 0 and 1 are accepted.
    ASSERT_GE(sodium_init(), 0);
    // Returns 0 on a match. The last argument is the password's length without the closing zero,
    // so it has to change along with the literal.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.toLatin1().constData(), "demo1234", 8), 0);
    // The wrong password begins with the right one, so a check of only the first eight characters
    // would be caught.
    EXPECT_NE(crypto_pwhash_str_verify(hash.toLatin1().constData(), "demo12345", 9), 0);
    EXPECT_EQ(text(Db::Plant, "select fullname from users where user_name = 'demo'"), "ผู้ใช้ทดลอง");

    // The installation defaults name the demo's suppliers, and each receipt
    // tab finds an open order line of its material with the screens' lookup.
    QSettings ini(qEnvironmentVariable("ZM_SOURCE_ROOT", ZM_SOURCE_ROOT) + "/db/demo-ZM.ini",
                  QSettings::IniFormat);
    const QString sand = ini.value("INSTALLATION/SandSupplierCode").toString();
    const QString stone = ini.value("INSTALLATION/StoneSupplierCode").toString();
    // QSettings gives empty values for a missing file or key instead of failing, so a wrong source
    // root stops here.
    ASSERT_FALSE(sand.isEmpty());
    ASSERT_FALSE(stone.isEmpty());
    EXPECT_EQ(text(Db::Erp, "select Name1 from BCAP where Code = ?", {sand}),
              ini.value("INSTALLATION/SandSupplierName").toString());
    EXPECT_EQ(text(Db::Erp, "select Name1 from BCAP where Code = ?", {stone}),
              ini.value("INSTALLATION/StoneSupplierName").toString());
    // kFindPO ends inside its where clause, so further conditions can be appended with "and". The
    // test on RemainQty also drops orders without lines, whose joined columns are null.
    const QString openLine = QString(kFindPO) + "\nand O.ApCode = ? and S.RemainQty > 0";
    const auto sandLines = dbs().rows(Db::Erp, openLine, {sand});
    ASSERT_FALSE(sandLines.isEmpty());
    // Columns are read by their position in kFindPO's select list, counted from 0: ItemCode is 4
    // and RemainQty is 7. A column added before them shifts these indexes.
    EXPECT_EQ(sandLines[0][4].toString(), "5550000003000");
    for (const char* item : {"5550000003001", "5550000003002", "5550000003003"}) {
        // The item condition comes last in the text, so its value must follow the supplier's in
        // the list.
        const auto lines = dbs().rows(Db::Erp, openLine + " and S.ItemCode = ?", {stone, item});
        ASSERT_FALSE(lines.isEmpty()) << item;
        EXPECT_GT(lines[0][7].toDouble(), 100000.0) << item; // RemainQty, kg
        EXPECT_EQ(lines[0][13].toString(), "007") << "default purchase warehouse";
        EXPECT_FALSE(lines[0][14].toString().isEmpty()) << "warehouse name";
    }

    // Plant 2 batches: docket formats, realistic sand per cubic metre, and
    // every mix design is an ERP item.
    EXPECT_GT(count(Db::Plant, "select count(distinct DocketID) from BatchRecords"), 40);
    // This and several checks below count the rows that break a rule and expect 0, so one bad row
    // is enough to fail.
    EXPECT_EQ(count(Db::Plant, "select count(*) from BatchRecords where DocketID not regexp "
                               "'^DV[0-9]{7}$' or DocketNum not regexp '^SN[0-9]{7}$'"),
              0);
    // The two aggregates are judged by their sum: 300 and 400 give 700 and pass. RecordSave must
    // still be null in each demo row.
    EXPECT_EQ(count(Db::Plant, "select count(*) from BatchRecords where Agg2 + Agg3 not between "
                               "650 and 950 or RecordSave is not null"),
              0);
    EXPECT_EQ(count(Db::Plant, "select count(*) from (select DocketNum from BatchRecords group by "
                               "DocketNum having count(distinct Batch_Date) <> 1) d"),
              0)
        << "a docket's batches share their batch date";
    // The left joins keep batches whose docket or customer is missing and give them a null name.
    // Inner joins would drop exactly the rows this check looks for.
    EXPECT_EQ(count(Db::Plant,
                    "select count(*) from (select distinct b.DocketNum from BatchRecords "
                    "b left join Dockets d on d.DocketNum = b.DocketNum left join "
                    "Customers c on c.CustomerID = d.CustomerID where c.Name is null) x"),
              0);
    const auto mixes = dbs().rows(Db::Plant, "select distinct MixDesign from BatchRecords");
    // Without this an empty batch table would skip the loop and pass.
    ASSERT_FALSE(mixes.isEmpty());
    for (const auto& m : mixes)
        EXPECT_EQ(count(Db::Erp, "select count(*) from BCItem where Code = ? and Code like '222%'",
                        {m[0]}),
                  1)
            << m[0].toString().toStdString();

    // Plant 1 batches: six-digit delivery orders, customers and products known.
    EXPECT_GT(count(Db::Report, "select count(distinct dono) from plant1_report"), 30);
    // Four rules in one count: the number format, a known customer (name1 is null when the left
    // join finds none), ic_save at 0 and recordsave at null.
    EXPECT_EQ(count(Db::Report, "select count(*) from plant1_report p left join plant1_customer c "
                                "on c.code = p.customid where p.dono not regexp '^[0-9]{6}$' or "
                                "c.name1 is null or p.ic_save <> 0 or p.recordsave is not null"),
              0);
    const auto products = dbs().rows(Db::Report, "select distinct productid from plant1_report");
    // Unlike the mix designs above, a product may have any code prefix, but it must exist exactly
    // once in BCItem.
    for (const auto& p : products)
        EXPECT_EQ(count(Db::Erp, "select count(*) from BCItem where Code = ?", {p[0]}), 1);

    // Plant items: fly ash without stock value, sand with stock.
    EXPECT_EQ(text(Db::Erp, "select cast(StockQty as char) from vwPlantItems where Code = "
                            "'5550000002000'"),
              "0.0000");
    EXPECT_GT(dbs()
                  .scalar(Db::Erp, "select StockQty from vwPlantItems where Code = '5550000003000'")
                  .toDouble(),
              0.0);
    EXPECT_EQ(count(Db::Erp, "select count(*) from vwPlantItems"), 9);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCWarehouse where Code in ('006', '007')"), 2);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCShelf where Code in ('006', '007')"), 2);

    // Orders of the partner, finished goods, plans, accounts, empty tokens.
    EXPECT_GT(count(Db::Erp, "select count(*) from BCSaleOrder where ArCode = '09-พว0001' and "
                             "IsCancel = 0"),
              2);
    // The join counts order lines and not orders, so a single order with three lines would be
    // enough.
    EXPECT_GT(count(Db::Erp, "select count(*) from BCPurchaseOrder o join BCPurchaseOrderSub s on "
                             "s.DocNo = o.DocNo where o.apcode = '01-พว0001' and o.IsCancel = 0"),
              2);
    // Null and the empty string both count as having no sale order yet.
    EXPECT_GT(count(Db::Report, "select count(*) from plv_purchaseorder where ordertoarcode = "
                                "'09-พว0001' and (zm_saleorder is null or zm_saleorder = '')"),
              0);
    // min() over an empty table is null, which arrives as an empty string and stops the test
    // below.
    const QString firstFinished = text(Db::Erp, "select min(DocNo) from BCFinishGoods");
    ASSERT_FALSE(firstFinished.isEmpty());
    // The number is joined into the text because callRows sends plain SQL without bound values.
    const auto labels = callRows(Db::Erp, "call Finishgood('" + firstFinished + "')");
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_FALSE(labels[0]["url"].toString().isEmpty());
    EXPECT_GT(count(Db::Erp, "select count(*) from BCItem where Code like '111%' and Name1 = "
                             "'กิ๊ฟล๊อกลวดหนาม'"),
              0);
    // Names that carry either marker in brackets are left out, and at least three accounts must
    // remain.
    EXPECT_GT(count(Db::Erp, "select count(*) from bcar where Name1 not like '%(ยกเลิก)%' and "
                             "Name1 not like '%(ไม่ใช้)%'"),
              2);
    for (const char* lookup : {"select count(*) from zm_plan_status where plan_status_id = 1",
                               "select count(*) from zm_plan_type where zm_plan_type_id = 1",
                               "select count(*) from zm_plan_piority where zm_plan_piority_id = 1",
                               "select count(*) from zm_plan_item_status where "
                               "plan_item_status_id = 1"})
        EXPECT_EQ(count(Db::Report, lookup), 1) << lookup;
    // Counts detail rows that have a plan, so details pointing to a missing plan do not add to the
    // two.
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan p join zm_plan_detail d on "
                                "d.plan_id = p.plan_id"),
              2);
    EXPECT_EQ(text(Db::Report, "select debit_gr_acc_code from acc_code"), "510100");
    EXPECT_EQ(count(Db::Report, "select count(*) from slack_token"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from line_token"), 0);
    // The key is spelled differently on the two sides, sika_formular and Formular; at least one
    // pair has to match.
    EXPECT_GT(count(Db::Plant, "select count(*) from Item_Sika_formula f join sika_formula s on "
                               "s.sika_formular = f.Formular"),
              0);
}
