/*
 * Builds a modal dialog that looks up docket summaries on the plant connection and previews a
 * printed page for one of them. A date range search and a docket number search share the statement
 * from summaryStatement, differ only in its condition, and load their result into the same grid
 * model. Printing takes just the docket number from the current grid row, reads that docket again
 * with all its columns and passes the record to plant::makeDocketSummaryReport. The searches and
 * the print run through plant::guarded, since the methods behind them can throw DbError.
 */
#include "plant/BatchU.h"

#include "core/DateTexts.h"
#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "plant/DocketSummaryReport.h"
#include "plant/PlantScreen.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"
#include "ui/report/Report.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace zm {

TBatchForm::TBatchForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("BatchForm"));
    // The two buttons are added to the flags the dialog already has; assigning them alone would
    // drop its window type. This happens before the first show, as changing the flags of a visible
    // widget hides it.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    resize(1180, 700);

    Header = new HeaderStrip(QStringLiteral("ค้นหารายการผลิต"), this);
    Header->setObjectName(QStringLiteral("Header"));
    SearchBar = new DateRangeBar(this);
    SearchBar->setObjectName(QStringLiteral("SearchBar"));

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const QString whole = QLatin1String(kWholeFormat);
    // The second argument is a field name in the result of summaryStatement. An alias changed
    // there, such as hybirdcement with this spelling, has to change here as well.
    cxGrid1->addColumn(plant::column(QString(), "DocketID"));
    cxGrid1->addColumn(plant::column(QString(), "DocketNum"));
    cxGrid1->addColumn(plant::column(QStringLiteral("วันที่"), "Batch_Date", "dd/MM/yyyy"));
    cxGrid1->addColumn(plant::column(QStringLiteral("เวลา"), "Batch_Time"));
    cxGrid1->addColumn(plant::column(QStringLiteral("สินค้า"), "MixDesign"));
    cxGrid1->addColumn(plant::column(QStringLiteral("ปริมาณการผลิต"), "bqty", whole));
    cxGrid1->addColumn(plant::column(QStringLiteral("ปูนไฮบริด"), "hybirdcement", whole));
    cxGrid1->addColumn(plant::column(QStringLiteral("ปูน p1"), "p1cement", whole));
    cxGrid1->addColumn(plant::column(QStringLiteral("ทราย"), "Agg2", whole));
    cxGrid1->addColumn(plant::column(QStringLiteral("หิน 3/4"), "Agg4", whole));
    cxGrid1->addColumn(plant::column(QStringLiteral("หิน 1"), "Agg1", whole));
    // The accelerator is not kept per docket: the column stays empty.
    cxGrid1->addColumn(plant::column(QStringLiteral("น้ำยาเร่ง"), "accelerator"));

    MnuPrint = new QAction(QStringLiteral("พิมพ์"), this);
    MnuPrint->setObjectName(QStringLiteral("MnuPrint"));
    cxGrid1->addContextAction(MnuPrint);

    LblDocketNum = new QLabel(QStringLiteral("ค้นหา  SN"), this);
    LblDocketNum->setObjectName(QStringLiteral("LblDocketNum"));
    TxtDocketNum = new QLineEdit(this);
    TxtDocketNum->setObjectName(QStringLiteral("TxtDocketNum"));
    TxtDocketNum->setMaxLength(50);
    TxtDocketNum->setMinimumWidth(180);
    BtnFindDocket =
        makeButton(QStringLiteral("BtnFindDocket"), QStringLiteral("ค้นหา"), this);
    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 8);
    bottom->addWidget(LblDocketNum);
    bottom->addWidget(TxtDocketNum);
    bottom->addWidget(BtnFindDocket);
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(Header);
    layout->addWidget(SearchBar);
    // Stretch 1 gives the grid the spare height when the dialog grows.
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(bottom);

    connect(SearchBar, &DateRangeBar::searchRequested, this,
            [this] { plant::guarded([this] { BtnFindClick(); }); });
    connect(BtnFindDocket, &QPushButton::clicked, this,
            [this] { plant::guarded([this] { BtnFindDocketClick(); }); });
    // Return in the number box runs the same search as the button beside it.
    connect(TxtDocketNum, &QLineEdit::returnPressed, this,
            [this] { plant::guarded([this] { BtnFindDocketClick(); }); });
    connect(MnuPrint, &QAction::triggered, this,
            [this] { plant::guarded([this] { MnuPrintClick(); }); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because the header only forward declares report::Report, and unique_ptr needs the
// complete type to delete it.
TBatchForm::~TBatchForm() = default;

// The condition is pasted into the SQL text as it stands, so callers pass fixed text that uses the
// alias S and bind the values through placeholders. A docket number with three BatchRecords rows
// yields bqty 3, one with none yields 0.
QString TBatchForm::summaryStatement(const QString& condition) {
    // The batch count is not kept in the summary; it is the number of batch
    // records of the docket number.
    return "select S.DocketID, S.DocketNum, S.Batch_Date, S.Batch_Time, S.MixDesign,\n"
           " (select count(*) from BatchRecords B where B.DocketNum = S.DocketNum) as bqty,\n"
           " S.Cemt1 as hybirdcement, S.Cemt2 as p1cement, S.Agg2, S.Agg4, S.Agg1\n"
           "from BatchSumDocket S\n"
           "where " +
           condition + '\n';
}

void TBatchForm::BtnFindClick() {
    BusyScope busy;
    // Between includes both bounds. They go through dayStart and dayEnd because a bare date as
    // upper bound would miss rows of the last day stored with a later time.
    QSqlQuery q = runSql(dataModule->plantConnection, summaryStatement("S.Batch_Date between :d1 and :d2"),
                         {{QStringLiteral(":d1"), dayStart(SearchBar->firstDate())},
                          {QStringLiteral(":d2"), dayEnd(SearchBar->secondDate())}});
    cxGrid1->model()->loadFrom(q);
}

void TBatchForm::BtnFindDocketClick() {
    BusyScope busy;
    // The text is compared as typed. An empty box looks for an empty docket number; it does not
    // list all dockets.
    QSqlQuery q = runSql(dataModule->plantConnection, summaryStatement("S.DocketNum = :docketnum"),
                         {{QStringLiteral(":docketnum"), TxtDocketNum->text()}});
    cxGrid1->model()->loadFrom(q);
}

void TBatchForm::MnuPrintClick() {
    const int row = cxGrid1->currentRow();
    if (cxGrid1->rowCount() == 0 || row < 0)
        return;
    // Declared outside the block so that it outlives the query and the busy scope, which both end
    // before the preview opens.
    QSqlRecord record;
    {
        BusyScope busy;
        // The grid holds only some columns, while the report also needs fields such as OrderID and
        // the SP and Er columns.
        QSqlQuery q = runSql(
            dataModule->plantConnection, "select * from BatchSumDocket where DocketNum = :docketnum",
            {{QStringLiteral(":docketnum"), cxGrid1->model()->value(row, "DocketNum").toString()}});
        // The docket may have gone since the search; then nothing is shown and the previous report
        // stays.
        if (!q.next())
            return;
        record = q.record();
    }
    // The dialog owns the report. Assigning a new one destroys the one before it, so a pointer
    // from lastReport() is valid only until the next print.
    report_ = plant::makeDocketSummaryReport(record);
    report_->showPreview(this);
}

} // namespace zm
