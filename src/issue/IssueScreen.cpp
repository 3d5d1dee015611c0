/*
 * Builds and runs the issue window: a pull turns picked dockets into a header and cost lines, and
 * a save hands them to IssueSave. The first showing loads lookups, products and document numbers.
 * Pull() lets the derived class pick keys and query the source rows, then Insert_ICItem() fills
 * the models that Save() later reads. Both process window events while they work, so busy_ keeps a
 * second pull or save, a new number request and the closing of the window out until they are done.
 */
#include "issue/IssueScreen.h"

#include "core/KeyList.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/PickerChoices.h"
#include "data/Sql.h"
#include "issue/IssueColumns.h"
#include "issue/IssueSave.h"
#include "issue/IssueWorkingSet.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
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
// Floating columns of the working set show their value as it is, without
// trailing zeros.
const QString kPlainNumber = QStringLiteral("0.########");
const QString kFooterFormat = QStringLiteral("#,##0.00");

// Failures while the screen opens: the error's text with a single Yes button.
void showLoadError(const std::exception& e) {
    // Takes the wait pointer away first, since the message box waits for an answer.
    BusyPointer::reset();
    Dialogs::current().message(MsgKind::Error, errorText(e), Yes);
}

// The statement has to yield a code and a name column, because the lookup is built from those two
// fields.
GridLookup lookupOf(const QString& sql) {
    GridModel m;
    QSqlQuery q = runSql(dataModule->erpConnection, sql);
    m.loadFrom(q);
    return GridLookup::fromModel(m, "code", "name");
}

// Lets the window repaint during a long pull or save, at most every 50 ms:
// repainting a long list (and its footer sums) after every line would cost
// more than the work itself.
class Repaint {
public:
    // The timer starts with the object, so a run that takes less than 50 ms goes through without a
    // repaint.
    Repaint() { timer_.start(); }
    void maybe() {
        if (timer_.elapsed() >= 50)
            now();
    }
    void now() {
        if (beforeRepaint)
            beforeRepaint();
        // This delivers clicks and keys as well as paint events, so other slots of the window can
        // run in the middle of a pull or save. The busy_ checks exist for that.
        QCoreApplication::processEvents();
        // Restarted after the repaint, so that a slow repaint does not use up the next interval
        // and lead straight to another one.
        timer_.restart();
    }
    // Brings the progress up to date just before the window repaints.
    std::function<void()> beforeRepaint;

private:
    QElapsedTimer timer_;
};

// Makes the columns for two lists. The detail list has the item code, the reference and the hidden
// document fields; the summary list goes without them, as its rows stand for several lines.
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
    lot.editable = lotEditable;
    c << lot;
    if (withCode)
        for (const char* hidden :
             {"docno", "docdate", "departcode", "mydescription", "personcode", "arcode"})
            c << hiddenColumn(hidden);
    return c;
}

} // namespace

IssueScreen::IssueScreen(const IssuePlant& plant, const Layout& layout, QWidget* parent)
    : QWidget(parent), plant_(plant), warehouseListSql_(layout.warehouseListSql) {
    // A window of its own beside the main window, also when the main window
    // owns it.
    setWindowFlag(Qt::Window);
    setUpHeaderModel(header_);
    buildUi(layout);
}

IssueScreen::~IssueScreen() = default;

void IssueScreen::buildUi(const Layout& layout) {
    setObjectName(layout.formName);
    setWindowTitle(layout.caption);
    resize(1200, 720);

    TitleBand = new HeaderStrip(layout.title, this);
    PullButton = new QPushButton(layout.pullCaption, TitleBand);
    PullButton->setObjectName(layout.pullName);
    TitleBand->addWidget(PullButton);

    TxtDocno = new QLineEdit(this);
    TxtDocno->setObjectName("TxtDocno");
    TxtDocno->setMaxLength(20);
    BtnGetDoc = new QToolButton(this);
    BtnGetDoc->setObjectName("BtnGetDoc");
    BtnGetDoc->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    TxtDocno2 = new QLineEdit(this);
    TxtDocno2->setObjectName("TxtDocno2");
    TxtDocno2->setMaxLength(20);
    DocDate = new QDateEdit(QDate::currentDate(), this);
    DocDate->setObjectName("DocDate");
    DocDate->setCalendarPopup(true);
    DocDate->setDisplayFormat("dd/MM/yyyy");
    ProductBox = new QComboBox(this);
    ProductBox->setObjectName(layout.productName);
    ProductBox->setMinimumWidth(420);
    TxtDVRef = new QLineEdit(this);
    TxtDVRef->setObjectName("TxtDVRef");
    TxtDVRef->setMaxLength(255);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(TxtDocno);
    numberRow->addWidget(BtnGetDoc);
    numberRow->addStretch(1);
    auto* fields = new QFormLayout;
    fields->addRow("เลขที่ใบเบิกสินค้า", numberRow);
    fields->addRow("เลขที่ใบขอเบิกสินค้า", TxtDocno2);
    fields->addRow("วันที่ออกเอกสาร", DocDate);
    fields->addRow("เบิกเพื่อใช้ผลิต", ProductBox);
    fields->addRow("หมายเหตุ", TxtDVRef);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName("cxPageControl1");

    LinesGrid = new DataGrid(this);
    LinesGrid->setObjectName("cxGrid1");
    // The model gets its fields before any pull, so the columns and footer sums below refer to
    // fields that exist while the list is still empty.
    setUpLineModel(*LinesGrid->model());
    for (const GridColumn& c : lineColumns(layout.lotCaption, true, true))
        LinesGrid->addColumn(c);
    for (const char* f : {"qty", "price", "amount"})
        LinesGrid->setFooterSum(f, kFooterFormat);
    LinesGrid->setFooterVisible(true);
    Tabs->addTab(LinesGrid, layout.linesTabCaption);

    ItemsGrid = new DataGrid(this);
    ItemsGrid->setObjectName("cxGrid2");
    ItemsGrid->addColumn(column("รหัส", "Code"));
    ItemsGrid->addColumn(column({}, "Name1"));
    ItemsGrid->addColumn(column("ต้นทุนต่อหน่วย", "AverageCost", kQtyFormat));
    ItemsGrid->addColumn(column("CategoryName", "GroupName"));
    ItemsGrid->addColumn(column("SubCategoryName", "TypeName"));
    ItemsGrid->addColumn(column("ClassName", "CategoryName"));
    ItemsGrid->addColumn(column("SubClassName", "FormatName"));
    ItemsGrid->addColumn(column("หน่วย", "DefStkUnitName"));
    ItemsGrid->addColumn(column("ราคาเฉลี่ย", "LastBuyPrice", kQtyFormat));
    ItemsGrid->addColumn(column("คงเหลือ", "RemainInQty", kQtyFormat));
    for (const char* hidden : {"GroupCode", "TypeCode", "CategoryCode", "FormatCode",
                               "DefStkUnitCode", "StockQty", "Amount"})
        ItemsGrid->addColumn(hiddenColumn(hidden));
    Tabs->addTab(ItemsGrid, "ข้อมูลวัตถุดิบ");

    PlantGrid = new DataGrid(this);
    PlantGrid->setObjectName("cxGrid3");
    PlantGrid->setFindPanelVisible(true);
    PlantGrid->setCheckable(true);
    for (const GridColumn& c : layout.plantColumns)
        PlantGrid->addColumn(c);
    Tabs->addTab(PlantGrid, "ข้อมูล Plant");

    // Without this tab SummaryGrid stays null, which is why the code that uses it tests the
    // pointer first.
    if (layout.summaryTab) {
        SummaryGrid = new DataGrid(this);
        SummaryGrid->setObjectName("cxGrid4");
        for (const GridColumn& c : lineColumns(layout.lotCaption, false, false))
            SummaryGrid->addColumn(c);
        Tabs->addTab(SummaryGrid, "หน้ารวม");
    }

    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setFormat("%v / %m");
    Progress->setVisible(false);
    BtnOK = new QPushButton("บันทึก", this);
    BtnOK->setObjectName("BtnOK");
    cxButton7 = new QPushButton("ปิด", this);
    cxButton7->setObjectName("cxButton7");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Progress, 1);
    bottom->addStretch(0);
    bottom->addWidget(BtnOK);
    bottom->addWidget(cxButton7);

    auto* main = new QVBoxLayout(this);
    main->addWidget(TitleBand);
    main->addLayout(fields);
    main->addWidget(Tabs, 1);
    main->addLayout(bottom);

    connect(PullButton, &QPushButton::clicked, this, &IssueScreen::Pull);
    // The button is disabled while work goes on, but the flag is tested as well, because a new
    // number in the middle of a save would no longer match what is being stored.
    connect(BtnGetDoc, &QToolButton::clicked, this, [this] {
        if (busy_)
            return;
        Get_ICDoc();
        Get_IKDoc();
    });
    connect(BtnOK, &QPushButton::clicked, this, &IssueScreen::Save);
    connect(cxButton7, &QPushButton::clicked, this, &QWidget::close);
}

void IssueScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is set before loading, so a further show event, for example while a load error is
    // on display, does not load again. Later showings keep the numbers and the product already
    // there.
    if (!loaded_ && !event->spontaneous()) {
        loaded_ = true;
        Load_data();
    }
}

void IssueScreen::closeEvent(QCloseEvent* event) {
    // A pull or save in progress finishes first; it holds this screen's lists.
    if (busy_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// With nothing selected the result is a null string, which the save stores as an empty product
// code.
QString IssueScreen::productCode() const {
    return ProductBox->currentIndex() < 0 ? QString() : ProductBox->currentData().toString();
}

// A failure is shown and the window stays usable. Pull() calls this again as long as the item list
// has no fields.
void IssueScreen::loadPlantItems() {
    try {
        QSqlQuery q = runSql(dataModule->erpConnection, "select * from vwPlantItems");
        ItemsGrid->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

// The item view, the grid lookups and the product list are loaded in separate try blocks, so one
// failing does not keep the others from loading. Within the lookups the first failure skips the
// rest.
void IssueScreen::loadLookups() {
    loadPlantItems();
    try {
        LinesGrid->setColumnLookup("whcode", lookupOf(warehouseListSql_));
        LinesGrid->setColumnLookup("shelfcode", lookupOf("select Code, Name from BCShelf"));
        LinesGrid->setColumnLookup("unitcode", lookupOf("select Code, Name from BCItemUnit"));
        if (SummaryGrid) {
            // Reuses the lookups just set on the line grid, which spares three more queries and
            // gives both lists the same names.
            for (const char* f : {"whcode", "shelfcode", "unitcode"})
                SummaryGrid->setColumnLookup(f,
                                             LinesGrid->column(LinesGrid->columnIndex(f)).lookup);
        }
    } catch (const std::exception& e) {
        showLoadError(e);
    }
    try {
        // The way to join strings differs between databases, so the dialect writes it. An item
        // with code 2220001 and name Sand is listed as the code, four spaces and the name, while
        // the plain code is kept as the entry's data.
        const Dialect erp = dataModule->erpDialect();
        QSqlQuery q = runSql(dataModule->erpConnection,
                             "select code,name1," + erp.concat({"code", "'    '", "name1"}) +
                                 " as itemname from BCItem where code like '222%' order by Name1 ");
        ProductBox->clear();
        while (q.next())
            ProductBox->addItem(q.value("itemname").toString(), q.value("code"));
        // A combo box selects its first entry when it is filled. Going back to no selection means
        // a product is saved only if the clerk chose one.
        ProductBox->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

void IssueScreen::Load_data() {
    loadLookups();
    DocDate->setDate(QDate::currentDate());
    Get_ICDoc();
    Get_IKDoc();
}

void IssueScreen::Get_ICDoc() {
    try {
        TxtDocno->setText(dataModule->erpDocumentNumber("Get_ICDocno"));
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

// The pull copies this number into its records as it stands in the field at that moment. If the
// request fails, the field keeps its former text.
void IssueScreen::Get_IKDoc() {
    try {
        TxtDocno2->setText(dataModule->erpDocumentNumber("Get_IKDocno"));
    } catch (const std::exception& e) {
        showLoadError(e);
    }
}

// The flag is needed beside the disabled buttons, because the window can also be closed from its
// frame, and closeEvent() looks at the flag.
void IssueScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QWidget* w : {static_cast<QWidget*>(PullButton), static_cast<QWidget*>(BtnGetDoc),
                       static_cast<QWidget*>(BtnOK), static_cast<QWidget*>(cxButton7)})
        w->setEnabled(!busy);
    // Until the counts are known the bar only shows that work goes on.
    Progress->setRange(0, 0);
    Progress->setVisible(busy);
}

void IssueScreen::showProgress(int done, int total) {
    Progress->setVisible(true);
    // A maximum of 0 would turn the bar back into the moving busy display, so an empty job is
    // shown as 0 of 1. The value is capped as well, since a bar ignores values beyond its range.
    Progress->setMaximum(std::max(total, 1));
    Progress->setValue(std::min(done, std::max(total, 1)));
}

void IssueScreen::Pull() {
    if (busy_)
        return;
    // No fields means the view was never loaded, for instance because the ERP could not be reached
    // when the window opened. A view loaded without rows still has fields and is not read again.
    if (ItemsGrid->model()->fieldCount() == 0)
        loadPlantItems();
    if (!runPicker())
        return;
    // Set only after the picker has closed: until a choice is made nothing on the screen changes,
    // and a cancelled picker leaves no state to undo.
    setBusy(true);
    Insert_ICItem();
    setBusy(false);
}

// Reads the source rows and the plant items before it touches any list, so a failed query leaves
// the earlier pull complete. From then on the lists are replaced: dockets, remark and header
// first, the lines at the end.
void IssueScreen::Insert_ICItem() {
    const QStringList keys = parseKeys(pickedBatchKeys);
    Repaint repaint;

    // The source rows of the chosen dockets.
    GridModel source;
    try {
        QSqlQuery q = sourceQuery(keys);
        source.loadFrom(q);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    // No progress callback is set yet, so this only redraws the window after the picker and the
    // query.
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

    // Number, date and time are taken once for the whole pull. The fields stay editable while
    // events are processed, so reading them for each line could give lines that differ.
    PullContext ctx;
    ctx.docno = TxtDocno2->text();
    ctx.docDate = DocDate->date();
    ctx.docDateText = DocDate->text();
    ctx.now = QDateTime::currentDateTime();

    // Tab 3 shows the rows this working set is built from.
    GridModel& shown = QryBatchRecord();
    // The field types are copied along with the names, so the shown list treats its values as the
    // query result did.
    QList<QMetaType> types;
    for (int i = 0; i < source.fieldCount(); ++i)
        types << source.fieldType(i);
    shown.setFields(source.fields(), types);
    QVector<QVariantList> rows;
    for (int r = 0; r < source.rowCount(); ++r)
        rows << source.row(r);
    shown.setRows(std::move(rows));
    // Ticks belong to the rows of the earlier pull and would otherwise point at different dockets.
    PlantGrid->checkAll(false);

    const QString remark = pullRemark(plant_, source);
    TxtDVRef->setText(remark);
    header_.clear();
    header_.appendRecord(headerRecord(plant_, ctx, remark));
    repaint.now();

    GridModel& lines = QryGridICDetail();
    // The old lines and the old summary go as soon as the new header is in place, so they are not
    // shown or saved under it.
    lines.clear();
    if (SummaryGrid)
        SummaryGrid->model()->clear();
    // The lines go into the list in one step: a list that grows row by row
    // under its view costs more than building the lines themselves.
    QVector<QVariantList> built;
    // Counts pairs of docket and material, not lines made: 3 dockets and 8 materials give 24
    // steps. A pair that yields no line still counts, so the bar reaches its end.
    const int total = source.rowCount() * int(plant_.materials.size());
    int done = 0;
    showProgress(0, total);
    // Captures done by reference, so the bar shows the count at the moment of the repaint and
    // costs nothing for the steps between.
    repaint.beforeRepaint = [&] { showProgress(done, total); };
    try {
        for (int r = 0; r < source.rowCount(); ++r) {
            for (const IssueMaterial& m : plant_.materials) {
                const auto line = lineRecord(plant_, m, source, r, items.value(m.itemCode), ctx);
                if (line) {
                    QVariantList values;
                    // A row is a plain list without names, so its values have to follow the order
                    // of lineFields().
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
    // Comes last and starts from the text now in the field. A pull that stopped with an error
    // above keeps the first form of the remark.
    TxtDVRef->setText(finalRemark(plant_, source, TxtDVRef->text()));
}

// An open cell editor holds text that the model does not have yet, and the save reads the model.
// The value is committed before the editor is closed, as closing alone would drop it.
void IssueScreen::commitPendingEdit() {
    QTableView* view = LinesGrid->view();
    QWidget* editor = view->indexWidget(view->currentIndex());
    if (editor && editor->isVisible()) {
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor);
    }
}

void IssueScreen::Save() {
    if (busy_)
        return;
    commitPendingEdit();
    // The header record comes only from a pull, so an empty header model means nothing was pulled.
    // The test looks at the header, not at the number of lines.
    if (header_.isEmpty()) {
        showWarning(QStringLiteral("ไม่มีรายการที่จะบันทึก"));
        return;
    }
    if (!approveSave())
        return;

    IssueSaveRequest request;
    request.docno = TxtDocno2->text();
    request.docDate = DocDate->date();
    request.remark = TxtDVRef->text();
    request.productCode = productCode();
    request.now = QDateTime::currentDateTime();

    // IssueSave takes the summary by reference, so a screen without the summary tab passes a local
    // model that is dropped afterwards.
    GridModel scratch;
    GridModel& summary = SummaryGrid ? *SummaryGrid->model() : scratch;
    IssueSave save(plant_, header_, QryGridICDetail(), summary);
    Repaint repaint;
    int saved = 0, toSave = 0;
    repaint.beforeRepaint = [&] { showProgress(saved, toSave); };
    // Only notes the counts and lets the timer decide; the bar itself is updated just before a
    // repaint. The counters and the repaint object are locals, which holds because run() returns
    // before they go out of scope.
    save.progress = [&](int done, int total) {
        saved = done;
        toSave = total;
        repaint.maybe();
    };

    // Has to be set before run(), because the progress callback processes events and a click could
    // otherwise start another pull or save on the same models.
    setBusy(true);
    BusyPointer::set();
    try {
        save.run(request);
    } catch (const PostingError& e) {
        // The pointer and the buttons are restored before the message, so the window is usable
        // again once it is answered. The header and the lines stay, and the clerk can try again.
        BusyPointer::reset();
        setBusy(false);
        // The summary was read inside the save that was just undone.
        if (SummaryGrid)
            SummaryGrid->model()->clear();
        showError(e.message());
        return;
    }
    BusyPointer::reset();
    // Must come before close(): while busy_ is set, closeEvent() ignores the request and the
    // window would stay open after a finished save.
    setBusy(false);
    showInfo("บันทึก ใบขอเบิก เลขที่" + request.docno + " เรียบร้อย");
    close();
}

} // namespace zm::issue
