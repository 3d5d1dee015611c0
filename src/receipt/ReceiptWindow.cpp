/*
 * Takes a goods receipt from its opening to its save. The first show loads units, dates, document
 * numbers and default orders into the tabs. A pull lets the clerk choose dockets, reads them into
 * batchRows_ and turns them into grid lines, the sand tab first. The save copies the tabs into a
 * plain request and hands it to ReceiptSave. receiptDockets_ gathers the dockets over all pulls
 * and feeds the picker's exclusion, the remark and the marking, so it has to agree with the lines.
 * offeredSandNumber_ holds the ERP's proposal, by which offered numbers are told from typed ones.
 */
#include "receipt/ReceiptWindow.h"

#include "core/DocNumbers.h"
#include "core/KeyList.h"
#include "core/ReceiptLineAmounts.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/Settings.h"
#include "receipt/PurchaseOrderPicker.h"
#include "receipt/ReceiptBatchPicker.h"
#include "receipt/ReceiptTab.h"
#include "receipt/SupplierPicker.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace zm {

// config is moved into config_ by the initializer, so the body must read config_ only. No receipt
// data is queried here; that waits for the first show.
ReceiptWindow::ReceiptWindow(ReceiptPlantConfig config, QWidget* parent)
    : QWidget(parent, Qt::Window), config_(std::move(config)) {
    setObjectName(config_.windowName);
    setWindowTitle(config_.caption);
    // Qt deletes the window after an accepted close, so nobody may keep using a pointer to it, and
    // code that calls close() should end there.
    setAttribute(Qt::WA_DeleteOnClose);

    header_ = new HeaderStrip(QStringLiteral("รายการวัตถุดิบ"), this);
    header_->setObjectName("HeaderStrip");
    pullButton_ = new QPushButton(QStringLiteral("ดึงข้อมูลการผลิด"), this);
    pullButton_->setObjectName("BtnPull");
    header_->addWidget(pullButton_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    const Installation inst = Installation::load();
    for (int t = 0; t < kReceiptTabCount; ++t) {
        auto* tab = new ReceiptTab(config_.tabs[t], pages_);
        tabs_[t] = tab;
        pages_->addTab(tab, config_.tabs[t].caption);
        const bool stone = config_.tabs[t].stone;
        // The supplier has to be in place before loadDefaults runs, since defaultOrderQuestion
        // searches orders by the tab's supplier code.
        tab->setSupplierCode(stone ? inst.stoneSupplierCode : inst.sandSupplierCode);
        tab->setSupplierName(stone ? inst.stoneSupplierName : inst.sandSupplierName);
        // t is captured by value: the slots run long after the loop variable is gone.
        connect(tab->refreshButton(), &QPushButton::clicked, this,
                [this, t] { refreshDocNumber(t); });
        connect(tab->supplierButton(), &QPushButton::clicked, this, [this, t] { pickSupplier(t); });
        connect(tab->orderButton(), &QPushButton::clicked, this, [this, t] { pickOrder(t); });
    }
    pages_->setCurrentIndex(SandTab);

    saveButton_ = new QPushButton(QStringLiteral("บันทึก"), this);
    saveButton_->setObjectName("BtnSave");
    closeButton_ = new QPushButton(QStringLiteral("ปิด"), this);
    closeButton_->setObjectName("BtnClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton_);
    buttons->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(1100, 720);

    connect(pullButton_, &QPushButton::clicked, this, &ReceiptWindow::pullDockets);
    connect(saveButton_, &QPushButton::clicked, this, &ReceiptWindow::save);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

ReceiptWindow::~ReceiptWindow() = default;

// A failed save leaves saved_ false, so the lines still count as unsaved work; lines alone decide,
// and typed header fields do not.
bool ReceiptWindow::hasUnsavedWork() const {
    if (saved_)
        return false;
    for (const ReceiptTab* tab : tabs_)
        if (tab->lineCount() > 0)
            return true;
    return false;
}

void ReceiptWindow::closeEvent(QCloseEvent* event) {
    if (!acceptCloseOfWork(*this, event))
        return;
    QWidget::closeEvent(event);
}

void ReceiptWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, and loading again would overwrite numbers and orders
    // the clerk has changed. The flag is set before the load so that a show event arriving
    // meanwhile cannot start a second one.
    if (!shownOnce_) {
        shownOnce_ = true;
        loadDefaults();
    }
}

// --- opening -------------------------------------------------------------

void ReceiptWindow::loadUnits() {
    QSqlQuery q = runSql(dataModule->erpConnection, "select * from BCItemUnit");
    QList<QPair<QString, QString>> units;
    while (q.next())
        units.append({q.value("Code").toString(), q.value("Name").toString()});
    // Each tab keeps its selected unit across the new list, also one the list lacks (see
    // ReceiptTab::setUnits).
    for (ReceiptTab* tab : tabs_)
        tab->setUnits(units);
}

// Counts from the sand number on the screen, typed or offered. stoneDocNumber throws when that
// number cannot be counted on, so callers need a try block.
void ReceiptWindow::deriveStoneDocNumber(int tab) {
    tabs_[tab]->setDocNumber(stoneDocNumber(tabs_[SandTab]->docNumber(), tab));
}

// Runs at the first show and again after a successful save. A failure in the first block ends the
// load, and default orders are then not looked up at all. The orders have their own block because
// the tabs remain usable without them.
void ReceiptWindow::loadDefaults() {
    try {
        BusyScope busy;
        loadUnits();
        for (ReceiptTab* tab : tabs_)
            tab->setDocDate(QDate::currentDate());
        // Stored as well as shown: the clerk may overwrite the field, and showsOfferedNumber needs
        // the original to notice it. The sand field must be set before the two stone numbers,
        // which are derived from it.
        offeredSandNumber_ = dataModule->erpDocumentNumber("Get_GRDocno");
        tabs_[SandTab]->setDocNumber(offeredSandNumber_);
        deriveStoneDocNumber(StoneTab);
        deriveStoneDocNumber(Stone2Tab);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    // The three tabs' default orders in two lookups. When that fails, each
    // tab looks up its own: a tab whose lookup fails keeps what it had, the
    // others still load theirs.
    try {
        BusyScope busy;
        loadDefaultOrders();
        return;
    } catch (const std::exception&) {
    }
    QStringList failures;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        try {
            BusyScope busy;
            loadDefaultOrder(t);
        } catch (const std::exception& e) {
            const QString text = errorText(e);
            // The tabs share one connection, so a broken one gives the same text up to three
            // times; it is shown once.
            if (!failures.contains(text))
                failures << text;
        }
    }
    if (!failures.isEmpty())
        showError(failures.join('\n'));
}

// Refreshing the sand number does not touch the stone numbers; each stone tab is derived again by
// its own button.
void ReceiptWindow::refreshDocNumber(int tab) {
    try {
        BusyScope busy;
        if (tab == SandTab) {
            offeredSandNumber_ = dataModule->erpDocumentNumber("Get_GRDocno");
            tabs_[SandTab]->setDocNumber(offeredSandNumber_);
        } else
            deriveStoneDocNumber(tab);
    } catch (const std::exception& e) {
        showError(errorText(e));
    }
}

// Decides by comparison, not by tracking edits, so a number typed over and then restored counts as
// offered again. Stone tabs are measured against the offered sand number, not the shown one: with
// 12 offered and 50 typed, tab 1 derived as 51 differs from the expected 13 and counts as typed.
// Where no following number can be formed the answer is false.
bool ReceiptWindow::showsOfferedNumber(int t) const {
    if (offeredSandNumber_.isEmpty())
        return false;
    const std::optional<QString> offered = t == SandTab
                                               ? std::optional<QString>(offeredSandNumber_)
                                               : followingDocNo(offeredSandNumber_, t, nullptr);
    return offered && tabs_[t]->docNumber() == *offered;
}

// --- orders --------------------------------------------------------------

OrderQuestion ReceiptWindow::defaultOrderQuestion(int t) const {
    // The item condition is set only for a tab configured with an item code; otherwise any open
    // order line of the supplier may answer.
    OrderQuestion q;
    q.bySupplier = true;
    q.supplierCode = tabs_[t]->supplierCode();
    q.openOnly = true;
    q.byItemCode = !config_.tabs[t].itemCode.isEmpty();
    q.itemCode = config_.tabs[t].itemCode;
    return q;
}

OrderQuestion ReceiptWindow::tabOrderQuestion(int t, const QString& orderNumber,
                                              const QString& pickedItem) const {
    // Asks by order number and, where known, by item, and sets neither the supplier nor the
    // open-only condition, unlike the default question.
    OrderQuestion q;
    q.byOrderNumber = true;
    q.orderNumber = orderNumber;
    // The stone tabs are bound to their item; the sand tab takes the item of
    // the line picked, else the PO's first line would lend it its item while
    // the picked line's price and remaining stand beside it.
    q.itemCode = !config_.tabs[t].itemCode.isEmpty() ? config_.tabs[t].itemCode : pickedItem;
    q.byItemCode = !q.itemCode.isEmpty();
    return q;
}

// Every tab's default order: when its question finds a line, the tab takes
// that PO number and is loaded from it. The three tabs' questions go in one
// statement and their loads in another, so the screen opens (and reloads
// after a save) with two lookups instead of six.
void ReceiptWindow::loadDefaultOrders() {
    QList<OrderQuestion> defaults;
    for (int t = 0; t < kReceiptTabCount; ++t)
        defaults << defaultOrderQuestion(t);
    const QList<std::optional<OrderLine>> found =
        findOrderLines(dataModule->erpConnection, defaults);
    // loaded and loads run in parallel and skip tabs without an order, so their index is not the
    // tab's. If only tabs 0 and 2 found a line, loaded is {0, 2} and loads[1] is the question of
    // tab 2.
    QList<int> loaded;
    QList<OrderQuestion> loads;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        if (!found[t])
            continue;
        loaded << t;
        loads << tabOrderQuestion(t, found[t]->orderNumber);
    }
    const QList<std::optional<OrderLine>> lines = findOrderLines(dataModule->erpConnection, loads);
    // Nothing changes on a tab before both lookups answered.
    for (int i = 0; i < loaded.size(); ++i) {
        tabs_[loaded[i]]->setPoNumber(loads[i].orderNumber);
        // When the second lookup has no line, the tab keeps its new PO number and its other fields
        // stay as they were.
        if (lines[i])
            tabs_[loaded[i]]->loadOrderLine(*lines[i]);
    }
}

void ReceiptWindow::loadDefaultOrder(int t) {
    const auto line = findOrderLine(dataModule->erpConnection, defaultOrderQuestion(t));
    if (!line)
        return;
    // loadTabOrder reads the PO number back from the tab, so it has to be set first.
    tabs_[t]->setPoNumber(line->orderNumber);
    loadTabOrder(t);
}

void ReceiptWindow::loadTabOrder(int t, const QString& pickedItem) {
    const auto line = findOrderLine(dataModule->erpConnection,
                                    tabOrderQuestion(t, tabs_[t]->poNumber(), pickedItem));
    if (line)
        tabs_[t]->loadOrderLine(*line);
}

// Shows a failure instead of passing it on, so that pickOrder can go on and put in the values of
// the picked line.
void ReceiptWindow::reloadTabOrder(int t, const QString& pickedItem) {
    try {
        BusyScope busy;
        loadTabOrder(t, pickedItem);
    } catch (const std::exception& e) {
        showError(errorText(e));
    }
}

void ReceiptWindow::pickSupplier(int t) {
    SupplierPicker picker(this);
    if (runModal(picker) != QDialog::Accepted)
        return;
    tabs_[t]->setSupplierCode(picker.pickedCode);
    tabs_[t]->setSupplierName(picker.pickedName);
}

void ReceiptWindow::pickOrder(int t) {
    ReceiptTab* tab = tabs_[t];
    PurchaseOrderPicker picker(this);
    // The supplier and item go in as bound parameters. O and S are the table aliases these
    // conditions expect in the picker's query.
    QStringList conditions{"O.ApCode = :ApCode"};
    SqlParams params{{":ApCode", tab->supplierCode()}};
    if (!config_.tabs[t].itemCode.isEmpty()) {
        conditions << "S.ItemCode = :ItemCode";
        params.insert(":ItemCode", config_.tabs[t].itemCode);
    }
    picker.setFilter(conditions, params);
    picker.load();
    if (runModal(picker) != QDialog::Accepted)
        return;
    const PickedOrderLine& picked = picker.picked;
    // Filled before the reload so that the tab has the picked order even when the reload finds
    // nothing or fails. The picked line supplies no warehouse or shelf here; those come from the
    // reload.
    TabOrder& o = tab->order();
    o.orderNumber = picked.orderNumber;
    o.itemCode = picked.itemCode;
    o.unitCode = picked.unitCode;
    o.itemName = picked.itemName;
    o.categoryCode = picked.categoryCode;
    o.groupCode = picked.groupCode;
    o.typeCode = picked.typeCode;
    o.formatCode = picked.formatCode;
    o.lastBuyPrice = picked.lastBuyPrice;
    tab->setPoNumber(picked.orderNumber);
    reloadTabOrder(t, picked.itemCode);
    // Set again after the reload, which may have loaded another line of the same PO and item.
    // Remaining quantity, price and unit must be those of the line the clerk picked, so these
    // calls have to stay last.
    tab->setRemainQty(Money::fromInt(picked.remainQty));
    tab->setPrice(picked.unitPrice);
    tab->setUnitCode(picked.unitCode);
}

// --- the pull ------------------------------------------------------------

namespace {

// How the databases compare docket keys: without regard to case.
QString keyOf(const QString& key) {
    // The folded form serves comparison only; lists and queries keep the key as it was spelled.
    return key.toCaseFolded();
}

} // namespace

bool ReceiptWindow::holdsDocket(const QString& key) const {
    return receiptDocketSet_.contains(keyOf(key));
}

// The set answers quickly whether a docket is held, the list keeps the order and the spelling.
// Both change only together. The call is harmless for a docket already held, which is what happens
// when a stone tab builds a line for a docket the sand tab has added.
void ReceiptWindow::addReceiptDocket(const QString& key) {
    if (!receiptDocketSet_.contains(keyOf(key))) {
        receiptDocketSet_.insert(keyOf(key));
        receiptDockets_ << key;
    }
}

void ReceiptWindow::pullDockets() {
    // Only the sand tab's PO is checked; the stone tabs are pulled with whatever order they show.
    if (tabs_[SandTab]->poNumber().isEmpty()) {
        showWarning(QStringLiteral("กรุณาเลือก PO ก่อน"));
        return;
    }
    // Every docket this receipt already holds stays out of the picker, over
    // all pulls, so that no docket enters one receipt twice.
    QStringList except =
        parseKeys(removeAllIgnoreCase(tabs_[SandTab]->remark(), config_.pickerPrefix));
    QSet<QString> excepted;
    for (const QString& key : std::as_const(except))
        excepted.insert(keyOf(key));
    for (const QString& key : std::as_const(receiptDockets_))
        if (!excepted.contains(keyOf(key))) {
            excepted.insert(keyOf(key));
            except << key;
        }

    std::unique_ptr<ReceiptBatchPicker> picker = config_.createPicker(this);
    picker->excludedKeys = quoteKeys(except);
    if (runModal(*picker) != QDialog::Accepted)
        return;
    // Copied before reset() destroys the picker that owns it.
    const QString picked = picker->pickedKeys;
    picker.reset();

    QStringList keys;
    // Drops keys already in the receipt and keys picked twice, also when they differ only in case,
    // so no docket is read into two lines of a tab.
    QSet<QString> taken;
    for (const QString& key : parseKeys(picked))
        if (!holdsDocket(key) && !taken.contains(keyOf(key))) {
            taken.insert(keyOf(key));
            keys << key;
        }
    // Emptied before the query, so a failure cannot leave the rows of the former pull behind.
    batchRows_.clear();
    try {
        BusyScope busy;
        const SqlRows rows = runSqlOverKeys(
            config_.workingConnection(), config_.workingDialect(),
            [&](const Dialect&, const QString& condition) { return config_.batchQuery(condition); },
            config_.batchKeyColumn, keys, {}, config_.batchOrder);
        for (const QVariantList& values : rows.rows) {
            QVariantHash row;
            // Column names are stored in lower case because the databases may spell them
            // differently; the field helper in buildLines lowers its names in the same way.
            for (int i = 0; i < rows.fields.size(); ++i)
                row.insert(rows.fields[i].toLower(), values.value(i));
            batchRows_ << row;
        }
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    if (batchRows_.isEmpty())
        return;
    // The stone tabs are built only when the sand lines reached the last docket.
    if (buildLines(SandTab)) {
        buildLines(StoneTab);
        buildLines(Stone2Tab);
    }
}

// Turns batchRows_ into lines of one tab, counting the order's remaining quantity down from line
// to line. Returns false when a docket needs more than remains. The lines built before that docket
// are kept, and the docket and those after it get no line in this tab.
bool ReceiptWindow::buildLines(int t) {
    ReceiptTab* tab = tabs_[t];
    const ReceiptTabConfig& tc = config_.tabs[t];
    const TabOrder& order = tab->order();
    GridModel* lines = tab->lines();
    auto field = [](const QVariantHash& row, const QString& name) {
        return row.value(name.toLower());
    };
    // What a line takes from the tab is the same for every line of the pull:
    // read once, and the tab's fields are written once after the last line
    // (a remark of every docket, laid out once per line, made long pulls
    // quadratic).
    const Money p = tab->price();
    qint64 r = tab->remainQty();
    // A sand tab takes the item shown in its fields, a stone tab the item of its picked order.
    const QString itemName = tc.stone ? order.itemName : tab->itemName();
    const QString itemCode = tc.stone ? order.itemCode : tab->itemCode();
    const QString docNumber = tab->docNumber();
    const QString unitCode = tab->unitCode();
    const QString unitName = tab->unitName();
    const QString poNumber = tab->poNumber();
    const QDate docDate = tab->docDate();
    const QString supplierCode = tab->supplierCode();
    // Stone lines carry today at midnight. The other branch is a null value that still has the
    // date-time type.
    const QVariant loadTime = tc.stone ? QVariant(QDateTime(QDate::currentDate(), QTime(0, 0)))
                                       : QVariant(QMetaType::fromType<QDateTime>());
    const QStringList& fields = lines->fields();
    bool complete = true;
    QVector<QVariantList> built;
    built.reserve(batchRows_.size());
    for (const QVariantHash& row : std::as_const(batchRows_)) {
        const QString docketNum = field(row, config_.docketNumberField).toString();
        // Set before the quantity is checked, so it names the last row read, even one that is
        // skipped or does not fit. The save uses it in the invoice headers.
        lastDocketNumber_ = docketNum;
        // Starts at zero and adds up the configured quantity fields of the row, so one line can
        // cover several bins of a docket.
        Money q;
        for (const QString& f : tc.qtyFields)
            q += Money::fromVariant(field(row, f));
        // A skipped docket is not added to receiptDockets_ by this tab. Tabs without positiveOnly
        // build a line for a zero quantity too.
        if (tc.positiveOnly && q <= Money())
            continue;
        // Using up the order exactly is allowed: with 20 left, a docket of 20 gives 0 and passes,
        // one of 20.5 gives -0.5 and ends the loop.
        const Money after = Money::fromInt(r) - q;
        if (after.isNegative()) {
            complete = false;
            break;
        }
        const ReceiptLineAmounts a = computeReceiptLine(p, q, tc.discountRate);
        const QString product = field(row, config_.productField).toString();
        const QString key = field(row, config_.keyField).toString();
        QVariantHash line;
        if (!config_.plantIdField.isEmpty())
            line.insert("plant_id", field(row, config_.plantIdField).toString());
        line.insert("DocketNum", docketNum);
        line.insert("ItemName", itemName);
        line.insert("ItemCode", itemCode);
        // Only the number shown at the time of the pull; showTakenNumbers rewrites it in the grid
        // once the save has settled the final one.
        line.insert("GRDocNo", docNumber);
        line.insert("Qty", q.toString());
        line.insert("UnitCode", unitCode);
        line.insert("Price", a.total.toString());
        line.insert("Amount", a.total.toString());
        line.insert("MyDescription", config_.linePrefix + docketNum);
        line.insert("FinisGoodRef", product);
        line.insert("PODocNo", poNumber);
        line.insert("DocDate", docDate);
        line.insert("UnitName", unitName);
        line.insert("Price_before_vat", a.priceBeforeVat.toString());
        line.insert("Price_after_vat", a.priceAfterVat.toString());
        line.insert("Apcode", supplierCode);
        line.insert("TaxAmount", a.tax.toString());
        line.insert("WHCode", order.warehouseCode);
        line.insert("SHCode", order.shelfCode);
        line.insert("UnitPrice", p.toString());
        line.insert("Before_RemainQty", Money::fromInt(r).toString());
        line.insert("After_RemainQty", after.toString());
        line.insert("Amount_before_vat", a.beforeVat.toString());
        line.insert("Amount_after_vat", a.total.toString());
        line.insert("MixDesign", product);
        line.insert("DiscountWord", tc.discountWord);
        line.insert("DiscountAmount", a.discount.toString());
        line.insert("LoadTime", loadTime);
        line.insert("DocketKey", key);
        QVariantList values;
        values.reserve(fields.size());
        // Puts the values into the model's field order. Names are matched exactly here, case
        // included: an inserted name that is not a field is dropped, and a field without a value
        // becomes an invalid QVariant.
        for (const QString& f : fields)
            values << line.value(f);
        built << values;
        // The field keeps whole numbers: the next line starts from the rounded value.
        r = after.roundToWhole();
        // Reached only when a line was built, so the dockets marked by the save are those that
        // have lines.
        addReceiptDocket(key);
    }
    if (!built.isEmpty()) {
        // The lines go into the list in one step: a list that grows row by
        // row under its view costs more than building the lines.
        QVector<QVariantList> all;
        all.reserve(lines->rowCount() + built.size());
        for (int i = 0; i < lines->rowCount(); ++i)
            all << lines->row(i);
        all += built;
        lines->setRows(std::move(all));
        tab->setRemainQty(Money::fromInt(r));
        // The remark shows the receipt's dockets; the next pull leaves them out.
        tab->setRemark(quoteKeys(receiptDockets_));
        // The focused row becomes headerLine in saveRequest, so the newest line supplies the
        // invoice header unless the clerk moves the focus.
        tab->grid()->setCurrentRow(lines->rowCount() - 1);
    }
    if (!complete)
        showWarning(tc.overPoWarning);
    return complete;
}

// --- the save ------------------------------------------------------------

ReceiptSaveRequest ReceiptWindow::saveRequest() const {
    // Copies everything the save needs out of the widgets, tab by tab, so the save works on fixed
    // values. A tab without lines is still included, since numbers are settled for all tabs.
    ReceiptSaveRequest request;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        const ReceiptTab* tab = tabs_[t];
        ReceiptSaveRequest::Tab& r = request.tabs[t];
        const GridModel* lines = tab->lines();
        r.lines.reserve(lines->rowCount());
        for (int i = 0; i < lines->rowCount(); ++i)
            r.lines << lines->row(i);
        r.headerLine = tab->currentLine();
        // What the footer shows, as it counts them.
        r.amount = tab->grid()->footerValue("Amount");
        r.amountBeforeVat = tab->grid()->footerValue("Amount_before_vat");
        r.docDate = tab->docDate();
        r.docNumber = tab->docNumber();
        // Judged now, from the shown text: it decides whether the save may replace the number or
        // has to refuse when it is taken.
        r.offeredNumber = showsOfferedNumber(t);
        r.supplierCode = tab->supplierCode();
        r.supplierName = tab->supplierName();
        r.order = tab->order();
    }
    request.dockets = receiptDockets_;
    request.lastDocketNumber = lastDocketNumber_;
    return request;
}

void ReceiptWindow::showTakenNumbers(const std::array<QString, kReceiptTabCount>& numbers) {
    // The save settles every tab's number at once, or none.
    if (numbers[SandTab].isEmpty())
        return;
    // The fields are set first because the loop below copies each tab's number from its field into
    // its lines.
    for (int t = 0; t < kReceiptTabCount; ++t)
        tabs_[t]->setDocNumber(numbers[t]);
    for (ReceiptTab* tab : tabs_) {
        GridModel* lines = tab->lines();
        for (int r = 0; r < lines->rowCount(); ++r)
            lines->setValue(r, "GRDocNo", tab->docNumber());
    }
}

void ReceiptWindow::save() {
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { save(); }))
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการบันทึก")))
        return;
    ReceiptSave receiptSave(config_);
    // Kept in a local variable because ReceiptSave holds only a pointer to it during run(), and
    // because the shown numbers are compared with the settled ones afterwards.
    const ReceiptSaveRequest request = saveRequest();
    ReceiptSaveResult result;
    QString failure;
    bool refused = false;
    try {
        BusyScope busy;
        result = receiptSave.run(request);
    } catch (const ReceiptRefusal& e) {
        failure = e.message();
        refused = true;
    } catch (const PostingError& e) {
        failure = e.message();
        if (e.workingCommitted())
            // The marks are stored and the ERP rows are not: say so plainly,
            // so an administrator can release these dockets.
            failure = commitGapText(e.message(),
                                    QStringLiteral("งวดงาน ") + receiptDockets_.join(", ") +
                                        QStringLiteral(" ถูกบันทึกว่ารับวัตถุดิบแล้ว แต่ไม่มีเอกสารใน ERP"));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // The tabs and their lines show the numbers taken, also after a failure;
    // offered numbers that gave way to the next ones are offered ones still.
    const auto& taken = receiptSave.takenNumbers();
    // Compares with the request, not with the fields. Once an offered number was replaced, the
    // ERP's new proposal becomes the base for showsOfferedNumber; otherwise a retry after a
    // failure would treat the replacement as typed and could be refused.
    for (int t = 0; t < kReceiptTabCount; ++t)
        if (request.tabs[t].offeredNumber && !taken[t].isEmpty() &&
            taken[t] != request.tabs[t].docNumber)
            offeredSandNumber_ = receiptSave.erpOffer();
    showTakenNumbers(taken);
    if (!failure.isEmpty()) {
        if (refused)
            showWarning(failure);
        else
            showError(failure);
        return;
    }
    // Set before close(), so that hasUnsavedWork no longer reports the lines still standing in the
    // grids.
    saved_ = true;
    showInfo(receiptSavedText(result));
    loadDefaults();
    // Has to stay the last statement, because closing hands the window over to deletion.
    close();
}

} // namespace zm
