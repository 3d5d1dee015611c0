// QR-code labels of finished goods through the real screen: documents of a
// date range, the label lines of the ERP's Finishgood procedure, and labels
// printed into a PDF file named as the label printer, read back with
// pdftotext, pdftoppm and zbarimg.
#include "support/DataModuleFixture.h"
#include "support/ThaiText.h"

#include "data/IniFile.h"
#include "data/Settings.h"
#include "masterdata/QrLabelWindow.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"
#include "ui/report/Report.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace zmtest;
using zm::MsgKind;

namespace {

// Prints QR labels of finished goods through the real window and examines the resulting PDF. SetUp
// fills the ERP tables and enters a PDF path as the label printer's name, so a print becomes a
// file. A test searches a date range, picks a document and prints; the file is then read as text
// for names and quantities and as an image for the code and the layout. Since an existing file
// counts as proof of printing, a test that prints more than once removes the earlier file wherever
// it would blur the result.
const QString kCompany = QStringLiteral("บริษัท ตัวอย่าง คอนกรีต จำกัด");
// Expected in two places: when the question for the number of copies gets an answer that is not a
// whole number, and when printing starts with fewer than one copy.
const QString kRefused = QStringLiteral("จำนวนสำเนาต้องเป็นจำนวนเต็มตั้งแต่ 1 ขึ้นไป");

// What zbarimg reads from a PNG, without its closing line break.
QString decodeQr(const QString& png) {
    QProcess p;
    // The order of the -S options matters: all symbologies are switched off first and QR alone is
    // switched on again. --raw leaves out the type prefix, so the output is the bare content.
    // zbarimg ends with a non-zero code when it finds no symbol.
    p.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", png});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << "zbarimg found no code in " << png.toStdString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

// One page of a PDF as a PNG at dpi.
QImage rasterize(const QString& pdf, int page, int dpi, const QString& pngBase) {
    QProcess p;
    // -f and -l name the same page, and -singlefile keeps pdftoppm from adding a page number to
    // the name. The picture is therefore at pngBase plus ".png", where the line below and the
    // caller look for it.
    p.start("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", "-png", pdf, pngBase});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // A file that cannot be read gives a null image, which the caller has to check before
    // measuring.
    return QImage(pngBase + ".png");
}

// Returns the plain report of pdfinfo, from which a test reads the page size in points.
QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The fixture for the label tests: ERP tables with documents at the edges of December 2026, and an
// installation whose label printer is a PDF file in a temporary directory.
class QrLabels : public DataModuleTest {
protected:
    // Runs once, ahead of the first test, so the Thai fallback fonts are in place before any label
    // is drawn.
    static void SetUpTestSuite() { zm::report::installThaiFontFallbacks(); }

    void SetUp() override {
        DataModuleTest::SetUp();
        // A fresh ERP stand-in each time: one test puts a procedure of its own
        // in place of Finishgood.
        dbs().recreate({Db::Erp});
        connectAll();
        pdf = dir.filePath("labels.pdf");
        // Written before a test builds its window, so the printer and the company name are there
        // whenever the window reads them.
        writeInstallation(pdf);
        dbs().exec(Db::Erp, "insert into BCItemUnit (Code, Name) values ('5', 'แผ่น'), ('6', 'ต้น')");
        dbs().exec(Db::Erp, "insert into BCItem (Code, Name1) values "
                            "('1110000000002', 'เสารั้วคอนกรีต 4 นิ้ว x 2.00 ม.'), "
                            "('1110000000003', 'แผ่นพื้นสำเร็จรูป 35 x 300 ซม.'), "
                            "('1110000000004', 'ท่อระบายน้ำคอนกรีต 60 ซม.')");
        // The dates sit on both edges of December: the last second of November and the first of
        // January must stay out, the first and last second of December must be found. They are
        // inserted out of order, so the expected sequence proves the sorting.
        addDocument("IE6911-0009", "2026-11-30 23:59:59", 1);
        addDocument("IE6912-0002", "2026-12-12 16:30:00", 3);
        addDocument("IE6912-0004", "2026-12-20 16:30:00", 2);
        addDocument("IE6912-0001", "2026-12-01 00:00:00", 1);
        addDocument("IE6912-0009", "2026-12-31 23:59:59", 1);
        addDocument("IE6901-0001", "2027-01-01 00:00:00", 1);
        addLine("IE6912-0002", 0, "1110000000002", "691212-1", "150", "6");
        addLine("IE6912-0002", 1, "1110000000003", "691212-2", "40", "5");
        // Above a thousand and with one decimal, to show both the separator and the rounding to
        // two places: 1,250.50.
        addLine("IE6912-0002", 2, "1110000000004", "691212-3", "1250.5", "5");
        addLine("IE6912-0004", 0, "1110000000003", "691220-1", "60", "5");
        addLine("IE6912-0004", 1, "1110000000002", "691220-2", "80", "6");
        // Empty lot, quantity and unit, one each.
        addLine("IE6912-0001", 0, "1110000000003", QVariant(), "120", "5");
        // The quantity is 0 here. The test of the empty places turns it into NULL itself, after
        // changing the column to allow that.
        addLine("IE6912-0001", 1, "1110000000003", "L-2", "0", "5");
        addLine("IE6912-0001", 2, "1110000000002", "L-3", "5", QVariant());
    }
    void TearDown() override {
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
    }

    // Runs a statement as plain text, with nothing bound; the tests use it to alter tables and to
    // replace a procedure. An error is recorded as a failure, but the test goes on.
    static void execText(Db db, const QString& sql) {
        QSqlQuery q(dbs().connection(db));
        if (!q.exec(sql))
            ADD_FAILURE() << q.lastError().text().toStdString();
    }
    static void writeInstallation(const QString& printer) {
        zm::IniFile ini(zm::settingsPath("ZM.ini"));
        ini.load();
        // A null printer leaves the key alone. An empty string that is not null would be written.
        if (!printer.isNull())
            ini.setValue("INSTALLATION", "LabelPrinterName", printer);
        ini.setValue("INSTALLATION", "CompanyName", kCompany);
        ini.save();
    }
    // lines does not create any lines; it only makes up the total, so 3 gives 3000 and is shown as
    // "3,000.00". The lines themselves come from addLine.
    static void addDocument(const QString& docNo, const QString& date, int lines) {
        dbs().exec(Db::Erp,
                   "insert into BCFinishGoods (DocNo, DocDate, MyDescription, SumOfAmount) "
                   "values (?, ?, ?, ?)",
                   {docNo, date, "รับสินค้าสำเร็จรูปจากการผลิต", lines * 1000});
    }
    static void addLine(const QString& docNo, int line, const QString& item, const QVariant& lot,
                        const QVariant& qty, const QVariant& unit) {
        dbs().exec(
            Db::Erp,
            "insert into BCFinishGoodsSub (DocNo, LineNumber, ItemCode, ItemName, LotNumber, "
            "Qty, UnitCode, Amount) values (?, ?, ?, 'x', ?, ?, ?, ?)",
            {docNo, line, item, lot, qty, unit, 100 * (line + 1)});
    }

    // The screen, shown, with December 2026 searched.
    std::unique_ptr<zm::QrLabelWindow> openSearched() {
        auto window = std::make_unique<zm::QrLabelWindow>();
        window->show();
        // The dates have to be set before the click, since the window starts with today in both
        // fields.
        window->searchBar->setDates(QDate(2026, 12, 1), QDate(2026, 12, 31));
        QTest::mouseClick(window->searchBar->searchButton(), Qt::LeftButton);
        return window;
    }
    // Gives -1 when the document is not listed, so callers must have searched a range that
    // contains it.
    static int rowOf(zm::DataGrid* grid, const QString& docNo) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->model()->value(row, "DocNo").toString() == docNo)
                return row;
        return -1;
    }
    static QPoint cellCentre(zm::DataGrid* grid, int row) {
        QTableView* view = grid->view();
        // Column 1 of the view is the grid's first own column; the header check below finds grid
        // column c at c + 1 too. The point is in viewport coordinates and fits only events sent to
        // the viewport.
        return view->visualRect(view->model()->index(row, 1)).center();
    }
    static void clickRow(zm::DataGrid* grid, int row) {
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, row));
    }
    static void doubleClickRow(zm::DataGrid* grid, int row) {
        // Taken once, so both clicks hit the same spot even if the first one changes something in
        // the window.
        const QPoint at = cellCentre(grid, row);
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
    }
    static void clickTab(zm::QrLabelWindow& f, int index) {
        QTabBar* bar = f.tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // A failed ASSERT returns from this helper alone, and the test that called it carries on.
        ASSERT_EQ(f.tabs->currentIndex(), index);
    }
    static QStringList column(zm::DataGrid* grid, const QString& field) {
        QStringList out;
        for (int row : grid->shownRows())
            out << grid->cellText(row, field);
        return out;
    }
    // The product name of every page of the printed file.
    QStringList printedProducts(const QStringList& candidates) const {
        QStringList out;
        const int pages = pdfPageCount(pdf);
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            // Stays "?" when no candidate occurs exactly once on the page, so a blank label or a
            // doubled name fails the comparison instead of shortening the list.
            QString found = "?";
            for (const QString& c : candidates)
                if (countThai(text, c) == 1)
                    found = c;
            out << found;
        }
        return out;
    }

    // Belongs to one test and is removed with its contents when the fixture goes, so no test can
    // find the printout of another.
    QTemporaryDir dir;
    // Serves twice: as the printer name in the settings and as the file the tests read.
    QString pdf;
    // These three names must match the BCItem rows of SetUp character for character, as they are
    // searched for in the printed text.
    const QString post = QStringLiteral("เสารั้วคอนกรีต 4 นิ้ว x 2.00 ม.");
    const QString slab = QStringLiteral("แผ่นพื้นสำเร็จรูป 35 x 300 ซม.");
    const QString pipe = QStringLiteral("ท่อระบายน้ำคอนกรีต 60 ซม.");
};

} // namespace

TEST_F(QrLabels, SearchListsTheDocumentsOfTheRangeAndADoubleClickShowsTheLines) {
    zm::QrLabelWindow window;
    window.show();
    EXPECT_EQ(window.objectName(), "QRCodeForm");
    EXPECT_EQ(window.header->title(), "ค้นหารายการ");
    EXPECT_EQ(window.searchBar->firstLabel()->text(), "ค้นหา วันที่");
    EXPECT_EQ(window.searchBar->secondLabel()->text(), "ถึงวันที่");
    EXPECT_EQ(window.searchBar->searchButton()->text(), "ค้นหา");
    EXPECT_EQ(window.searchBar->firstDate(), QDate::currentDate());
    EXPECT_EQ(window.searchBar->secondDate(), QDate::currentDate());
    EXPECT_EQ(window.tabs->tabText(0), "รายการ");
    EXPECT_EQ(window.tabs->tabText(1), "รายละเอียด");
    EXPECT_EQ(window.copiesLabel->text(), "จำนวน");
    EXPECT_EQ(window.copiesSpinBox->value(), 1);
    EXPECT_EQ(window.askCopiesButton->text(), "ระบุ");
    EXPECT_EQ(window.printButton->text(), "พิมพ์");
    EXPECT_EQ(window.closeButton->text(), "ปิด");
    const QStringList captions = {"เลขที่เอกสาร", "วันที่", "หมายเหตุ", "ยอดรวม"};
    const QStringList fields = {"DocNo", "DocDate", "MyDescription", "SumOfAmount"};
    ASSERT_EQ(window.documentGrid->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(window.documentGrid->column(c).caption, captions[c]);
        EXPECT_EQ(window.documentGrid->column(c).field, fields[c]);
    }
    const QStringList lineCaptions = {"LotNumber", "รายการ", "จำนวน", "หน่วยนับ", "มูลค่า"};
    const QStringList lineFields = {"LotNumber", "Name1", "Qty", "Name", "Amount"};
    ASSERT_EQ(window.lineGrid->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        // The grid's columns start at 1 in the view, hence c + 1.
        EXPECT_EQ(window.lineGrid->view()->model()->headerData(c + 1, Qt::Horizontal).toString(),
                  lineCaptions[c]);
        EXPECT_EQ(window.lineGrid->column(c).field, lineFields[c]);
    }
    ASSERT_EQ(window.lineGrid->contextMenu()->actions().size(), 1);
    EXPECT_EQ(window.lineGrid->contextMenu()->actions()[0]->text(), "พิมพ์");

    window.searchBar->setDates(QDate(2026, 12, 1), QDate(2026, 12, 31));
    QTest::mouseClick(window.searchBar->searchButton(), Qt::LeftButton);
    EXPECT_EQ(column(window.documentGrid, "DocNo"),
              QStringList({"IE6912-0001", "IE6912-0002", "IE6912-0004", "IE6912-0009"}))
        << "from 00:00:00 of the first day to 23:59:59 of the last, oldest first";
    // Row 1 is IE6912-0002, the second oldest in the range, which was entered with three lines and
    // so with a total of 3000.
    EXPECT_EQ(window.documentGrid->cellText(1, "SumOfAmount"), "3,000.00");
    EXPECT_EQ(window.documentGrid->cellText(1, "MyDescription"), "รับสินค้าสำเร็จรูปจากการผลิต");

    // The double click has to do three things: load the lines, switch to their tab and note which
    // document they belong to.
    doubleClickRow(window.documentGrid, rowOf(window.documentGrid, "IE6912-0002"));
    EXPECT_EQ(window.tabs->currentWidget(), window.linesTab);
    EXPECT_EQ(window.linesDocNo(), "IE6912-0002");
    EXPECT_EQ(column(window.lineGrid, "LotNumber"),
              QStringList({"691212-1", "691212-2", "691212-3"}));
    // The names come from the item table by code, not from the 'x' stored with the lines.
    EXPECT_EQ(column(window.lineGrid, "Name1"), QStringList({post, slab, pipe}));
    EXPECT_EQ(column(window.lineGrid, "Qty"), QStringList({"150.00", "40.00", "1,250.50"}));
    // Units are resolved as well: code 6 gives ต้น and code 5 gives แผ่น.
    EXPECT_EQ(column(window.lineGrid, "Name"), QStringList({"ต้น", "แผ่น", "แผ่น"}));
    EXPECT_EQ(column(window.lineGrid, "Amount"), QStringList({"100.00", "200.00", "300.00"}));
    EXPECT_FALSE(QFile::exists(pdf)) << "showing the lines prints nothing";
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    dialogs->expectDone();
}

TEST_F(QrLabels, ThreeLinesWithTwoCopiesGiveSixLabels) {
    auto window = openSearched();
    // A single click selects the document without opening its lines, so printing has to fetch them
    // itself.
    clickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0002"));
    window->copiesSpinBox->setValue(2);
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    dialogs->expectDone();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pdfPageCount(pdf), 6);
    // The copies are collated: the whole set is printed and then repeated, not each label twice in
    // a row.
    EXPECT_EQ(printedProducts({post, slab, pipe}),
              QStringList({post, slab, pipe, post, slab, pipe}))
        << "the set of three, twice";
    const QStringList bottoms = {"Lot NO : 691212-1 (150.00 ต้น)", "Lot NO : 691212-2 (40.00 แผ่น)",
                                 "Lot NO : 691212-3 (1,250.50 แผ่น)"};
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const QString text = pdfText(pdf, page);
        // The three texts repeat with the set: page 4 gives (4 - 1) % 3 = 0 and must carry the
        // first one again.
        EXPECT_EQ(countThai(text, bottoms[(page - 1) % 3]), 1) << text.toStdString();
        EXPECT_EQ(countThai(text, kCompany), 1);
    }
    // 82 x 82 mm a page.
    EXPECT_TRUE(pdfInfo(pdf).contains(
        QRegularExpression("Page size:\\s+23[23](\\.\\d+)? x 23[23](\\.\\d+)? pts")))
        << pdfInfo(pdf).toStdString();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(QrLabels, PrintingFromTheFirstTabUsesTheDocumentSelectedThere) {
    auto window = openSearched();
    // Loads the three lines of another document first, so the second tab holds something that a
    // print from the first tab must not use.
    doubleClickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0002"));
    ASSERT_EQ(window->lineGrid->rowCount(), 3);
    clickTab(*window, 0);
    clickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0004"));
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    // Two labels in the line order of IE6912-0004. Three would mean that the lines loaded earlier
    // had been printed.
    EXPECT_EQ(printedProducts({post, slab, pipe}), QStringList({slab, post}));
    EXPECT_EQ(window->linesDocNo(), "IE6912-0004");

    // On the second tab the loaded lines print, all of them, from a double
    // click on one line or from its menu.
    clickTab(*window, 1);
    ASSERT_EQ(window->lineGrid->rowCount(), 2);
    // Removed so that the next check cannot pass on the file just read; the expected content is
    // the same for all three prints.
    QFile::remove(pdf);
    // Row 1 is the second line, yet both lines must be printed: the double click starts the print
    // and does not narrow it.
    doubleClickRow(window->lineGrid, 1);
    EXPECT_EQ(printedProducts({post, slab, pipe}), QStringList({slab, post}));
    QFile::remove(pdf);
    window->lineGrid->contextMenu()->actions()[0]->trigger();
    EXPECT_EQ(printedProducts({post, slab, pipe}), QStringList({slab, post}));
    dialogs->expectDone();
}

TEST_F(QrLabels, EmptyLotQuantityOrUnitLeaveTheirPlacesEmpty) {
    // The ERP decides what Finishgood returns; this one hands over a line
    // without a quantity too, and still a text for its code.
    execText(Db::Erp, "alter table BCFinishGoodsSub modify Qty decimal(19,4) null");
    execText(Db::Erp, "update BCFinishGoodsSub set Qty = null where DocNo = 'IE6912-0001' "
                      "and LineNumber = 1");
    // The name must be free before the procedure can be created again. The next SetUp recreates
    // the ERP database, so the replacement does not reach other tests.
    execText(Db::Erp, "drop procedure Finishgood");
    // The result columns carry the names the line grid reads, and url adds a readable text for the
    // code. Left joins keep a line whose unit is NULL; an inner join would lose the third one.
    execText(Db::Erp, "create procedure Finishgood(in p_DocNo varchar(20)) reads sql data "
                      "select I.Name1, S.Qty, S.Amount, U.Name, S.LotNumber, S.ItemCode as code, "
                      "concat('DocNo=', S.DocNo, ';Line=', S.LineNumber) as url "
                      "from BCFinishGoodsSub S left join BCItem I on I.Code = S.ItemCode "
                      "left join BCItemUnit U on U.Code = S.UnitCode "
                      "where S.DocNo = p_DocNo order by S.LineNumber");
    auto window = openSearched();
    doubleClickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0001"));
    const QList<zm::qr::LabelData> labels = window->lineLabels();
    ASSERT_EQ(labels.size(), 3);
    // The fixed characters stay when a value is missing. Without a lot two spaces follow the
    // colon, without a quantity the bracket opens with a space, and without a unit it closes after
    // one.
    const QStringList bottoms = {"Lot NO :  (120.00 แผ่น)", "Lot NO : L-2 ( แผ่น)",
                                 "Lot NO : L-3 (5.00 )"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zm::qr::bottomLine(labels[i]), bottoms[i]);
        EXPECT_EQ(labels[i].companyName, kCompany);
        // The content of the code is the url column as the procedure delivers it, with line
        // numbers from 0.
        EXPECT_EQ(labels[i].qrText, QString("DocNo=IE6912-0001;Line=%1").arg(i));
    }
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    ASSERT_EQ(pdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(countThai(pdfText(pdf, page), bottoms[page - 1]), 1) << page;
    dialogs->expectDone();
}

TEST_F(QrLabels, TheCopiesBoxAndItsRefusals) {
    auto window = openSearched();
    clickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0004"));

    // The answer is prepared before the click, because the question is put and answered while the
    // click is being handled.
    dialogs->expectInput("กรุณาระบุจำนวน", "3");
    QTest::mouseClick(window->askCopiesButton, Qt::LeftButton);
    EXPECT_EQ(window->copiesSpinBox->value(), 3);
    ASSERT_EQ(dialogs->inputs().size(), 1);
    EXPECT_EQ(dialogs->inputs()[0].caption, "สำเนา");
    EXPECT_EQ(dialogs->inputs()[0].defaultText, "0");

    // Not a whole number: refused, the field keeps its value.
    for (const char* answer : {"abc", "2.5", ""}) {
        dialogs->expectInput("กรุณาระบุจำนวน", answer);
        dialogs->expect(MsgKind::Warning, kRefused);
        QTest::mouseClick(window->askCopiesButton, Qt::LeftButton);
        EXPECT_EQ(window->copiesSpinBox->value(), 3) << answer;
    }

    // Cancel sets 0, and 0 copies are refused at printing; so are negatives.
    dialogs->expectInput("กรุณาระบุจำนวน", "7", false);
    QTest::mouseClick(window->askCopiesButton, Qt::LeftButton);
    EXPECT_EQ(window->copiesSpinBox->value(), 0);
    for (int copies : {0, -2}) {
        window->copiesSpinBox->setValue(copies);
        dialogs->expect(MsgKind::Warning, kRefused);
        QTest::mouseClick(window->printButton, Qt::LeftButton);
        // The refusal must come before anything is printed, so there is no file at all.
        EXPECT_FALSE(QFile::exists(pdf)) << copies;
    }

    // Blanks around the number are accepted. Two lines with two copies make the four pages
    // expected below, which also shows that printing works again after the refusals.
    dialogs->expectInput("กรุณาระบุจำนวน", " 2 ");
    QTest::mouseClick(window->askCopiesButton, Qt::LeftButton);
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    EXPECT_EQ(pdfPageCount(pdf), 4);
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(QrLabels, APrintedLabelDecodesToItsUrlAndKeepsItsLayout) {
    auto window = openSearched();
    clickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0002"));
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    ASSERT_EQ(pdfPageCount(pdf), 3);
    ASSERT_EQ(window->lineGrid->rowCount(), 3);

    const int dpi = 300;
    // Pixels per millimetre: 300 / 25.4 is about 11.81, so the 82 mm page is about 968 pixels
    // wide.
    const double px = dpi / 25.4;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // Taken from the model, as url is not among the grid's columns. Page n belongs to row n -
        // 1 because one copy is printed in line order.
        const QString url = window->lineGrid->model()->value(page - 1, "url").toString();
        ASSERT_TRUE(url.contains("IE6912-0002")) << url.toStdString();
        const QString base = dir.filePath(QString("page%1").arg(page));
        const QImage img = rasterize(pdf, page, dpi, base);
        ASSERT_FALSE(img.isNull());
        EXPECT_LE(std::abs(img.width() - 82 * px), 2);
        EXPECT_EQ(decodeQr(base + ".png"), url);

        // Millimetres from the paper's corner: the band lies on the 5 mm
        // margins.
        auto mm = [px](double x, double y, double w, double h) {
            return QRectF((5 + x) * px, (5 + y) * px, w * px, h * px);
        };
        // The symbol: 50.2 mm square at 13.56 / 12.62 mm, no quiet zone. Its
        // lowest rows share their height with the bottom line's box, so its
        // edges are measured above that.
        const QRectF qr = mm(13.56, 12.62, 50.2, 50.2);
        // The search area is 4 pixels wider at the left, top and right, so a symbol that is too
        // large or shifted is noticed and not cut to the expected size. At the bottom it ends 9 mm
        // early.
        const QRect symbol = inkBounds(img, qr.adjusted(-4, -4, 4, -9 * px).toAlignedRect());
        EXPECT_LE(std::abs(symbol.left() - qr.left()), 2.0);
        EXPECT_LE(std::abs(symbol.top() - qr.top()), 2.0);
        // QRect::right() is the last pixel inside, one less than the edge; the 1 makes it
        // comparable with the QRectF.
        EXPECT_LE(std::abs(symbol.right() + 1 - qr.right()), 2.0);
        // The product name, centred in its 76 x 8 mm box at 0 / 2.3 mm.
        const QRectF nameBox = mm(0, 2.3, 76, 8);
        const QRect name = inkBounds(img, nameBox.toAlignedRect());
        ASSERT_FALSE(name.isNull());
        EXPECT_LE(std::abs(name.center().x() - nameBox.center().x()), 1.0 * px);
        EXPECT_LE(std::abs(name.center().y() - nameBox.center().y()), 1.5 * px);
        // The strip above the name's box must be blank, which catches a name that is too tall or
        // sits too high.
        EXPECT_TRUE(inkBounds(img, mm(0, 0, 77, 2.2).toAlignedRect()).isNull());
        // The company's name reads upwards in its 9 x 50 mm box at 5 / 11.2 mm,
        // centred along it.
        const QRectF companyBox = mm(5, 11.2, 9, 50);
        const QRect company = inkBounds(img, companyBox.toAlignedRect());
        ASSERT_FALSE(company.isNull());
        // Text that runs upwards is much taller than wide; printed horizontally it would be the
        // other way round.
        EXPECT_GT(company.height(), 3 * company.width());
        EXPECT_LE(std::abs(company.center().y() - companyBox.center().y()), 1.5 * px);
        EXPECT_TRUE(inkBounds(img, mm(0, 11.2, 4.9, 50).toAlignedRect()).isNull())
            << "nothing left of the company's box";
        // The bottom line, centred in its 75 x 8 mm box at 1 / 60.6 mm; below
        // the symbol only its text has ink.
        const QRectF bottomBox = mm(1, 60.6, 75, 8);
        // The symbol ends at 12.62 + 50.2 = 62.82 mm, inside the box of the bottom line. Measuring
        // from 63.3 mm leaves its ink out, and 63.3 + 5.3 reaches the lower edge of the box at
        // 68.6 mm. As the upper part is cut off, just the horizontal centre is compared.
        const QRect bottom = inkBounds(img, mm(1, 63.3, 75, 5.3).toAlignedRect());
        ASSERT_FALSE(bottom.isNull());
        EXPECT_LE(std::abs(bottom.center().x() - bottomBox.center().x()), 1.0 * px);
        // Nothing outside the band's items.
        const QRect all = inkBounds(img);
        EXPECT_GE(all.left(), qRound(5 * px) - 1);
        EXPECT_GE(all.top(), qRound(5 * px) - 1);
        // 68.6 mm is the lower edge of the bottom line's box, and 77 mm plus the margin is the
        // right edge of the paper. One pixel is allowed for rounding.
        EXPECT_LE(all.bottom(), qRound((5 + 68.6) * px) + 1);
        EXPECT_LE(all.right(), qRound((5 + 77) * px) + 1);
    }
    dialogs->expectDone();
}

TEST_F(QrLabels, WithoutDocumentsNothingPrintsAndAMissingPrinterIsReported) {
    zm::QrLabelWindow window;
    window.show();
    // A day without documents: "พิมพ์" does nothing.
    window.searchBar->setDates(QDate(2026, 12, 2), QDate(2026, 12, 11));
    QTest::mouseClick(window.searchBar->searchButton(), Qt::LeftButton);
    ASSERT_EQ(window.documentGrid->rowCount(), 0);
    QTest::mouseClick(window.printButton, Qt::LeftButton);
    // The second tab is tried as well: no lines have been loaded there, so printing must do
    // nothing on either tab.
    clickTab(window, 1);
    QTest::mouseClick(window.printButton, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pdf));
    dialogs->expectDone();

    // The installation's printer name decides; by default the TSC printer,
    // which this machine does not have.
    {
        QFile f(zm::settingsPath("ZM.ini"));
        // Truncating drops the printer name that SetUp wrote and leaves the company alone in the
        // file, so the default applies.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("[INSTALLATION]\nCompanyName=%1\n").arg(kCompany).toUtf8());
    }
    ASSERT_EQ(zm::Installation::load().labelPrinterName, "TSC TTP-244 Pro");
    clickTab(window, 0);
    window.searchBar->setDates(QDate(2026, 12, 1), QDate(2026, 12, 31));
    QTest::mouseClick(window.searchBar->searchButton(), Qt::LeftButton);
    // The window was built while the settings still named the PDF file. Reporting the default
    // printer shows that the name is read later than that.
    dialogs->expect(MsgKind::Error, "ไม่พบเครื่องพิมพ์ TSC TTP-244 Pro");
    QTest::mouseClick(window.printButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(QrLabels, ErpFailuresGoToTheDefaultErrorDisplay) {
    auto window = openSearched();
    // Renamed after the search, so the documents are listed and the failure first appears when the
    // lines are needed.
    execText(Db::Erp, "rename table BCFinishGoodsSub to BCFinishGoodsSub_gone");
    dialogs->expectPrefix(MsgKind::Error, "");
    clickRow(window->documentGrid, rowOf(window->documentGrid, "IE6912-0002"));
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    execText(Db::Erp, "rename table BCFinishGoodsSub_gone to BCFinishGoodsSub");
    dialogs->expectDone();
    // One box for the click and the print together: selecting the document raises no error, and
    // printing reports the failure once.
    ASSERT_EQ(dialogs->shown().size(), 1);
    // Case is ignored because a server may report table names in lower case, depending on its
    // platform and settings.
    EXPECT_TRUE(dialogs->shown()[0].text.contains("BCFinishGoodsSub", Qt::CaseInsensitive))
        << dialogs->shown()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(pdf)) << "no labels without their lines";
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}
