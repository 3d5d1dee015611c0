/*
 * Finds finished-goods documents in a date range, loads the label lines of one of them and prints
 * those lines as QR labels. A search fills cxGrid1 through Load_Documents. Opening the lines tab,
 * or printing while the documents tab is in front, runs Load_Lines for the current document, and
 * Print then turns the rows of cxGrid2 into labels with Prepare_Labels and hands them to
 * printLabelSet. Without a document in cxGrid1 neither loading lines nor printing does anything.
 * The two load methods catch their failures, keep the text and show it after the busy scope has
 * ended.
 */
#include "masterdata/QRCodeU.h"

#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "masterdata/FormParts.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace zm {
namespace {

// Used for two refusals: text in the input box that is not a whole number, and a count below 1
// when printing starts.
const QString kCopiesRefused = QStringLiteral("จำนวนสำเนาต้องเป็นจำนวนเต็มตั้งแต่ 1 ขึ้นไป");

// A text of a line for the label: empty when the value is null.
QString lineText(const GridModel* lines, int row, const char* field) {
    const QVariant v = lines->value(row, QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

// Prints the labels on the named printer, or into a PDF file when the name
// is a path ending in ".pdf" (an installation can keep labels as files, and
// the tests read them back).
bool printLabelSet(const QList<qr::LabelData>& labels, const QString& printerName, int copies,
                   QString* error) {
    // The suffix test ignores case, so "Labels.PDF" is a file as well. Any other name goes on to
    // qr::printLabels as it stands.
    if (!printerName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return qr::printLabels(labels, printerName, copies, error);
    // The check comes before the QPrinter is set up, so a refused set returns false without the
    // output file being touched.
    if (!qr::checkLabels(labels, error))
        return false;
    // A set without labels counts as success and writes no file, so the caller shows no error for
    // it.
    if (labels.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printerName);
    return qr::labelReport(labels).print(printer, copies, error);
}

} // namespace

// Builds the widgets, then the layouts, then the connections. No query runs here: both grids stay
// empty until a search is requested and a document is opened.
TQRCodeForm::TQRCodeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QRCodeForm"));
    setWindowTitle(QStringLiteral("พิมพ์ QR Code"));

    Header = new HeaderStrip(QStringLiteral("ค้นหารายการ"), this);
    SearchBar = new DateRangeBar(this);
    SearchBar->setObjectName(QStringLiteral("SearchBar"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The two pages start without a parent; addTab below hands them to PageControl, which then
    // owns them together with their grids.
    TabDocuments = new QWidget;
    TabDocuments->setObjectName(QStringLiteral("TabDocuments"));
    TabLines = new QWidget;
    TabLines->setObjectName(QStringLiteral("TabLines"));

    cxGrid1 = new DataGrid(TabDocuments);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("DocNo"));
    cxGrid1->addColumn(QStringLiteral("วันที่"), QStringLiteral("DocDate"));
    cxGrid1->addColumn(QStringLiteral("หมายเหตุ"), QStringLiteral("MyDescription"));
    cxGrid1->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("SumOfAmount"),
                       QString::fromLatin1(kAmountFormat));
    cxGrid1->setColumnsFitWidth(true);
    auto* documentsBox = new QVBoxLayout(TabDocuments);
    documentsBox->setContentsMargins(4, 4, 4, 4);
    documentsBox->addWidget(cxGrid1);

    cxGrid2 = new DataGrid(TabLines);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->addColumn(QString(), QStringLiteral("LotNumber"));
    cxGrid2->addColumn(QStringLiteral("รายการ"), QStringLiteral("Name1"));
    cxGrid2->addColumn(QStringLiteral("จำนวน"), QStringLiteral("Qty"),
                       QString::fromLatin1(kAmountFormat));
    cxGrid2->addColumn(QStringLiteral("หน่วยนับ"), QStringLiteral("Name"));
    cxGrid2->addColumn(QStringLiteral("มูลค่า"), QStringLiteral("Amount"),
                       QString::fromLatin1(kAmountFormat));
    cxGrid2->setColumnsFitWidth(true);
    MnuPrint = new QAction(QStringLiteral("พิมพ์"), this);
    MnuPrint->setObjectName(QStringLiteral("MnuPrint"));
    cxGrid2->addContextAction(MnuPrint);
    auto* linesBox = new QVBoxLayout(TabLines);
    linesBox->setContentsMargins(4, 4, 4, 4);
    linesBox->addWidget(cxGrid2);

    PageControl->addTab(TabDocuments, QStringLiteral("รายการ"));
    PageControl->addTab(TabLines, QStringLiteral("รายละเอียด"));

    LblCopies = new QLabel(QStringLiteral("จำนวน"), this);
    LblCopies->setObjectName(QStringLiteral("LblCopies"));
    SpCopies = new QSpinBox(this);
    SpCopies->setObjectName(QStringLiteral("SpCopies"));
    // No limits of its own: printing refuses what is not a count of copies.
    SpCopies->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SpCopies->setValue(1);
    SpCopies->setMinimumWidth(80);
    LblCopies->setBuddy(SpCopies);
    BtnSetCopies = makeButton(QStringLiteral("BtnSetCopies"), QStringLiteral("ระบุ"), this, 80);
    BtnPrint = makeButton(QStringLiteral("BtnPrint"), QStringLiteral("พิมพ์"), this, 80);
    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 6, 10, 10);
    bottom->addWidget(LblCopies);
    bottom->addWidget(SpCopies);
    bottom->addWidget(BtnSetCopies);
    bottom->addStretch(1);
    bottom->addWidget(BtnPrint);
    bottom->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(SearchBar);
    body->addWidget(PageControl, 1);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(SearchBar, &DateRangeBar::searchRequested, this, &TQRCodeForm::Load_Documents);
    // Lines are fetched on each switch to the lines tab, so they follow the document that is
    // current at that moment. Load_Lines reports its own failure, which is why its result is not
    // used here.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == TabLines)
            Load_Lines();
    });
    // Only the tab is changed; the currentChanged handler above does the loading. Calling
    // Load_Lines here too would run the procedure twice.
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this,
            [this](int) { PageControl->setCurrentWidget(TabLines); });
    connect(cxGrid2, &DataGrid::rowDoubleClicked, this, [this](int) { Print(); });
    connect(MnuPrint, &QAction::triggered, this, &TQRCodeForm::Print);
    connect(BtnSetCopies, &QPushButton::clicked, this, &TQRCodeForm::BtnSetCopiesClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TQRCodeForm::Print);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(900, 600);
}

// placed_ limits the date reset and the centring to the first show. When the same window is shown
// again, it keeps the dates the user chose and its position.
void TQRCodeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        SearchBar->resetToToday();
        centreOnScreen(this);
    }
}

// Replaces the document list with the rows of the chosen range. Neither cxGrid2 nor linesDocNo_ is
// changed here; they follow at the next Load_Lines.
void TQRCodeForm::Load_Documents() {
    QString failure;
    {
        BusyScope busy;
        try {
            // BETWEEN includes both ends, so documents dated exactly at rangeStart or rangeEnd are
            // found. The dates are bound as :D1 and :D2, not written into the SQL text.
            QSqlQuery q =
                runSql(dataModule->erpConnection,
                       "select * from BCFinishGoods where DocDate between :D1 and :D2 "
                       "order by DocDate",
                       {{":D1", SearchBar->rangeStart()}, {":D2", SearchBar->rangeEnd()}});
            cxGrid1->model()->loadFrom(q);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showDefaultError(failure);
}

// True means that there is no failure to stop for, which includes an empty document list; Print
// therefore checks the row count itself after calling this.
bool TQRCodeForm::Load_Lines() {
    if (cxGrid1->rowCount() == 0)
        return true;
    const QString docNo = cxGrid1->value(QStringLiteral("DocNo")).toString();
    QString failure;
    {
        BusyScope busy;
        try {
            QSqlQuery q =
                dataModule->callProcedure(dataModule->erpConnection, QStringLiteral("Finishgood"),
                                        {{QStringLiteral("DocNO"), docNo}});
            cxGrid2->model()->loadFrom(q);
            // Set after loadFrom has returned, so when the call or the load throws, the number of
            // the previously loaded document stays.
            linesDocNo_ = docNo;
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (failure.isEmpty())
        return true;
    showDefaultError(failure);
    return false;
}

// Only puts a number into SpCopies; whether it is a usable count is decided in Print. Cancel sets
// 0 and "-3" sets -3, and Print refuses both until the value is changed.
void TQRCodeForm::BtnSetCopiesClick() {
    const InputAnswer answer = Dialogs::current().input(
        QStringLiteral("สำเนา"), QStringLiteral("กรุณาระบุจำนวน"), QStringLiteral("0"));
    // A cancelled box answers "0", as the box's default does.
    const QString text = answer.accepted ? answer.text.trimmed() : QStringLiteral("0");
    // toInt fails on empty text, on "2.5" and on values beyond int such as "3000000000". The box
    // then keeps its earlier count. Surrounding blanks were trimmed, so " 12 " gives 12.
    bool ok = false;
    const int copies = text.toInt(&ok);
    if (!ok) {
        showWarning(kCopiesRefused);
        return;
    }
    SpCopies->setValue(copies);
}

// Reads the model of cxGrid2, not the database, so the labels match the lines loaded last. The
// company name is read once and repeated on every label.
QList<qr::LabelData> TQRCodeForm::Prepare_Labels() const {
    const QString company = Installation::load().companyName;
    const GridModel* lines = cxGrid2->model();
    QList<qr::LabelData> labels;
    labels.reserve(lines->rowCount());
    for (int row = 0; row < lines->rowCount(); ++row) {
        qr::LabelData l;
        l.productName = lineText(lines, row, "Name1");
        l.companyName = company;
        // The QR text comes from the field "url", which has no column in cxGrid2: the query result
        // must carry it even though the grid doesn't show it.
        l.qrText = lineText(lines, row, "url");
        l.lotNumber = lineText(lines, row, "LotNumber");
        const QVariant qty = lines->value(row, QStringLiteral("Qty"));
        // A null quantity leaves the text empty instead of going through Money and being formatted
        // as a number.
        l.quantity = qty.isNull() ? QString() : formatNumber(Money::fromVariant(qty));
        l.unitName = lineText(lines, row, "Name");
        labels.append(l);
    }
    return labels;
}

// Prints the whole set of loaded lines, not just the selected row. The steps run in order: fresh
// lines if needed, a document present, a valid count, then the labels.
void TQRCodeForm::Print() {
    // With the documents tab in front the lines may belong to another document or not be loaded
    // yet, so they are fetched first, and a failed load ends the print. With the lines tab in
    // front the rows already on display are printed without a new query.
    if (PageControl->currentWidget() == TabDocuments && !Load_Lines())
        return;
    if (cxGrid1->rowCount() == 0)
        return;
    const int copies = SpCopies->value();
    // SpCopies accepts the full int range, so this is the test that keeps 0 and negative counts
    // from the printer.
    if (copies < 1) {
        showWarning(kCopiesRefused);
        return;
    }
    const QList<qr::LabelData> labels = Prepare_Labels();
    const QString printer = Installation::load().labelPrinterName;
    QString error;
    bool printed = false;
    {
        // The inner block ends the busy scope before the error dialog below can open.
        BusyScope busy;
        printed = printLabelSet(labels, printer, copies, &error);
    }
    if (!printed)
        showDefaultError(error);
}

} // namespace zm
