/*
 * Builds the issue window and carries a document from the lookup lists through a pull to a save.
 * The first show loads the lists and both document numbers; a pull turns the picked batch keys
 * into source rows, one header record and line records held in grid models; a save hands header,
 * lines and summary to IssueSave and closes the window on success. A pull has to come before a
 * save, because save stops when the header list is empty and buildWorkingSet is what fills it. The
 * busy_ flag ties the steps together: while it is set, pull, save, number refresh and close are
 * turned away. Long work repaints the window directly instead of returning to the event loop.
 */
#include "issue/IssueWindow.h"

#include "core/DocNumbers.h"
#include "core/KeyList.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"
#include "issue/IssueColumns.h"
#include "issue/IssueSave.h"
#include "issue/IssueWorkingSet.h"
#include "ui/BusyPointer.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace zm::issue {
namespace {

const QString kQtyFormat = QStringLiteral(",0.00;-,0.00");
// Decimal columns of the working set show their value as it is, without
// trailing zeros.
const QString kPlainNumber = QStringLiteral("0.########");
const QString kFooterFormat = QStringLiteral("#,##0.00");

// Failures while the screen opens: the error's text with a single Yes button.
void showLoadError(const std::exception& e) {
    // Reset first, so the busy pointer does not stay up while the message waits for its answer.
    BusyPointer::reset();
    Dialogs::current().message(MsgKind::Error, errorText(e), Yes);
}

// Reads the whole result into a temporary model and builds the lookup from its code and name
// columns, so the statement must deliver both. Nothing is caught here; a failed query ends in the
// handler of loadLookups.
GridLookup lookupOf(const QString& sql) {
    GridModel m;
    QSqlQuery q = runSql(dataModule->erpConnection, sql);
    m.loadFrom(q);
    return GridLookup::fromModel(m, "code", "name");
}

// Repaints the window during a long pull or save, at most every 50 ms:
// repainting a long list (and its footer sums) after every line would cost
// more than the work itself. The paint is done here and now, without running
// the event loop: while a save holds its transactions open, no click, timer or
// other window may run a statement on the same connections.
class Repaint {
public:
    // The timer starts with the object, so work that ends within 50 ms is never painted through
    // maybe().
    explicit Repaint(QWidget* window) : window_(window) { timer_.start(); }
    // Cheap enough to call after each step: with lines of 10 ms each, about every fifth call
    // paints.
    void maybe() {
        if (timer_.elapsed() >= 50)
            now();
    }
    void now() {
        if (beforeRepaint)
            beforeRepaint();
        window_->repaint();
        // Restarted after the paint, so the time spent painting is not counted: a 30 ms paint is
        // still followed by at least 50 ms of work.
        timer_.restart();
    }
    // Brings the progress up to date just before the window repaints.
    std::function<void()> beforeRepaint;

private:
    QWidget* window_;
    QElapsedTimer timer_;
};

// One column set for two grids. With withCode the result has 16 columns, six of them hidden;
// without it 8 remain, since the item code, refno and the hidden fields drop out.
QList<GridColumn> lineColumns(const QString& lotCaption, bool withCode, bool lotEditable) {
    QList<GridColumn> c;
    if (withCode)
        c << column("รหัส", "itemcode");
    c << column("ชื่อสินค้า", "itemname");
    c << column("คลัง", "whcode");
    c << column("ที่เก็บ", "shelfcode");
    if (withCode)
        c << column({}, "refno");
    c << column("จำนวน", "qty", kQtyFormat);
    c << column("ราคา", "price", kPlainNumber);
    c << column("รวม", "amount", kPlainNumber);
    c << column("หน่วยนับ", "unitcode");
    GridColumn lot = column(lotCaption, "lot_no");
    // The lot is the one column whose editing is switched here, so it is the cell edit that
    // commitPendingEdit has to rescue before a save.
    lot.editable = lotEditable;
    c << lot;
    if (withCode)
        for (const char* hidden :
             {"docno", "docdate", "departcode", "mydescription", "personcode", "arcode"})
            c << hiddenColumn(hidden);
    return c;
}

} // namespace

// The warehouse statement is kept because the lookup lists are loaded at the first show, when the
// layout passed in here is out of reach.
IssueWindow::IssueWindow(const IssuePlant& plant, const Layout& layout, QWidget* parent)
    : QWidget(parent), plant_(plant), warehouseListSql_(layout.warehouseListSql) {
    // A window of its own beside the main window, also when the main window
    // owns it.
    setWindowFlag(Qt::Window);
    setUpHeaderModel(header_);
    buildUi(layout);
}

IssueWindow::~IssueWindow() = default;

void IssueWindow::buildUi(const Layout& layout) {
    setObjectName(layout.formName);
    setWindowTitle(layout.caption);
    resize(1200, 720);

    titleBand = new HeaderStrip(layout.title, this);
    pullButton = new QPushButton(layout.pullCaption, titleBand);
    pullButton->setObjectName(layout.pullName);
    titleBand->addWidget(pullButton);

    issueNumberEdit = new QLineEdit(this);
    issueNumberEdit->setObjectName("TxtDocno");
    issueNumberEdit->setMaxLength(20);
    refreshNumbersButton = new QToolButton(this);
    refreshNumbersButton->setObjectName("BtnGetDoc");
    refreshNumbersButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    requisitionNumberEdit = new QLineEdit(this);
    requisitionNumberEdit->setObjectName("TxtDocno2");
    requisitionNumberEdit->setMaxLength(20);
    docDateEdit = makeDateField(QStringLiteral("DocDate"), this);
    productPicker = new QComboBox(this);
    productPicker->setObjectName(layout.productName);
    productPicker->setMinimumWidth(420);
    remarkEdit = new QLineEdit(this);
    remarkEdit->setObjectName("TxtDVRef");
    // The limit also cuts text set by code, so a remark composed by a pull ends at 255 characters,
    // and save reads that shortened text back from this field.
    remarkEdit->setMaxLength(255);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(issueNumberEdit);
    numberRow->addWidget(refreshNumbersButton);
    numberRow->addStretch(1);
    auto* fields = new QFormLayout;
    fields->addRow("เลขที่ใบเบิกสินค้า", numberRow);
    fields->addRow("เลขที่ใบขอเบิกสินค้า", requisitionNumberEdit);
    fields->addRow("วันที่ออกเอกสาร", docDateEdit);
    fields->addRow("เบิกเพื่อใช้ผลิต", productPicker);
    fields->addRow("หมายเหตุ", remarkEdit);

    tabs = new QTabWidget(this);
    tabs->setObjectName("cxPageControl1");

    lineGrid = new DataGrid(this);
    lineGrid->setObjectName("cxGrid1");
    // The line list gets its fields here. buildWorkingSet later supplies bare value lists in
    // lineFields() order, so the two orders have to agree.
    setUpLineModel(*lineGrid->model());
    for (const GridColumn& c : lineColumns(layout.lotCaption, true, true))
        lineGrid->addColumn(c);
    for (const char* f : {"qty", "price", "amount"})
        lineGrid->setFooterSum(f, kFooterFormat);
    lineGrid->setFooterVisible(true);
    tabs->addTab(lineGrid, layout.linesTabCaption);

    materialGrid = new DataGrid(this);
    materialGrid->setObjectName("cxGrid2");
    materialGrid->addColumn(column("รหัส", "Code"));
    materialGrid->addColumn(column({}, "Name1"));
    materialGrid->addColumn(column("ต้นทุนต่อหน่วย", "AverageCost", kQtyFormat));
    materialGrid->addColumn(column("CategoryName", "GroupName"));
    materialGrid->addColumn(column("SubCategoryName", "TypeName"));
    materialGrid->addColumn(column("ClassName", "CategoryName"));
    materialGrid->addColumn(column("SubClassName", "FormatName"));
    materialGrid->addColumn(column("หน่วย", "DefStkUnitName"));
    materialGrid->addColumn(column("ราคาเฉลี่ย", "LastBuyPrice", kQtyFormat));
    materialGrid->addColumn(column("คงเหลือ", "RemainInQty", kQtyFormat));
    for (const char* hidden : {"GroupCode", "TypeCode", "CategoryCode", "FormatCode",
                               "DefStkUnitCode", "StockQty", "Amount"})
        materialGrid->addColumn(hiddenColumn(hidden));
    tabs->addTab(materialGrid, "ข้อมูลวัตถุดิบ");

    sourceGrid = new DataGrid(this);
    sourceGrid->setObjectName("cxGrid3");
    sourceGrid->setFindPanelVisible(true);
    sourceGrid->setCheckable(true);
    for (const GridColumn& c : layout.sourceColumns)
        sourceGrid->addColumn(c);
    tabs->addTab(sourceGrid, "ข้อมูล Plant");

    // Without the summary tab this grid is not created, which is why loadLookups, buildWorkingSet
    // and save test summaryGrid before using it.
    if (layout.summaryTab) {
        summaryGrid = new DataGrid(this);
        summaryGrid->setObjectName("cxGrid4");
        for (const GridColumn& c : lineColumns(layout.lotCaption, false, false))
            summaryGrid->addColumn(c);
        tabs->addTab(summaryGrid, "หน้ารวม");
    }

    progressBar = new QProgressBar(this);
    progressBar->setObjectName("Progress");
    progressBar->setFormat("%v / %m");
    progressBar->setVisible(false);
    saveButton = new QPushButton("บันทึก", this);
    saveButton->setObjectName("BtnOK");
    closeButton = new QPushButton("ปิด", this);
    closeButton->setObjectName("cxButton7");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(progressBar, 1);
    bottom->addStretch(0);
    bottom->addWidget(saveButton);
    bottom->addWidget(closeButton);

    auto* main = new QVBoxLayout(this);
    main->addWidget(titleBand);
    main->addLayout(fields);
    main->addWidget(tabs, 1);
    main->addLayout(bottom);

    connect(pullButton, &QPushButton::clicked, this, &IssueWindow::pull);
    connect(refreshNumbersButton, &QToolButton::clicked, this, [this] {
        if (busy_)
            return;
        fetchIssueNumber();
        fetchRequisitionNumber();
    });
    connect(saveButton, &QPushButton::clicked, this, &IssueWindow::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void IssueWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not start the first load.
    if (!loaded_ && !event->spontaneous()) {
        // Set before load() runs, because load can open error dialogs whose event loops may
        // deliver another show event.
        loaded_ = true;
        load();
    }
}

void IssueWindow::closeEvent(QCloseEvent* event) {
    // A pull or save in progress finishes first; it holds this screen's lists.
    if (busy_) {
        event->ignore();
        return;
    }
    if (!acceptCloseOfWork(*this, event))
        return;
    QWidget::closeEvent(event);
}

// Empty until the user chooses, because loadLookups leaves the index at -1. The code comes from
// the entry's data, as its text holds code and name together.
QString IssueWindow::productCode() const {
    return productPicker->currentIndex() < 0 ? QString() : productPicker->currentData().toString();
}

// A failure is shown and not passed on, so the window still opens; pull tries again while the list
// has no fields.
void IssueWindow::loadPlantItems() {
    try {
        QSqlQuery q = runSql(dataModule->erpConnection, "select * from vwPlantItems");
        materialGrid->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

// The material list, the grid lookups and the product box fail separately, so one error does not
// keep the others from loading. Within the grid lookups the first error skips the rest.
void IssueWindow::loadLookups() {
    loadPlantItems();
    try {
        lineGrid->setColumnLookup("whcode", lookupOf(warehouseListSql_));
        lineGrid->setColumnLookup("shelfcode", lookupOf("select Code, Name from BCShelf"));
        lineGrid->setColumnLookup("unitcode", lookupOf("select Code, Name from BCItemUnit"));
        // The summary grid takes over the lookups just loaded for the lines instead of running the
        // three statements again.
        if (summaryGrid) {
            for (const char* f : {"whcode", "shelfcode", "unitcode"})
                summaryGrid->setColumnLookup(f, lineGrid->column(lineGrid->columnIndex(f)).lookup);
        }
    } catch (const std::exception& e) {
        showLoadError(e);
    }
    try {
        QSqlQuery q =
            runSql(dataModule->erpConnection, dataModule->erpDialect(), [](const Dialect& erp) {
                // Joins code and name with four spaces, so code 2220001 named Bread reads "2220001
                // Bread". The dialect writes the concatenation, and the filter keeps codes that
                // begin with 222.
                return "select code,name1," + erp.concat({"code", "'    '", "name1"}) +
                       " as itemname from BCItem where code like '222%' order by Name1 ";
            });
        // Emptied after the query has run, so a query that throws leaves the present entries in
        // place.
        productPicker->clear();
        while (q.next())
            productPicker->addItem(q.value("itemname").toString(), q.value("code"));
        // A combo box selects its first entry by itself when filled from empty; -1 undoes that, so
        // no product is issued for without a choice.
        productPicker->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

void IssueWindow::load() {
    loadLookups();
    docDateEdit->setDate(QDate::currentDate());
    fetchIssueNumber();
    fetchRequisitionNumber();
}

void IssueWindow::fetchIssueNumber() {
    try {
        issueNumberEdit->setText(dataModule->erpDocumentNumber("Get_ICDocno"));
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

void IssueWindow::fetchRequisitionNumber() {
    try {
        // Remembered apart from the field, so that save can tell an offered number from one typed
        // by the user. When the call throws, both keep their earlier values.
        offeredRequisitionNumber_ = dataModule->erpDocumentNumber("Get_IKDocno");
        requisitionNumberEdit->setText(offeredRequisitionNumber_);
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

// The disabled buttons stop clicks, while the flag also stops ways in that use no button, such as
// the window's own close box. Resetting the range on both calls keeps the counts of one run out of
// the next.
void IssueWindow::setBusy(bool busy) {
    busy_ = busy;
    for (QWidget* w :
         {static_cast<QWidget*>(pullButton), static_cast<QWidget*>(refreshNumbersButton),
          static_cast<QWidget*>(saveButton), static_cast<QWidget*>(closeButton)})
        w->setEnabled(!busy);
    // Until the counts are known the bar only shows that work goes on.
    progressBar->setRange(0, 0);
    progressBar->setVisible(busy);
}

// A maximum of 0 would turn the bar back into its endless form, so an empty total counts as 1: 0
// of 0 shows "0 / 1", 5 of 12 shows "5 / 12".
void IssueWindow::showProgress(int done, int total) {
    progressBar->setVisible(true);
    progressBar->setMaximum(std::max(total, 1));
    progressBar->setValue(std::min(done, std::max(total, 1)));
}

void IssueWindow::pull() {
    if (busy_)
        return;
    // No fields means the view has not been read successfully yet; a view that was read but has no
    // rows still has its fields and is not read again here.
    if (materialGrid->model()->fieldCount() == 0)
        loadPlantItems();
    // An empty optional means the picker was cancelled, and the keys and lists of the last pull
    // stay untouched.
    const std::optional<QString> picked = runPicker();
    if (!picked)
        return;
    pickedBatchKeys = *picked;
    // Set after the picker has closed. The early returns of buildWorkingSet all come back here, so
    // the single setBusy(false) below covers them.
    setBusy(true);
    buildWorkingSet();
    setBusy(false);
}

// Reads the source rows and the plant items before it changes a list, so a failure in either
// leaves the earlier pull whole. From there on the old set is replaced step by step.
void IssueWindow::buildWorkingSet() {
    const QStringList keys = parseKeys(pickedBatchKeys);
    Repaint repaint(this);

    // The source rows of the chosen dockets.
    GridModel source;
    try {
        sourceQuery(keys).loadInto(source);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    // The query blocked the window, so it is painted at once without waiting for the 50 ms.
    repaint.now();
    // No batch record: the lists of an earlier pull stay as they are.
    if (source.isEmpty())
        return;

    // The plant-item view, read once for every line of this pull.
    PlantItems items;
    try {
        items = readPlantItems(dataModule->erpConnection, plant_);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }

    // Taken once, so the header and the lines of this pull share one number, date and time even if
    // the fields are edited later. Save reads the fields again for its own request.
    PullContext ctx;
    ctx.requisitionNumber = requisitionNumberEdit->text();
    ctx.docDate = docDateEdit->date();
    ctx.docDateText = docDateEdit->text();
    ctx.now = QDateTime::currentDateTime();

    // Tab 3 shows the rows this working set is built from. Their floating
    // columns hold decimal text (the statements run with QSql::HighPrecision)
    // and are declared as the decimal fields they are.
    GridModel& shown = sourceRows();
    QList<QMetaType> types;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QMetaType type = source.fieldType(i);
        const bool floating = type.id() == QMetaType::Double || type.id() == QMetaType::Float;
        types << (floating ? GridModel::decimalType() : type);
    }
    shown.setFields(source.fields(), types);
    QVector<QVariantList> rows;
    for (int r = 0; r < source.rowCount(); ++r)
        rows << source.row(r);
    shown.setRows(std::move(rows));
    sourceGrid->checkAll(false);

    const QString remark = pullRemark(plant_, source);
    remarkEdit->setText(remark);
    // Cleared before the append, so the header list holds exactly one record after a pull.
    header_.clear();
    header_.appendRecord(headerRecord(plant_, ctx, remark));
    repaint.now();

    // The old lines and the summary belong to the previous set and go before the new lines are
    // built. During the build the repaints therefore show an empty line list.
    GridModel& lines = workingLines();
    lines.clear();
    if (summaryGrid)
        summaryGrid->model()->clear();
    // The lines go into the list in one step: a list that grows row by row
    // under its view costs more than building the lines themselves.
    QVector<QVariantList> built;
    // Counts pairs of source row and material, not finished lines: 3 rows and 4 materials give 12
    // steps.
    const int total = source.rowCount() * int(plant_.materials.size());
    int done = 0;
    showProgress(0, total);
    // Holds references to done and total, which is sound because the repaint object is local and
    // used within this function only.
    repaint.beforeRepaint = [&] { showProgress(done, total); };
    try {
        // Rows outside, materials inside: the lines of one source row stay together, in the order
        // of the plant's material list.
        for (int r = 0; r < source.rowCount(); ++r) {
            for (const IssueMaterial& m : plant_.materials) {
                // An empty result means this material gives no line for this row; the step below
                // is counted all the same, so the bar still reaches its end.
                const auto line = lineRecord(plant_, m, source, r, items.value(m.itemCode), ctx);
                if (line) {
                    QVariantList values;
                    values.reserve(lineFields().size());
                    for (const QString& f : lineFields())
                        values << line->value(f);
                    built << values;
                }
                ++done;
                repaint.maybe();
            }
        }
    } catch (const std::exception& e) {
        // The lines built so far stay, as the header does.
        lines.setRows(std::move(built));
        showError(errorText(e));
        return;
    }
    lines.setRows(std::move(built));
    // Runs once all lines are built and is skipped when building fails. The header record keeps
    // the earlier remark, while save takes its remark from this field.
    remarkEdit->setText(finalRemark(plant_, source, remarkEdit->text()));
}

// Text typed into an open cell lives in the editor, not in the list, until it is committed. The
// view listens to these two delegate signals: the first writes the text into the model, the second
// closes the editor.
void IssueWindow::commitPendingEdit() {
    QTableView* view = lineGrid->view();
    QWidget* editor = view->indexWidget(view->currentIndex());
    if (editor && editor->isVisible()) {
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor);
    }
}

void IssueWindow::save() {
    if (busy_)
        return;
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { save(); }))
        return;
    // Has to come before approveSave and IssueSave, or the lot still being typed would be missing
    // from the lines they can see.
    commitPendingEdit();
    if (header_.isEmpty()) {
        showWarning(QStringLiteral("ไม่มีรายการที่จะบันทึก"));
        return;
    }
    if (!approveSave())
        return;

    IssueSaveRequest request;
    request.requisitionNumber = requisitionNumberEdit->text();
    // True while the field still shows the number fetched for it. If A12 was offered, A12 gives
    // true and a typed A15 gives false; when no number was fetched, two empty texts do not count
    // as a match.
    request.offeredNumber = !offeredRequisitionNumber_.isEmpty() &&
                            request.requisitionNumber == offeredRequisitionNumber_;
    request.docDate = docDateEdit->date();
    request.remark = remarkEdit->text();
    request.productCode = productCode();
    request.now = QDateTime::currentDateTime();

    // Stands in for the summary on a plant without that tab. Declared before issueSave, so it
    // outlives the object that is given it.
    GridModel scratch;
    GridModel& summary = summaryGrid ? *summaryGrid->model() : scratch;
    IssueSave issueSave(plant_, header_, workingLines(), summary);
    Repaint repaint(this);
    int saved = 0, toSave = 0;
    repaint.beforeRepaint = [&] { showProgress(saved, toSave); };
    // Stores the counts and leaves the painting to the 50 ms limit, so a paint shows the latest
    // counts and the steps between are skipped.
    issueSave.progress = [&](int done, int total) {
        saved = done;
        toSave = total;
        repaint.maybe();
    };

    setBusy(true);
    BusyPointer::set();
    IssueSaveResult result;
    try {
        result = issueSave.run(request);
    } catch (const PostingError& e) {
        // Pointer and buttons are restored before a message opens, so the window can be used again
        // as soon as it is closed.
        BusyPointer::reset();
        setBusy(false);
        // The summary was read inside the save that was just undone.
        if (summaryGrid)
            summaryGrid->model()->clear();
        // The screen shows the number the save settled on; one that gave
        // way to the ERP's next is an offered one still.
        if (!issueSave.takenNumber.isEmpty() &&
            issueSave.takenNumber != request.requisitionNumber) {
            // Remembering it as offered makes the next save send offeredNumber as true, as long as
            // the user leaves the field alone.
            offeredRequisitionNumber_ = issueSave.takenNumber;
            requisitionNumberEdit->setText(issueSave.takenNumber);
        }
        // A refusal is also a PostingError, so it is told apart here by its type and shown as a
        // warning instead of an error.
        if (dynamic_cast<const IssueRefusal*>(&e)) {
            showWarning(e.message());
        } else if (e.workingCommitted()) {
            // The working set is stored and the requisition is not: a new
            // save under the same number replaces that set and posts it.
            showError(
                commitGapText(e.message(),
                              QStringLiteral("ชุดข้อมูลใบขอเบิก ") + issueSave.takenNumber +
                                  QStringLiteral(" ถูกบันทึกไว้แล้ว แต่ไม่มีใบขอเบิกใน ERP"),
                              QStringLiteral("กรุณากดบันทึกอีกครั้ง หากยังไม่สำเร็จ กรุณาแจ้งผู้ดูแลระบบ")));
        } else {
            showError(e.message());
        }
        // The window stays open with header and lines still in memory, so the user can correct
        // something and save again without a new pull.
        return;
    }
    BusyPointer::reset();
    // Must come before close() below, since closeEvent ignores the request while busy_ is set.
    setBusy(false);
    saved_ = true;
    // The stored number can differ from the requested one, so the field and the message use the
    // one in the result.
    requisitionNumberEdit->setText(result.requisitionNumber);
    // "เลขที่" and the number are two texts joined: a space keeps them apart.
    QStringList gaveWay;
    if (!result.replacedNumber.isEmpty())
        gaveWay << result.replacedNumber;
    showInfo("บันทึก ใบขอเบิก เลขที่ " + result.requisitionNumber + " เรียบร้อย" +
             numbersGaveWayText(gaveWay));
    // Reached after a successful save only; the message above is shown while the window is still
    // there.
    close();
}

} // namespace zm::issue
