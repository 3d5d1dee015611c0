// The sand and stone purchase summaries through the real screens: the
// ERP's AP invoices of a supplier and item summed per invoice, and sending
// them into the report database's summary tables, which replaces the rows
// of the searched range in one transaction.
#include "data/Posting.h"
#include "support/DataModuleFixture.h"
#include "support/FixtureRows.h"

#include "data/IniFile.h"
#include "data/Settings.h"
#include "receipt/PurchaseSummarySend.h"
#include "receipt/SandSummaryWindow.h"
#include "receipt/StoneSummaryWindow.h"
#include "support/PostingObserver.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace zmtest;
using zm::MsgKind;

namespace {

// The supplier codes go into the settings file in SetUp and must come back from each window's
// supplierCode(). The item codes are written nowhere by the tests: TheTwoScreens expects each
// window's kind() to bring its own, so these two must agree with what the windows use.
const QString kSandAp = QStringLiteral("01-ทร0001");
const QString kStoneAp = QStringLiteral("01-ศล0001");
const QString kSandItem = QStringLiteral("5550000003000");
const QString kStoneItem = QStringLiteral("5550000003001");

// One of the two screens with what sets it apart.
struct Kind {
    const char* name;
    QString windowName, header, supplier, item, otherItem, table;
    // Builds a new window on each call and hands it over as the base class, so the loops can drive
    // both screens through one set of members. The caller owns the window.
    std::function<std::unique_ptr<zm::PurchaseSummaryWindow>()> make;
};

// The order matters: tests that need a single screen take index 0 for sand and 1 for stone, and
// SendingReplacesTheSearchedRangeOnce relies on sand coming first. Each kind's otherItem is the
// other kind's item, so a seeded invoice can carry a line the screen must leave out.
QList<Kind> kinds() {
    return {
        {"sand", "SandForm", "ระบบดึงข้อมูลทราย", kSandAp, kSandItem, kStoneItem, "sand_report",
         [] { return std::make_unique<zm::SandSummaryWindow>(); }},
        {"stone", "StoneForm", "ระบบดึงข้อมูลหิน", kStoneAp, kStoneItem, kSandItem, "stone_report",
         [] { return std::make_unique<zm::StoneSummaryWindow>(); }},
    };
}

// Every test starts from empty invoice and summary tables and then follows the same path:
// addInvoice() or seed() fills the ERP side, search() loads a window's list, a click on its send
// button writes the summary, and reportRows() reads back what the table holds.
class PurchaseSummaries : public DataModuleTest {
protected:
    // Runs before each test but not between the two kinds of a loop inside one, so such loops
    // clear the invoices themselves. The supplier codes are saved before any test builds a window.
    void SetUp() override {
        DataModuleTest::SetUp();
        zm::IniFile ini(zm::settingsPath("ZM.ini"));
        ini.load();
        ini.setValue("INSTALLATION", "SandSupplierCode", kSandAp);
        ini.setValue("INSTALLATION", "StoneSupplierCode", kStoneAp);
        ini.save();
        for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
        for (const char* t : {"sand_report", "stone_report"})
            dbs().exec(Db::Report, QString("delete from ") + t);
        connectAll();
    }

    struct Line {
        QString item;
        QString qty;
    };
    // Header and lines share number, date and supplier, and the lines are numbered from 0 in the
    // order given. Quantities are passed as text, so a value such as 0.0001 does not go through a
    // double here. The description contains the document number, which lets a test tell whose text
    // ended up in a row.
    static void addInvoice(const QString& docNo, const QString& date, const QString& ap,
                           const QList<Line>& lines, int cancel = 0) {
        zmtest::insertComplete(Db::Erp, "BCAPINVOICE",
                               {"DocNo", "DocDate", "ApCode", "MyDescription", "IsCancel"},
                               {docNo, date, ap, "แพล้นท์ 2 DP " + docNo, cancel});
        int n = 0;
        for (const Line& l : lines)
            zmtest::insertComplete(Db::Erp, "BCAPINVOICESUB",
                                   {"DocNo", "DocDate", "ApCode", "ItemCode", "Qty", "LineNumber"},
                                   {docNo, date, ap, l.item, l.qty, n++});
    }
    // December 1 to 15, 2026, and around it.
    static void seed(const Kind& k) {
        // Two lines of the wanted item around one of the other: 100.5 + 200.25 gives 300.75, and
        // the 999 must not be added.
        addInvoice("GR-A", "2026-12-05 00:00:00", k.supplier,
                   {{k.item, "100.5"}, {k.otherItem, "999"}, {k.item, "200.25"}});
        // Inside the range with the right supplier and item, so only the cancel flag keeps it out.
        addInvoice("GR-B", "2026-12-10 00:00:00", k.supplier, {{k.item, "50"}}, 1);
        // Midnight of the first day, the earliest moment that still belongs to the range.
        addInvoice("GR-C", "2026-12-01 00:00:00", k.supplier, {{k.item, "10"}});
        // The last second of the last day. The sum 20.0001 shows as 20.00 in the grid, so this
        // invoice also reveals whether the exact value or the displayed one is sent.
        addInvoice("GR-D", "2026-12-15 23:59:59", k.supplier, {{k.item, "20"}, {k.item, "0.0001"}});
        // One second before the range begins.
        addInvoice("GR-E", "2026-11-30 23:59:59", k.supplier, {{k.item, "30"}});
        // Midnight after the last day; an upper bound that took in the following midnight would
        // wrongly list it.
        addInvoice("GR-F", "2026-12-16 00:00:00", k.supplier, {{k.item, "40"}});
        // The right item from another supplier.
        addInvoice("GR-G", "2026-12-06 00:00:00", "01-XX9999", {{k.item, "60"}});
        // The right supplier without a single line of the wanted item: it must give no row at all,
        // not a row with an empty sum.
        addInvoice("GR-H", "2026-12-07 00:00:00", k.supplier, {{k.otherItem, "70"}});
    }
    // Puts in a summary row as an earlier send would have left it. Its description starts
    // differently from the one addInvoice() writes, so a comparison shows whether a row was kept
    // or newly sent.
    static void addReportRow(const Kind& k, const QString& docNo, const QString& date,
                             const QString& amount) {
        dbs().exec(Db::Report,
                   "insert into " + k.table +
                       " (docno, docdate, description, amount) values (?, ?, ?, ?)",
                   {docNo, date, "เดิม " + docNo, amount});
    }
    // docno|docdate|description|amount of every row, by date and number.
    static QStringList reportRows(const Kind& k) {
        QStringList out;
        // The database itself turns date and amount into text, so the comparison sees the stored
        // decimals, for example 300.7500, without a detour through a double.
        for (const auto& r :
             dbs().rows(Db::Report, "select docno, cast(docdate as char), description, "
                                    "cast(amount as char) from " +
                                        k.table + " order by docdate, docno"))
            out << QString("%1|%2|%3|%4")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }
    // Goes through the real search button, because setting the dates alone does not change the
    // list or the range that a later send replaces.
    static void search(zm::PurchaseSummaryWindow& f, const QDate& from, const QDate& to) {
        f.searchBar->setDates(from, to);
        QTest::mouseClick(f.searchBar->searchButton(), Qt::LeftButton);
    }
    // Reads the text as displayed, in the order the rows are shown. For the exact figure behind a
    // rounded amount, ask the grid's model instead.
    static QStringList column(zm::DataGrid* grid, const QString& field) {
        QStringList out;
        for (int row : grid->shownRows())
            out << grid->cellText(row, field);
        return out;
    }
    // For a send that must succeed. The dialogs are announced before the click because they come
    // up while the click is being handled; sends that are refused or answered with No script their
    // own dialogs.
    void send(zm::PurchaseSummaryWindow& f) {
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการนำเข้าข้อมูล", zm::Yes);
        dialogs->expect(MsgKind::Information, "นำเข้าสำเร็จ");
        QTest::mouseClick(f.sendButton, Qt::LeftButton);
        dialogs->expectDone();
    }
};

// The range that seed() lays its invoices around; changing one means changing the other.
const QDate kFrom(2026, 12, 1), kTo(2026, 12, 15);

// The stone summary's send and a refresh of the sand summary's list,
// delivered by the event loop during a sand send whose last row is refused:
// nothing of the refused send stays; the stone send follows when it ended, in
// full.
TEST_F(PurchaseSummaries, OtherWorkDuringASendNeitherJoinsNorBreaksIt) {
    seed(kinds()[0]);
    // These two are the stone screen's whole list: the sand invoices belong to another supplier,
    // even where they carry a stone line.
    addInvoice("GS-1", "2026-12-05 00:00:00", kStoneAp, {{kStoneItem, "12"}});
    addInvoice("GS-2", "2026-12-06 00:00:00", kStoneAp, {{kStoneItem, "13"}});
    // Lies in the range, so the sand send deletes it first. Finding it again afterwards shows that
    // the delete was undone too.
    addReportRow(kinds()[0], "GR-B", "2026-12-10", "50");
    const QStringList sandBefore = reportRows(kinds()[0]);
    zm::SandSummaryWindow sand;
    zm::StoneSummaryWindow stone;
    for (zm::PurchaseSummaryWindow* f : {static_cast<zm::PurchaseSummaryWindow*>(&sand),
                                         static_cast<zm::PurchaseSummaryWindow*>(&stone)}) {
        f->show();
        search(*f, kFrom, kTo);
    }
    QSqlQuery trigger(dbs().connection(Db::Report));
    // The list is sent newest first, GR-D, GR-A, GR-C, so refusing GR-C stops the send at its last
    // row, after the delete and two inserts.
    ASSERT_TRUE(trigger.exec("create trigger refuse_last before insert on sand_report for each "
                             "row begin if new.docno = 'GR-C' then signal sqlstate '45000' set "
                             "message_text = 'refused: last statement'; end if; end"));
    bool refreshed = false;
    // Both actions are aimed at the stone window and arrive while the sand send is under way:
    // first a click on its send button, then a new search. The flag records that the search found
    // rows even at that moment.
    zmtest::DuringNextPosting during(
        {{&stone, [&] { QTest::mouseClick(stone.sendButton, Qt::LeftButton); }},
         {&stone, [&] {
              search(stone, kFrom, kTo);
              refreshed = stone.summaryGrid->rowCount() > 0;
          }}});
    // Two sends overlap here, so the dialogs are answered as they come and checked by their texts
    // instead of being announced in order.
    dialogs->allowAny(zm::Yes);
    QTest::mouseClick(sand.sendButton, Qt::LeftButton);
    during.stop();
    ASSERT_TRUE(during.delivered());
    EXPECT_TRUE(refreshed);
    // The refusal is still the latest message when the click returns, so the stone send has not
    // reported success yet; its table is empty for the same reason.
    EXPECT_EQ(dialogs->texts().last(), "refused: last statement");
    EXPECT_EQ(reportRows(kinds()[0]), sandBefore);
    EXPECT_EQ(reportRows(kinds()[1]), QStringList());

    ASSERT_TRUE(trigger.exec("drop trigger refuse_last"));
    // Gives the waiting stone send its turn in the event loop. Without this the two rows expected
    // below would not be there.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->texts().last(), "นำเข้าสำเร็จ");
    EXPECT_EQ(reportRows(kinds()[1]).size(), 2);
    EXPECT_EQ(reportRows(kinds()[0]), sandBefore);
    // The observer is set on the class, not on an object of this test, so it is cleared here and
    // does not reach into the next test.
    zm::Posting::setObserver(nullptr);
}

// The send without its screen: a plain request of rows and a range in, the
// rows deleted and inserted out; what it replaced is in the table.
TEST_F(PurchaseSummaries, TheSendAloneReplacesTheRangeByTheRowsItIsGiven) {
    const Kind k = kinds()[1];
    // Two rows on the first and last day of the range and two on the days just outside it: exactly
    // the first two may be deleted.
    addReportRow(k, "GR-IN", "2026-12-01", "1");
    addReportRow(k, "GR-IN2", "2026-12-15", "2");
    addReportRow(k, "GR-BEFORE", "2026-11-30", "3");
    addReportRow(k, "GR-AFTER", "2026-12-16", "4");

    zm::PurchaseSummarySendRequest request;
    request.reportTable = k.table;
    request.from = kFrom;
    request.to = kTo;
    request.rows = {
        {"GR-X", QDateTime(QDate(2026, 12, 3), QTime(13, 45)), "หิน GR-X", "12.34565"},
        {"GR-Y", QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)), "หิน GR-Y", "0.0001"},
    };
    zm::PurchaseSummarySend sending;
    QList<int> progress;
    // Called with the number of rows done so far, so two rows give 1 and 2. The leading 0 that the
    // screen tests see is not part of this callback.
    sending.progress = [&](int done) { progress << done; };
    const zm::PurchaseSummarySendResult result = sending.run(request);

    EXPECT_EQ(result.rowsDeleted, 2);
    EXPECT_EQ(result.rowsInserted, 2);
    // 12.34565 lies exactly between 12.3456 and 12.3457 and goes to the even last digit, 12.3456;
    // rounding halves up would give 12.3457.
    EXPECT_EQ(progress, (QList<int>{1, 2}));
    // The time of day is dropped and the amount rounded to four places,
    // halves to even.
    EXPECT_EQ(
        reportRows(k),
        QStringList({"GR-BEFORE|2026-11-30|เดิม GR-BEFORE|3.0000", "GR-X|2026-12-03|หิน GR-X|12.3456",
                     "GR-Y|2026-12-15|หิน GR-Y|0.0001", "GR-AFTER|2026-12-16|เดิม GR-AFTER|4.0000"}));
    EXPECT_EQ(dbs().scalar(Db::Report, "select count(*) from sand_report").toInt(), 0);

    // A refused row: the send throws and the table is as it was.
    const QStringList before = reportRows(k);
    // A number longer than the column holds.
    request.rows.append({QString("GR-%1").arg("", 30, QChar('Z')),
                         QDateTime(QDate(2026, 12, 4), QTime()), "หิน GR-Z", "1"});
    // The state to come back to is the one after the first send, with GR-X and GR-Y in it, since
    // the copy was taken after that send.
    EXPECT_THROW(zm::PurchaseSummarySend().run(request), std::exception);
    EXPECT_EQ(reportRows(k), before);
}

} // namespace

TEST_F(PurchaseSummaries, TheTwoScreens) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        auto f = k.make();
        f->show();
        EXPECT_EQ(f->objectName(), k.windowName);
        EXPECT_EQ(f->header->title(), k.header);
        EXPECT_EQ(f->supplierCode(), k.supplier);
        EXPECT_EQ(f->kind().itemCode, k.item);
        EXPECT_EQ(f->kind().reportTable, k.table);
        EXPECT_EQ(f->searchBar->firstLabel()->text(), "ค้นหา วันที่");
        EXPECT_EQ(f->searchBar->secondLabel()->text(), "ถึงวันที่");
        EXPECT_EQ(f->searchBar->searchButton()->text(), "ค้นหา");
        EXPECT_EQ(f->searchBar->firstDate(), QDate::currentDate());
        EXPECT_EQ(f->searchBar->secondDate(), QDate::currentDate());
        EXPECT_EQ(f->pages->tabText(0), "รายการเอกสาร");
        EXPECT_FALSE(f->progressBar->isVisible());
        EXPECT_EQ(f->sendButton->text(), "ส่งข้อมูล");
        EXPECT_EQ(f->exitButton->text(), "ออก");
        const QStringList captions = {"วันที่", "DocNo", "รายการ", "ยอดรวม"};
        const QStringList fields = {"DocDate", "DocNo", "MyDescription", "amount"};
        // Stops the test here if the count is wrong, because the loop below reads the columns by
        // index.
        ASSERT_EQ(f->summaryGrid->columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(f->summaryGrid->column(c).caption, captions[c]);
            EXPECT_EQ(f->summaryGrid->column(c).field, fields[c]);
        }
        // The window is still read after this click and belongs to the unique_ptr, so leaving the
        // screen must hide it and not destroy it.
        QTest::mouseClick(f->exitButton, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    }
    dialogs->expectDone();
}

TEST_F(PurchaseSummaries, AnInvoiceIsListedOnceWithItsLinesSummed) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // Both kinds seed the same document numbers, so the first kind's invoices have to go
        // before the second round.
        for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
        seed(k);
        auto f = k.make();
        f->show();
        search(*f, kFrom, kTo);
        // Newest first; the first day from 00:00:00 and the last to 23:59:59;
        // cancelled invoices, other suppliers and other items stay out.
        EXPECT_EQ(column(f->summaryGrid, "DocNo"), QStringList({"GR-D", "GR-A", "GR-C"}));
        EXPECT_EQ(column(f->summaryGrid, "amount"), QStringList({"20.00", "300.75", "10.00"}));
        EXPECT_EQ(column(f->summaryGrid, "MyDescription"),
                  QStringList({"แพล้นท์ 2 DP GR-D", "แพล้นท์ 2 DP GR-A", "แพล้นท์ 2 DP GR-C"}));
        // Seven characters are just enough for 20.0001, so further zeros behind it do not matter,
        // while the grid shows only 20.00 for the same value.
        EXPECT_EQ(f->summaryGrid->model()->value(0, "amount").toString().left(7), "20.0001")
            << "the sum is exact";
        // The window remembers the range it searched, apart from what the date bar shows later.
        EXPECT_EQ(f->searchedFrom(), kFrom);
        EXPECT_EQ(f->searchedTo(), kTo);
        EXPECT_FALSE(zm::BusyPointer::isBusy());
    }
    dialogs->expectDone();
}

TEST_F(PurchaseSummaries, SendingReplacesTheSearchedRangeOnce) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        seed(k);
        // Earlier summaries: the cancelled GR-B and an outdated GR-A in the
        // range, and rows around it that stay.
        addReportRow(k, "GR-B", "2026-12-10", "50");
        addReportRow(k, "GR-A", "2026-12-05", "1");
        addReportRow(k, "GR-OLD", "2026-11-30", "5");
        addReportRow(k, "GR-NEW", "2026-12-16", "6");

        auto f = k.make();
        f->show();
        search(*f, kFrom, kTo);
        QList<QPair<int, bool>> progress; // value, bar shown
        // Connected after the search, so only the send is recorded. The maximum of 3 is the number
        // of listed invoices and must already be set when the bar moves to 0.
        QObject::connect(f->progressBar, &QProgressBar::valueChanged, [&](int v) {
            progress.append({v, f->progressBar->isVisible()});
            EXPECT_EQ(f->progressBar->maximum(), 3);
            EXPECT_TRUE(zm::BusyPointer::isBusy());
        });
        // GR-B disappears because a cancelled invoice brings no new row, GR-A changes from 1 to
        // 300.75, and the rows of November 30 and December 16 keep their old text.
        const QStringList expected = {
            "GR-OLD|2026-11-30|เดิม GR-OLD|5.0000",      "GR-C|2026-12-01|แพล้นท์ 2 DP GR-C|10.0000",
            "GR-A|2026-12-05|แพล้นท์ 2 DP GR-A|300.7500", "GR-D|2026-12-15|แพล้นท์ 2 DP GR-D|20.0001",
            "GR-NEW|2026-12-16|เดิม GR-NEW|6.0000",
        };
        // The bar repaints without running the event loop: a timer that is
        // due all the time gets no chance while the transaction is open.
        int ticks = 0;
        QTimer due;
        due.setInterval(0);
        QObject::connect(&due, &QTimer::timeout, [&] { ++ticks; });
        // The second round sends the same list again without a new search. It must first delete
        // what the first round inserted, otherwise each invoice would appear twice.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            progress.clear();
            // The timer runs only around the send. The count is never reset, so a single tick in
            // either round fails the test.
            due.start();
            send(*f);
            due.stop();
            EXPECT_EQ(ticks, 0) << "the send ran the event loop";
            EXPECT_EQ(reportRows(k), expected) << "one row per invoice";
            EXPECT_EQ(progress,
                      (QList<QPair<int, bool>>{{0, true}, {1, true}, {2, true}, {3, true}}));
            EXPECT_FALSE(f->progressBar->isVisible());
            EXPECT_FALSE(zm::BusyPointer::isBusy());
        }
        // Only this screen's table: the sand screen, sending first, leaves
        // the stone table empty.
        if (k.table == "sand_report")
            EXPECT_EQ(dbs().scalar(Db::Report, "select count(*) from stone_report").toInt(), 0);
        // Makes room for the next kind, whose seed uses the same document numbers. The report rows
        // may stay, since each kind has its own table.
        for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
    }
}

TEST_F(PurchaseSummaries, ChangedDatesAfterTheSearchDoNotWidenWhatIsReplaced) {
    const Kind k = kinds()[0];
    seed(k);
    // This row and GR-LATE lie outside the searched range but inside the wider one set on the date
    // bar later. A send that took its range from the bar would delete them.
    addReportRow(k, "GR-OLD", "2026-11-20", "5");
    addReportRow(k, "GR-LATE", "2026-12-20", "6");
    addReportRow(k, "GR-B", "2026-12-10", "50");
    zm::SandSummaryWindow f;
    f.show();
    search(f, kFrom, kTo);
    // Only the dates change; no search follows, so the list and the searched range stay as they
    // were.
    f.searchBar->setDates(QDate(2026, 11, 1), QDate(2026, 12, 31));
    send(f);
    EXPECT_EQ(reportRows(k), QStringList({
                                 "GR-OLD|2026-11-20|เดิม GR-OLD|5.0000",
                                 "GR-C|2026-12-01|แพล้นท์ 2 DP GR-C|10.0000",
                                 "GR-A|2026-12-05|แพล้นท์ 2 DP GR-A|300.7500",
                                 "GR-D|2026-12-15|แพล้นท์ 2 DP GR-D|20.0001",
                                 "GR-LATE|2026-12-20|เดิม GR-LATE|6.0000",
                             }));
    // A narrower range shown now does not keep searched rows from being sent.
    f.searchBar->setDates(QDate(2026, 12, 5), QDate(2026, 12, 5));
    send(f);
    // Three sent rows and the two outside. Deleting only December 5 and inserting all three again
    // would not leave five, and neither would sending only that day's invoice.
    EXPECT_EQ(reportRows(k).size(), 5);
}

TEST_F(PurchaseSummaries, NothingToSendOrNoToTheQuestionChangesNothing) {
    const Kind k = kinds()[1];
    seed(k);
    addReportRow(k, "GR-B", "2026-12-10", "50");
    const QStringList before = reportRows(k);
    zm::StoneSummaryWindow f;
    f.show();
    // Before any search, and after a search that found nothing.
    dialogs->expect(MsgKind::Error, "ไม่พบข้อมูลนำเข้า");
    QTest::mouseClick(f.sendButton, Qt::LeftButton);
    // No seeded invoice is older than November 30, so the list is empty. The error must come
    // straight away, without the question first.
    search(f, QDate(2026, 10, 1), QDate(2026, 10, 31));
    dialogs->expect(MsgKind::Error, "ไม่พบข้อมูลนำเข้า");
    QTest::mouseClick(f.sendButton, Qt::LeftButton);
    // Now there are rows to send, so the question appears, and only the answer No keeps the table
    // unchanged.
    search(f, kFrom, kTo);
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการนำเข้าข้อมูล", zm::No);
    QTest::mouseClick(f.sendButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(reportRows(k), before);
    EXPECT_FALSE(f.progressBar->isVisible());
}

TEST_F(PurchaseSummaries, AFailureWhileSendingLeavesTheEarlierSummary) {
    const Kind k = kinds()[0];
    seed(k);
    // One row that the send would remove for good and one it would replace, so a missing rollback
    // shows in either of them.
    addReportRow(k, "GR-B", "2026-12-10", "50");
    addReportRow(k, "GR-A", "2026-12-05", "1");
    const QStringList before = reportRows(k);
    // The report database refuses the last row of the summary.
    {
        QSqlQuery q(dbs().connection(Db::Report));
        // The trigger raises an error of its own with a fixed text, and the screen must pass
        // exactly that text on in its error dialog.
        ASSERT_TRUE(q.exec("create trigger refuse_gr_c before insert on sand_report for each row "
                           "begin if new.docno = 'GR-C' then signal sqlstate '45000' set "
                           "message_text = 'GR-C refused'; end if; end"))
            << q.lastError().text().toStdString();
    }
    zm::SandSummaryWindow f;
    f.show();
    search(f, kFrom, kTo);
    // Counts the bar's changes while it is visible: 0 at the start, 1 after GR-D, 2 after GR-A.
    // GR-C is refused, so a 3 is never reported.
    int shownWhileSending = 0;
    QObject::connect(f.progressBar, &QProgressBar::valueChanged,
                     [&](int) { shownWhileSending += f.progressBar->isVisible(); });
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการนำเข้าข้อมูล", zm::Yes);
    dialogs->expect(MsgKind::Error, "GR-C refused");
    QTest::mouseClick(f.sendButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(shownWhileSending, 3) << "from 0, two rows went in before the refusal";
    EXPECT_EQ(reportRows(k), before) << "the delete and the rows sent are rolled back";
    EXPECT_FALSE(f.progressBar->isVisible());
    EXPECT_FALSE(zm::BusyPointer::isBusy());

    // Sending again once the database takes the row repairs the range.
    dbs().exec(Db::Report, "drop trigger refuse_gr_c");
    // No new search is needed: the failed send leaves the list and its range in place, so a second
    // click can finish the job.
    send(f);
    // This time the delete takes effect as well: GR-B is gone and the old GR-A amount of 1 has
    // given way to the sum.
    EXPECT_EQ(reportRows(k), QStringList({"GR-C|2026-12-01|แพล้นท์ 2 DP GR-C|10.0000",
                                          "GR-A|2026-12-05|แพล้นท์ 2 DP GR-A|300.7500",
                                          "GR-D|2026-12-15|แพล้นท์ 2 DP GR-D|20.0001"}));
}
