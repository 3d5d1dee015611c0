// The demo data moved to today's dates, and the tour (zm-tour) over it: a
// picture of every screen and picker, a PDF of every print-out, all of them
// real (pictures of more than one colour, PDFs with text), an index in
// ribbon order, and nothing written into the databases.

#include "support/DemoData.h"
#include "support/TestDatabases.h"

#include "app/MainCommands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

using zmtest::Db;
using zmtest::dbs;
using zmtest::sourceRoot;

// Returns what the program printed and puts its exit code into exitCode, which has to point to an
// int as both branches write it. A code of -1 means there was no normal end: the time ran out, the
// program crashed or it could not be started. Callers compare the code with 0, so each of these
// fails their test.
QString run(const QString& program, const QStringList& args, int* exitCode,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Error output joins the returned text, so the log shown with a failed assertion also holds
    // what the program complained about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // False after two minutes, and also when the program never started; a missing pdftotext
    // therefore ends as -1 too.
    if (!p.waitForFinished(120000)) {
        p.kill();
        *exitCode = -1;
    } else {
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    return QString::fromUtf8(p.readAll());
}

// A value that is no date becomes an invalid QDate. It differs from today, and daysTo gives 0 for
// it, so the checks below fail on it.
QDate day(Db db, const QString& sql) {
    return dbs().scalar(db, sql).toDate();
}

// The demo loaded as tools/zm loads it: its last batch day moved to today.
void loadDemoForToday() {
    const QString problem = zmtest::loadDemoForToday();
    // An empty text means the demo was loaded; otherwise the text is the reason. ASSERT_TRUE only
    // compiles in a function returning void, so this helper returns nothing.
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
}

// Looks at every third pixel in both directions and stops at the 51st colour: up to 50 the result
// is the exact number among the sampled pixels, 51 means "more than 50". A picture of one colour
// gives 1, a null image 0. A caller's threshold has to stay below 51.
int distinctColours(const QImage& image) {
    QSet<QRgb> seen;
    // One format without transparency, so two pixels differing only in their alpha value count as
    // one colour.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            seen.insert(img.pixel(x, y));
            if (seen.size() > 50)
                return int(seen.size());
        }
    return int(seen.size());
}

TEST(DemoData, ShiftedDatesEndTodayAndKeepTheirDistances) {
    loadDemoForToday();
    const QDate today = QDate::currentDate();
    // Every list's default range (today) has rows.
    for (const auto& [db, sql] : QList<QPair<Db, QString>>{
             {Db::Plant, "select max(Batch_Date) from BatchRecords"},
             {Db::Report, "select max(date(mixdate)) from plant1_report"},
             {Db::Report, "select max(plan_date) from zm_plan"},
             {Db::Report, "select max(docdate) from plv_purchaseorder"},
             {Db::Report, "select max(docdate) from zm_purchaseorder"},
             {Db::Erp, "select max(date(DocDate)) from BCFinishGoods"},
             {Db::Erp, "select max(date(DocDate)) from BCAPINVOICE"},
             {Db::Erp, "select max(date(DocDate)) from BCSaleOrder where ArCode = '09-พว0001'"},
             {Db::Erp, "select max(date(DocDate)) from BCPurchaseOrder where ApCode = '01-พว0001'"},
         })
        EXPECT_EQ(day(db, sql), today) << sql.toStdString();
    // Three weeks of batches, the same on both plants; a plan's and an
    // order's dates keep their distances.
    EXPECT_EQ(day(Db::Plant, "select min(Batch_Date) from BatchRecords").daysTo(today), 20);
    // 20 days between the first and the last batch make 21 calendar days with both ends counted,
    // which are the three weeks.
    EXPECT_EQ(day(Db::Report, "select min(date(mixdate)) from plant1_report").daysTo(today), 20);
    EXPECT_EQ(day(Db::Report, "select plan_date from zm_plan")
                  .daysTo(day(Db::Report, "select plan_due_date from zm_plan")),
              4);
    // The order is named so that both queries read the same row. Moving DocDate without DueDate
    // would change the 30.
    EXPECT_EQ(
        day(Db::Erp, "select DocDate from BCSaleOrder where DocNo = 'SO6912-0011'")
            .daysTo(day(Db::Erp, "select DueDate from BCSaleOrder where DocNo = 'SO6912-0011'")),
        30);
    // Counts the order lines dated otherwise than their order; 0 shows that heads and lines were
    // moved by the same number of days.
    EXPECT_EQ(dbs()
                  .scalar(Db::Erp, "select count(*) from BCPurchaseOrder o join BCPurchaseOrderSub "
                                   "s on s.DocNo = o.DocNo where s.DocDate <> o.DocDate")
                  .toInt(),
              0);
    // The inner query lists the dockets whose batches do not share exactly one date. A docket with
    // batches on two days has a distinct count of 2 and is listed, so the outer count must be 0.
    EXPECT_EQ(dbs()
                  .scalar(Db::Plant, "select count(*) from (select DocketNum from BatchRecords "
                                     "group by DocketNum having count(distinct Batch_Date) <> 1) d")
                  .toInt(),
              0);
}

TEST(Tour, PhotographsEveryScreenAndPrintOutWithoutChangingTheData) {
    loadDemoForToday();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The demo's installation values, as tools/zm writes them.
    ASSERT_TRUE(zmtest::writeDemoSettings(out.path()));
    // Each text is put behind "select count(*) from ", so it may bring its own where clause. Those
    // conditions notice an existing row being marked, which leaves the plain number of rows as it
    // was.
    auto counts = [] {
        QList<int> c;
        for (const auto& [db, table] : QList<QPair<Db, QString>>{
                 {Db::Plant, "GRItems"},
                 {Db::Plant, "BatchRecords where RecordSave is not null"},
                 {Db::Report, "gritems"},
                 {Db::Report, "icitems"},
                 {Db::Report, "zm_plan_detail"},
                 {Db::Report, "zm_purchaseorder"},
                 {Db::Report, "plv_purchaseorder where zm_saleorder is not null"},
                 {Db::Erp, "BCAPINVOICE"},
                 {Db::Erp, "BCStkIssue"},
             })
            c << dbs().scalar(db, "select count(*) from " + table).toInt();
        return c;
    };
    // Has to come after the demo is loaded and before the tour starts, or the loading itself would
    // show up as a change.
    const QList<int> before = counts();

    // Found from the test program's own folder, so the directory the tests are started in does not
    // matter.
    const QString tour = QCoreApplication::applicationDirPath() + "/../bin/zm-tour";
    ASSERT_TRUE(QFile::exists(tour)) << tour.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these two variables the tour is given no display to draw on and has to manage
    // without one.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // The tour is a process of its own, so the test's configuration folder is handed over through
    // the environment.
    env.insert("ZM_CONFIG_DIR", dbs().configDir());
    int rc = 0;
    const QString log = run(tour, {out.path()}, &rc, env);
    ASSERT_EQ(rc, 0) << log.toStdString();

    const QDir dir(out.path());
    // A picture of every screen the ribbon opens, the login and the ribbon,
    // every picker and editor they open, and the label.
    const QStringList screens = {
        "LoginForm",
        "MainForm",
        "ProductForm",
        "ProductEditForm",
        "UserForm",
        "UserEditForm",
        "SandForm",
        "StoneForm",
        "SikaForm",
        "MenufacPlanForm",
        "MenufacPlanEntryForm",
        "FindBCItemsForm",
        "FindBCARCodeForm",
        "MenufacPlanDetailItemForm",
        "QRCodeForm",
        "label",
        "BatchForm",
        "ZelmoranPOForm",
        "ZMPODetailForm",
        "FindPOOrderForm",
        "SOForm",
        "PODetailForm",
        "FindSaleOrderForm",
        "GRForm",
        "FindGRBatchForm",
        "FindApcodeForm",
        "FindPOForm",
        "Plant1Form",
        "ICPlantForm",
        "FindPlant1BatchForm",
        "GR2Form",
        "FindGRBatch2Form",
        "Plant2Form",
        "ICForm",
        "FindPlant2BatchForm",
        "ReportPreview",
        "ConnectionSetupForm",
    };
    const QStringList pngs = dir.entryList({"*.png"}, QDir::Files, QDir::Name);
    for (const QString& s : screens) {
        // Names are a number, a hyphen and the screen: "12-label.png" counts for label,
        // "12-label-2.png" does not. A screen may have several pictures; one is enough.
        const QStringList found = pngs.filter(QRegularExpression("^[0-9]+-" + s + "\\.png$"));
        EXPECT_FALSE(found.isEmpty()) << "no picture of " << s.toStdString();
    }
    // Goes through all pictures in the folder, also those of screens the list above does not name.
    for (const QString& png : pngs) {
        const QImage image(dir.filePath(png));
        ASSERT_FALSE(image.isNull()) << png.toStdString();
        EXPECT_GT(distinctColours(image), 10) << png.toStdString() << " is blank";
    }
    // A PDF of every print-out, each with its text.
    const QStringList printOuts = {"plan", "docket-summary", "plant1-production-report",
                                   "plant2-production-report", "plant2-actual-weights"};
    const QStringList pdfs = dir.entryList({"*.pdf"}, QDir::Files, QDir::Name);
    for (const QString& p : printOuts)
        EXPECT_FALSE(pdfs.filter(QRegularExpression("^[0-9]+-" + p + "\\.pdf$")).isEmpty())
            << "no PDF of " << p.toStdString();
    // This file has no number in front, so the pattern above cannot find it. The loop below reads
    // its text like that of the others.
    EXPECT_TRUE(pdfs.contains("labels.pdf"));
    for (const QString& pdf : pdfs) {
        int textRc = 0;
        // The "-" makes pdftotext write to standard output, which run returns.
        const QString text = run("pdftotext", {dir.filePath(pdf), "-"}, &textRc);
        EXPECT_EQ(textRc, 0) << pdf.toStdString();
        // simplified() drops leading and trailing white space, form feeds included, so empty pages
        // do not count as text.
        EXPECT_GT(text.simplified().size(), 10) << pdf.toStdString() << " has no text";
    }
    EXPECT_TRUE(run("pdftotext", {dir.filePath("labels.pdf"), "-"}, &rc)
                    .contains(QString::fromUtf8("เซลโมราน")))
        << "the labels carry the company's name";

    // The index shows every file, the screens in ribbon order.
    QFile indexFile(dir.filePath("index.html"));
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    const QString index = QString::fromUtf8(indexFile.readAll());
    // The quotes make the whole name match: without them "1-label.png" would also be found inside
    // "11-label.png".
    for (const QString& f : pngs + pdfs)
        EXPECT_TRUE(index.contains("\"" + f + "\"")) << f.toStdString() << " not in the index";
    qsizetype at = index.indexOf("<h2>ZM</h2>");
    ASSERT_GE(at, 0);
    for (const zm::MainCommand& c : zm::mainCommands()) {
        // The caption is brought into the form of the heading: line breaks and runs of blanks
        // become one blank, then special characters are escaped, so "A", a line break and "& B"
        // become "A &amp; B". Starting at at + 1 makes a repeated caption need a heading of its
        // own.
        const qsizetype next = index.indexOf(
            "<h2>" + QString(c.caption).simplified().toHtmlEscaped() + "</h2>", at + 1);
        // A missing heading gives -1 and fails here as well.
        EXPECT_GT(next, at) << "out of ribbon order: " << c.name;
        // The position stays put when a heading is missing or misplaced: with at = 100 and next =
        // -1 the next caption is still searched from 101, not from the start of the page.
        if (next > at)
            at = next;
    }

    // Both lists come from the same lambda in the same table order, so they compare entry by
    // entry.
    EXPECT_EQ(counts(), before) << "the tour saved something";
}

} // namespace
