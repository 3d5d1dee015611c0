/*
 * Takes the user from a date range to documents, from a document to its label lines, and from the
 * lines to the printer. Selecting the lines tab is what loads the lines, and printing from the
 * documents tab loads them first, so both ways end in the same lineGrid. The labels are built from
 * that grid's model, not from the database. Database errors are kept as text and shown once the
 * busy pointer's scope has ended.
 */
#include "masterdata/QrLabelWindow.h"

#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "masterdata/MasterDataKit.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/DateSearchPages.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>

#include <limits>

namespace zm {
namespace {

// Used both when the typed number can't be read and when printing finds a count below 1.
const QString kCopiesRefused = QStringLiteral("จำนวนสำเนาต้องเป็นจำนวนเต็มตั้งแต่ 1 ขึ้นไป");

// A text of a line for the label: empty when the value is null.
QString lineText(const GridModel* lines, int row, const char* field) {
    const QVariant v = lines->value(row, QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QrLabelWindow::QrLabelWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QRCodeForm"));
    setWindowTitle(QStringLiteral("พิมพ์ QR Code"));

    header = new HeaderStrip(QStringLiteral("ค้นหารายการ"), this);
    searchBar = new DateRangeBar(this);
    searchBar->setObjectName(QStringLiteral("SearchBar"));

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));

    const GridPage documents =
        makeGridPage(QStringLiteral("TabDocuments"), QStringLiteral("cxGrid1"));
    documentsTab = documents.page;
    documentGrid = documents.grid;
    documentGrid->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("DocNo"));
    documentGrid->addColumn(QStringLiteral("วันที่"), QStringLiteral("DocDate"));
    documentGrid->addColumn(QStringLiteral("หมายเหตุ"), QStringLiteral("MyDescription"));
    documentGrid->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("SumOfAmount"),
                            QString::fromLatin1(kAmountFormat));
    documentGrid->setColumnsFitWidth(true);

    const GridPage lines = makeGridPage(QStringLiteral("TabLines"), QStringLiteral("cxGrid2"));
    linesTab = lines.page;
    lineGrid = lines.grid;
    lineGrid->addColumn(QString(), QStringLiteral("LotNumber"));
    lineGrid->addColumn(QStringLiteral("รายการ"), QStringLiteral("Name1"));
    lineGrid->addColumn(QStringLiteral("จำนวน"), QStringLiteral("Qty"),
                        QString::fromLatin1(kAmountFormat));
    lineGrid->addColumn(QStringLiteral("หน่วยนับ"), QStringLiteral("Name"));
    lineGrid->addColumn(QStringLiteral("มูลค่า"), QStringLiteral("Amount"),
                        QString::fromLatin1(kAmountFormat));
    lineGrid->setColumnsFitWidth(true);
    printAction = new QAction(QStringLiteral("พิมพ์"), this);
    printAction->setObjectName(QStringLiteral("MnuPrint"));
    lineGrid->addContextAction(printAction);

    tabs->addTab(documentsTab, QStringLiteral("รายการ"));
    tabs->addTab(linesTab, QStringLiteral("รายละเอียด"));

    copiesLabel = new QLabel(QStringLiteral("จำนวน"), this);
    copiesLabel->setObjectName(QStringLiteral("LblCopies"));
    // A QSpinBox goes from 0 to 99 unless told otherwise and clamps what it is given, so without
    // the wider range an entered 150 would become 99.
    copiesSpinBox = new QSpinBox(this);
    copiesSpinBox->setObjectName(QStringLiteral("SpCopies"));
    // No limits of its own: printing refuses what is not a count of copies.
    copiesSpinBox->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    copiesSpinBox->setValue(1);
    copiesSpinBox->setMinimumWidth(80);
    copiesLabel->setBuddy(copiesSpinBox);
    askCopiesButton = makeButton(QStringLiteral("BtnSetCopies"), QStringLiteral("ระบุ"), this, 80);
    printButton = makeButton(QStringLiteral("BtnPrint"), QStringLiteral("พิมพ์"), this, 80);
    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 6, 10, 10);
    bottom->addWidget(copiesLabel);
    bottom->addWidget(copiesSpinBox);
    bottom->addWidget(askCopiesButton);
    bottom->addStretch(1);
    bottom->addWidget(printButton);
    bottom->addWidget(closeButton);

    layOutDateSearchPages(this, header, searchBar, tabs, bottom);

    connect(searchBar, &DateRangeBar::searchRequested, this, &QrLabelWindow::loadDocuments);
    // Runs on each change to the lines tab, by click or by code. The result of loadLines can be
    // ignored here because it has already shown its own failure.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs->widget(index) == linesTab)
            loadLines();
    });
    // Only switches the tab; the currentChanged handler above then loads the lines. Calling
    // loadLines here as well would run the procedure twice.
    connect(documentGrid, &DataGrid::rowDoubleClicked, this,
            [this](int) { tabs->setCurrentWidget(linesTab); });
    // The row number is dropped because printing covers all loaded lines, not just the clicked
    // one.
    connect(lineGrid, &DataGrid::rowDoubleClicked, this, [this](int) { printLabels(); });
    connect(printAction, &QAction::triggered, this, &QrLabelWindow::printLabels);
    connect(askCopiesButton, &QPushButton::clicked, this, &QrLabelWindow::askCopies);
    connect(printButton, &QPushButton::clicked, this, &QrLabelWindow::printLabels);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(900, 600);
    // On the first show the search dates go to today's, before the window is
    // centred.
    centreOnFirstShow(this, [this] { searchBar->resetToToday(); });
}

void QrLabelWindow::loadDocuments() {
    // Declared outside the block so that the message can wait until BusyScope is gone; shown
    // inside it, the box would appear under the busy pointer.
    QString failure;
    {
        BusyScope busy;
        try {
            // The dates are bound, not written into the statement, and between takes in both ends
            // of the range.
            QSqlQuery q =
                runSql(dataModule->erpConnection,
                       "select * from BCFinishGoods where DocDate between :D1 and :D2 "
                       "order by DocDate",
                       {{":D1", searchBar->rangeStart()}, {":D2", searchBar->rangeEnd()}});
            documentGrid->model()->loadFrom(q);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showDefaultError(failure);
}

bool QrLabelWindow::loadLines() {
    // An empty document list counts as success, since nothing has failed. A caller that needs
    // lines must therefore check the document count itself, as printLabels does.
    if (documentGrid->rowCount() == 0)
        return true;
    const QString docNo = documentGrid->value(QStringLiteral("DocNo")).toString();
    QString failure;
    {
        BusyScope busy;
        try {
            QSqlQuery q =
                dataModule->callProcedure(dataModule->erpConnection, QStringLiteral("Finishgood"),
                                          {{QStringLiteral("DocNO"), docNo}});
            lineGrid->model()->loadFrom(q);
            // Set only after the load went through, so that it names the document whose lines are
            // in the grid and not merely the one selected. After a failure it keeps the earlier
            // number.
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

// Passes a typed whole number to the spin box without judging its size. " 3 " is trimmed and sets
// 3, while "2.5", "abc" or a number too large for an int brings the warning and leaves the old
// count. Zero and negative numbers get through here and are refused by printLabels, so after
// Cancel nothing prints until a new count is set.
void QrLabelWindow::askCopies() {
    const InputAnswer answer = Dialogs::current().input(
        QStringLiteral("สำเนา"), QStringLiteral("กรุณาระบุจำนวน"), QStringLiteral("0"));
    // A cancelled box answers "0", as the box's default does.
    const QString text = answer.accepted ? answer.text.trimmed() : QStringLiteral("0");
    bool ok = false;
    const int copies = text.toInt(&ok);
    if (!ok) {
        showWarning(kCopiesRefused);
        return;
    }
    copiesSpinBox->setValue(copies);
}

// For callers that have no Installation at hand; it reads the settings on each call.
QList<qr::LabelData> QrLabelWindow::lineLabels() const {
    return lineLabels(Installation::load().companyName);
}

// Builds one label per model row, so label order is row order, and no row is skipped even when its
// fields are null.
QList<qr::LabelData> QrLabelWindow::lineLabels(const QString& company) const {
    const GridModel* lines = lineGrid->model();
    QList<qr::LabelData> labels;
    labels.reserve(lines->rowCount());
    for (int row = 0; row < lines->rowCount(); ++row) {
        qr::LabelData l;
        l.productName = lineText(lines, row, "Name1");
        l.companyName = company;
        // The url field has no column in the grid; it is read straight from the model, so the
        // procedure's result must carry it under this name.
        l.qrText = lineText(lines, row, "url");
        l.lotNumber = lineText(lines, row, "LotNumber");
        const QVariant qty = lines->value(row, QStringLiteral("Qty"));
        // The quantity goes through Money and formatNumber instead of lineText, so that the label
        // shows a formatted number; a null quantity leaves the text empty.
        l.quantity = qty.isNull() ? QString() : formatNumber(Money::fromVariant(qty));
        l.unitName = lineText(lines, row, "Name");
        labels.append(l);
    }
    return labels;
}

// Checks in a fixed order: lines first, then documents, then copies. From the lines tab the loaded
// lines are used as they are, without running the procedure again.
void QrLabelWindow::printLabels() {
    if (tabs->currentWidget() == documentsTab && !loadLines())
        return;
    // Needed in spite of the check above, because loadLines also returns true when there are no
    // documents.
    if (documentGrid->rowCount() == 0)
        return;
    const int copies = copiesSpinBox->value();
    if (copies < 1) {
        showWarning(kCopiesRefused);
        return;
    }
    // Loaded once for both the company name and the printer name, so the two come from the same
    // reading of the settings.
    const Installation installation = Installation::load();
    const QList<qr::LabelData> labels = lineLabels(installation.companyName);
    QString error;
    bool printed = false;
    {
        BusyScope busy;
        // The copies repeat the whole set: 4 lines with 2 copies make 8 labels.
        printed = qr::printLabels(labels, installation.labelPrinterName, copies, &error);
    }
    if (!printed)
        showDefaultError(error);
}

} // namespace zm
