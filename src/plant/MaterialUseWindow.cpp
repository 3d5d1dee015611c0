#include "plant/MaterialUseWindow.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "plant/BatchBrowserKit.h"
#include "plant/DocketSummaryReport.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"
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

MaterialUseWindow::MaterialUseWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("การใช้ วัตถุดิบ"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    resize(1180, 700);

    header = new HeaderStrip(QStringLiteral("ค้นหารายการผลิต"), this);
    header->setObjectName(QStringLiteral("Header"));
    searchBar = new DateRangeBar(this);
    searchBar->setObjectName(QStringLiteral("SearchBar"));

    summaryGrid = new DataGrid(this);
    summaryGrid->setObjectName(QStringLiteral("cxGrid1"));
    const QString whole = QLatin1String(kWholeFormat);
    summaryGrid->addColumn(column(QString(), "DocketID"));
    summaryGrid->addColumn(column(QString(), "DocketNum"));
    summaryGrid->addColumn(column(QStringLiteral("วันที่"), "Batch_Date", "dd/MM/yyyy"));
    summaryGrid->addColumn(column(QStringLiteral("เวลา"), "Batch_Time"));
    summaryGrid->addColumn(column(QStringLiteral("สินค้า"), "MixDesign"));
    summaryGrid->addColumn(column(QStringLiteral("ปริมาณการผลิต"), "bqty", whole));
    summaryGrid->addColumn(column(QStringLiteral("ปูนไฮบริด"), "hybirdcement", whole));
    summaryGrid->addColumn(column(QStringLiteral("ปูน p1"), "p1cement", whole));
    summaryGrid->addColumn(column(QStringLiteral("ทราย"), "Agg2", whole));
    summaryGrid->addColumn(column(QStringLiteral("หิน 3/4"), "Agg4", whole));
    summaryGrid->addColumn(column(QStringLiteral("หิน 1"), "Agg1", whole));
    // The accelerator is not kept per docket: the column stays empty.
    summaryGrid->addColumn(column(QStringLiteral("น้ำยาเร่ง"), "accelerator"));

    docketSummaryAction = new QAction(QStringLiteral("พิมพ์"), this);
    docketSummaryAction->setObjectName(QStringLiteral("MnuPrint"));
    summaryGrid->addContextAction(docketSummaryAction);

    docketNumberLabel = new QLabel(QStringLiteral("ค้นหา  SN"), this);
    docketNumberLabel->setObjectName(QStringLiteral("LblDocketNum"));
    docketNumberEdit = new QLineEdit(this);
    docketNumberEdit->setObjectName(QStringLiteral("TxtDocketNum"));
    docketNumberEdit->setMaxLength(50);
    docketNumberEdit->setMinimumWidth(180);
    findDocketButton = makeButton(QStringLiteral("BtnFindDocket"), QStringLiteral("ค้นหา"), this);
    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 8);
    bottom->addWidget(docketNumberLabel);
    bottom->addWidget(docketNumberEdit);
    bottom->addWidget(findDocketButton);
    bottom->addStretch(1);
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(header);
    layout->addWidget(searchBar);
    layout->addWidget(summaryGrid, 1);
    layout->addLayout(bottom);

    connect(searchBar, &DateRangeBar::searchRequested, this,
            [this] { plant::guarded([this] { loadSummaries(); }); });
    connect(findDocketButton, &QPushButton::clicked, this,
            [this] { plant::guarded([this] { findDocketNumber(); }); });
    connect(docketNumberEdit, &QLineEdit::returnPressed, this,
            [this] { plant::guarded([this] { findDocketNumber(); }); });
    connect(docketSummaryAction, &QAction::triggered, this,
            [this] { plant::guarded([this] { printDocketSummary(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

MaterialUseWindow::~MaterialUseWindow() = default;

QString MaterialUseWindow::summaryStatement(const QString& condition) {
    // The batch count is not kept in the summary; it is the number of batch
    // records of the docket number.
    return "select S.DocketID, S.DocketNum, S.Batch_Date, S.Batch_Time, S.MixDesign,\n"
           " (select count(*) from BatchRecords B where B.DocketNum = S.DocketNum) as bqty,\n"
           " S.Cemt1 as hybirdcement, S.Cemt2 as p1cement, S.Agg2, S.Agg4, S.Agg1\n"
           "from BatchSumDocket S\n"
           "where " +
           condition + '\n';
}

void MaterialUseWindow::loadSummaries() {
    BusyScope busy;
    QSqlQuery q =
        runSql(dataModule->plantConnection, summaryStatement("S.Batch_Date between :d1 and :d2"),
               plant::dateRangeParams(searchBar->firstDate(), searchBar->secondDate()));
    summaryGrid->model()->loadFrom(q);
}

void MaterialUseWindow::findDocketNumber() {
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, summaryStatement("S.DocketNum = :docketnum"),
                         {{QStringLiteral(":docketnum"), docketNumberEdit->text()}});
    summaryGrid->model()->loadFrom(q);
}

void MaterialUseWindow::printDocketSummary() {
    const int row = summaryGrid->currentRow();
    if (summaryGrid->rowCount() == 0 || row < 0)
        return;
    QSqlRecord record;
    {
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->plantConnection,
                             "select * from BatchSumDocket where DocketNum = :docketnum",
                             {{QStringLiteral(":docketnum"),
                               summaryGrid->model()->value(row, "DocketNum").toString()}});
        if (!q.next())
            return;
        record = q.record();
    }
    report_ = plant::makeDocketSummaryReport(record);
    report_->showPreview(this);
}

} // namespace zm
