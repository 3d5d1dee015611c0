// The data grid: its pieces put together, its current row, ticks, find box and column layout.

#include "DataGrid.h"

#include "GridColumnFitter.h"
#include "GridDelegate.h"
#include "GridExport.h"
#include "GridFilterProxy.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridSums.h"
#include "GridView.h"
#include "GridViewModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace zm {

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DataGrid"));
    model_ = new GridModel(this);
    keptSums_ = new GridSums(this);
    keptSums_->setSource(model_);
    viewModel_ = new GridViewModel(this);
    viewModel_->setSource(model_);
    proxy_ = new GridFilterProxy(viewModel_, this);

    findBox_ = new QLineEdit(this);
    findBox_->setObjectName(QStringLiteral("FindBox"));
    findBox_->setClearButtonEnabled(true);
    findBox_->hide();
    findTimer_ = new QTimer(this);
    findTimer_->setSingleShot(true);
    findTimer_->setInterval(100);

    view_ = new GridView(this);
    view_->setObjectName(QStringLiteral("GridView"));
    auto* header = new GridHeader(view_);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setHorizontalHeader(header);
    view_->setModel(proxy_);
    view_->setItemDelegate(new GridDelegate(viewModel_, &enterMovesNext_, view_));
    fitter_ = std::make_unique<GridColumnFitter>(view_, viewModel_);
    exporter_ = std::make_unique<GridExport>(*viewModel_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->setWordWrap(false);
    view_->setSortingEnabled(false);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // One fixed height for every row: the view never measures rows, which
    // keeps tens of thousands of them cheap.
    QHeaderView* vh = view_->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(fontMetrics().height() + 6);
    vh->hide();
    view_->setColumnWidth(GridViewModel::kTickColumn, 26);
    header->setSectionResizeMode(GridViewModel::kTickColumn, QHeaderView::Fixed);
    view_->setColumnHidden(GridViewModel::kTickColumn, true);

    footer_ = new GridFooter(this, viewModel_, proxy_, keptSums_, view_);
    footer_->hide();

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("GridContextMenu"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(findBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);

    connect(view_, &QAbstractItemView::clicked, this, &DataGrid::onClicked);
    connect(view_, &QAbstractItemView::doubleClicked, this, &DataGrid::onDoubleClicked);
    connect(view_, &QWidget::customContextMenuRequested, this, &DataGrid::onContextMenu);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DataGrid::onCurrentChanged);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section != GridViewModel::kTickColumn || !checkable_)
            return;
        const int state = proxy_->headerData(section, Qt::Horizontal, Qt::CheckStateRole).toInt();
        checkAll(state != Qt::Checked);
    });
    auto repaintFooter = [this] {
        if (footer_->isVisible())
            footer_->update();
    };
    connect(header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(header, &QWidget::customContextMenuRequested, this, &DataGrid::onHeaderMenu);
    // What the user does to the columns is kept for the next time.
    connect(header, &QHeaderView::sectionResized, this, [this](int vc, int, int width) {
        if (applyingLayout_ || fitWidth_ || vc < 1 || vc - 1 >= columnCount() || !isVisible())
            return;
        userWidths_.insert(column(vc - 1).field.toLower(), width);
        saveLayout();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this](int logical, int, int) {
        if (applyingLayout_)
            return;
        // The tick column stays first.
        QHeaderView* h = view_->horizontalHeader();
        if (h->visualIndex(GridViewModel::kTickColumn) != 0) {
            const QScopedValueRollback<bool> applying(applyingLayout_, true);
            h->moveSection(h->visualIndex(GridViewModel::kTickColumn), 0);
        }
        Q_UNUSED(logical);
        saveLayout();
    });
    fitTimer_ = new QTimer(this);
    fitTimer_->setSingleShot(true);
    fitTimer_->setInterval(0);
    connect(fitTimer_, &QTimer::timeout, this, &DataGrid::fitColumns);
    // Rows arrived: the columns fit them (once for a batch of rows).
    connect(viewModel_, &QAbstractItemModel::modelReset, fitTimer_, qOverload<>(&QTimer::start));
    // New rows are painted before the grid reads them for the find box and
    // counts their sums: the slices start a moment after the first paint,
    // once the window has settled, or a little later when the grid is not
    // painted at all.
    releaseTimer_ = new QTimer(this);
    releaseTimer_->setSingleShot(true);
    connect(releaseTimer_, &QTimer::timeout, this, &DataGrid::releaseSlices);
    connect(viewModel_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        viewModel_->holdPreparing(true);
        keptSums_->holdSlices(true);
        slicesHeld_ = true;
        paintedSinceHold_ = false;
        releaseTimer_->start(kSlicesUnpaintedMs);
    });
    connect(viewModel_, &QAbstractItemModel::rowsInserted, fitTimer_, qOverload<>(&QTimer::start));
    connect(header, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);

    connect(viewModel_, &GridViewModel::ticksChanged, this, &DataGrid::checksChanged);
    connect(viewModel_, &GridViewModel::contentChanged, this, &DataGrid::sumsChanged);
    connect(keptSums_, &GridSums::completed, this, &DataGrid::sumsChanged);
    connect(viewModel_, &GridViewModel::edited, this,
            [this](int row, int col) { emit cellEdited(row, viewModel_->gridColumn(col).field); });
    connect(proxy_, &QAbstractItemModel::modelReset, this, &DataGrid::onModelChanged);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &DataGrid::onModelChanged);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, &DataGrid::onModelChanged);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &DataGrid::onModelChanged);

    connect(findBox_, &QLineEdit::textChanged, findTimer_, qOverload<>(&QTimer::start));
    connect(findTimer_, &QTimer::timeout, this, [this] { setFindText(findBox_->text()); });
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { setFindText(findBox_->text()); });
}

DataGrid::~DataGrid() {
    // The view goes first and the models are cut loose, so that nothing
    // paints or answers a model signal while the pieces are taken down.
    delete view_;
    view_ = nullptr;
    disconnect(proxy_, nullptr, this, nullptr);
    disconnect(viewModel_, nullptr, this, nullptr);
    if (model_)
        disconnect(model_, nullptr, viewModel_, nullptr);
    if (model_)
        disconnect(model_, nullptr, keptSums_, nullptr);
}

QTableView* DataGrid::view() const {
    return view_;
}

void DataGrid::setModel(GridModel* model) {
    if (!model || model == model_)
        return;
    GridModel* old = model_;
    model_ = model;
    keptSums_->setSource(model_);
    viewModel_->setSource(model_);
    if (old && old->parent() == this)
        old->deleteLater();
    onModelChanged();
}

// --- columns -----------------------------------------------------------------

int DataGrid::addColumn(const GridColumn& column) {
    const int index = viewModel_->addColumn(column);
    applyColumn(index);
    if (proxy_->isFiltering())
        proxy_->refilter();
    sumsChanged();
    return index;
}

int DataGrid::addColumn(const QString& caption, const QString& field, const QString& format) {
    return addColumn(zm::column(caption, field, format));
}

bool DataGrid::isFocusableViewColumn(int viewCol) const {
    return viewCol == GridViewModel::kTickColumn || column(viewCol - 1).focusable;
}

int DataGrid::columnCount() const {
    return viewModel_->gridColumnCount();
}

const GridColumn& DataGrid::column(int index) const {
    return viewModel_->gridColumn(index);
}

int DataGrid::columnIndex(const QString& field) const {
    return viewModel_->columnOfField(field);
}

void DataGrid::clearColumns() {
    viewModel_->clearColumns();
    sumsChanged();
}

void DataGrid::applyColumn(int index) {
    const GridColumn& c = viewModel_->gridColumn(index);
    const int vc = viewColumn(index);
    const QScopedValueRollback<bool> applying(applyingLayout_, true);
    view_->setColumnHidden(vc, !c.visible);
    const auto user = userWidths_.constFind(c.field.toLower());
    if (user != userWidths_.cend())
        view_->setColumnWidth(vc, *user);
    else
        view_->setColumnWidth(vc, GridColumnFitter::startWidth(c, font()));
    if (fitTimer_ && rowCount() > 0)
        fitTimer_->start();
}

void DataGrid::onViewPainted() {
    if (!slicesHeld_ || paintedSinceHold_)
        return;
    paintedSinceHold_ = true;
    releaseTimer_->start(kSlicesAfterPaintMs);
}

void DataGrid::releaseSlices() {
    if (!slicesHeld_)
        return;
    slicesHeld_ = false;
    releaseTimer_->stop();
    viewModel_->holdPreparing(false);
    keptSums_->holdSlices(false);
}

void DataGrid::fitColumns() {
    if (fitTimer_)
        fitTimer_->stop();
    if (columnCount() == 0)
        return;
    const QScopedValueRollback<bool> applying(applyingLayout_, true);
    fitter_->fit(userWidths_, font());
}

namespace {

std::function<QString()>& layoutUser() {
    static std::function<QString()> user;
    return user;
}

QSettings layoutSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZM"),
                     QStringLiteral("grids"));
}

} // namespace

void DataGrid::setLayoutUser(std::function<QString()> userName) {
    layoutUser() = std::move(userName);
}

QString DataGrid::layoutKey() const {
    // Names as keys: a user, window or grid name may hold any character.
    auto part = [](const QString& name) {
        return QString::fromLatin1(
            QUrl::toPercentEncoding(name.isEmpty() ? QStringLiteral("-") : name));
    };
    const QString user = layoutUser() ? layoutUser()() : QString();
    return QStringLiteral("columns/") + part(user) + QLatin1Char('/') +
           part(window()->objectName()) + QLatin1Char('/') + part(objectName());
}

void DataGrid::loadLayout() {
    layoutLoaded_ = true;
    QSettings settings = layoutSettings();
    settings.beginGroup(layoutKey());
    const QStringList widths = settings.value(QStringLiteral("widths")).toStringList();
    const QStringList order = settings.value(QStringLiteral("order")).toStringList();
    settings.endGroup();
    const QScopedValueRollback<bool> applying(applyingLayout_, true);
    for (const QString& entry : widths) {
        const int colon = int(entry.lastIndexOf(QLatin1Char(':')));
        bool ok = false;
        const int w = entry.mid(colon + 1).toInt(&ok);
        const int i = colon > 0 ? columnIndex(entry.left(colon)) : -1;
        if (!ok || i < 0 || w <= 0)
            continue;
        userWidths_.insert(column(i).field.toLower(), w);
        view_->setColumnWidth(viewColumn(i), w);
    }
    QHeaderView* header = view_->horizontalHeader();
    int visual = 1; // after the tick column
    for (const QString& field : order) {
        const int i = columnIndex(field);
        if (i < 0)
            continue;
        const int from = header->visualIndex(viewColumn(i));
        if (from != visual)
            header->moveSection(from, visual);
        ++visual;
    }
}

void DataGrid::saveLayout() const {
    QStringList widths;
    for (auto it = userWidths_.cbegin(); it != userWidths_.cend(); ++it)
        widths << it.key() + QLatin1Char(':') + QString::number(it.value());
    widths.sort();
    QStringList order;
    bool moved = false;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 1; visual < header->count(); ++visual) {
        const int vc = header->logicalIndex(visual);
        if (vc != visual)
            moved = true;
        if (vc >= 1 && vc - 1 < columnCount())
            order << column(vc - 1).field;
    }
    QSettings settings = layoutSettings();
    settings.beginGroup(layoutKey());
    if (widths.isEmpty())
        settings.remove(QStringLiteral("widths"));
    else
        settings.setValue(QStringLiteral("widths"), widths);
    if (moved)
        settings.setValue(QStringLiteral("order"), order);
    else
        settings.remove(QStringLiteral("order"));
    settings.endGroup();
}

void DataGrid::restoreDefaultLayout() {
    userWidths_.clear();
    {
        const QScopedValueRollback<bool> applying(applyingLayout_, true);
        QHeaderView* header = view_->horizontalHeader();
        for (int vc = 0; vc < header->count(); ++vc) {
            const int from = header->visualIndex(vc);
            if (from != vc)
                header->moveSection(from, vc);
        }
        for (int i = 0; i < columnCount(); ++i)
            applyColumn(i);
    }
    fitColumns();
    saveLayout();
}

void DataGrid::onHeaderMenu(const QPoint& pos) {
    auto* menu = findChild<QMenu*>(QStringLiteral("GridHeaderMenu"), Qt::FindDirectChildrenOnly);
    if (!menu) {
        menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("GridHeaderMenu"));
        QAction* reset = menu->addAction(QStringLiteral("ค่าเริ่มต้น"));
        reset->setObjectName(QStringLiteral("ActColumnsDefault"));
        connect(reset, &QAction::triggered, this, &DataGrid::restoreDefaultLayout);
    }
    menu->popup(view_->horizontalHeader()->viewport()->mapToGlobal(pos));
}

void DataGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!layoutLoaded_)
        loadLayout();
    if (fitTimer_->isActive())
        fitColumns();
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    const int i = columnIndex(field);
    if (i < 0)
        return;
    GridColumn c = column(i);
    c.visible = visible;
    viewModel_->updateColumn(i, c);
    {
        // A column shown again takes back its width: not the user's doing.
        const QScopedValueRollback<bool> applying(applyingLayout_, true);
        view_->setColumnHidden(viewColumn(i), !visible);
    }
    if (proxy_->isFiltering())
        proxy_->refilter();
}

void DataGrid::setColumnEditable(const QString& field, bool editable) {
    const int i = columnIndex(field);
    if (i < 0)
        return;
    GridColumn c = column(i);
    c.editable = editable;
    viewModel_->updateColumn(i, c);
    if (proxy_->isFiltering())
        proxy_->refilter();
}

void DataGrid::setColumnLookup(const QString& field, const GridLookup& lookup) {
    const int i = columnIndex(field);
    if (i < 0)
        return;
    GridColumn c = column(i);
    c.lookup = lookup;
    viewModel_->updateColumn(i, c);
    if (proxy_->isFiltering())
        proxy_->refilter();
}

void DataGrid::setColumnFormat(const QString& field, const QString& format) {
    const int i = columnIndex(field);
    if (i < 0)
        return;
    GridColumn c = column(i);
    c.format = format;
    viewModel_->updateColumn(i, c);
    if (proxy_->isFiltering())
        proxy_->refilter();
}

QString DataGrid::cellText(int row, const QString& field) const {
    const int i = columnIndex(field);
    if (i < 0 || row < 0 || row >= model_->rowCount())
        return {};
    return viewModel_->text(row, i);
}

void DataGrid::setColumnsFitWidth(bool fit) {
    // The columns keep the widths that fit what they hold (a key column is
    // never cut to share the width evenly); the last one takes what room is
    // left, so the grid fills its width.
    fitWidth_ = fit;
    view_->horizontalHeader()->setStretchLastSection(fit);
}

// --- current row -------------------------------------------------------------

int DataGrid::toModelRow(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid())
        return -1;
    return proxy_->mapToSource(proxyIndex).row();
}

int DataGrid::currentRow() const {
    return toModelRow(view_->currentIndex());
}

void DataGrid::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex cur = view_->currentIndex();
    int col = cur.isValid() ? cur.column() : -1;
    if (col < 0 || view_->isColumnHidden(col)) {
        col = -1;
        for (int c = 0; c < proxy_->columnCount() && col < 0; ++c) {
            if (!view_->isColumnHidden(c))
                col = c;
        }
    }
    if (col < 0)
        col = 0;
    const QModelIndex idx = proxy_->mapFromSource(viewModel_->index(row, col));
    if (!idx.isValid())
        return;
    view_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    view_->scrollTo(idx);
}

QVariant DataGrid::value(const QString& field) const {
    return model_->value(currentRow(), field);
}

int DataGrid::shownRowCount() const {
    return proxy_->rowCount();
}

QList<int> DataGrid::shownRows() const {
    return proxy_->shownRows();
}

void DataGrid::onCurrentChanged() {
    const int row = currentRow();
    if (row == lastCurrent_)
        return;
    lastCurrent_ = row;
    emit currentRowChanged(row);
}

void DataGrid::focusFirstRowIfNone() {
    if (view_->currentIndex().isValid() || proxy_->rowCount() == 0) {
        onCurrentChanged();
        return;
    }
    // As a dataset does, the grid has a current row as soon as it has rows.
    setCurrentRow(proxy_->mapToSource(proxy_->index(0, 0)).row());
    onCurrentChanged();
}

void DataGrid::onModelChanged() {
    sumsChanged();
    focusFirstRowIfNone();
}

// --- clicks and the menu -----------------------------------------------------

void DataGrid::onClicked(const QModelIndex& proxyIndex) {
    const int row = toModelRow(proxyIndex);
    if (row < 0)
        return;
    if (checkable_ && (proxyIndex.column() == GridViewModel::kTickColumn || clickToggles_))
        toggleChecked(row);
    const int col = proxyIndex.column() - 1;
    emit cellClicked(row, col >= 0 ? viewModel_->gridColumn(col).field : QString());
}

void DataGrid::onDoubleClicked(const QModelIndex& proxyIndex) {
    const int row = toModelRow(proxyIndex);
    if (row >= 0)
        emit rowDoubleClicked(row);
}

void DataGrid::onContextMenu(const QPoint& pos) {
    const QModelIndex idx = view_->indexAt(pos);
    if (idx.isValid())
        setCurrentRow(toModelRow(idx));
    if (!menu_->isEmpty())
        menu_->popup(view_->viewport()->mapToGlobal(pos));
}

void DataGrid::addContextAction(QAction* action) {
    menu_->addAction(action);
}

// --- ticks -------------------------------------------------------------------

void DataGrid::setCheckable(bool on) {
    checkable_ = on;
    {
        const QScopedValueRollback<bool> applying(applyingLayout_, true);
        view_->setColumnHidden(GridViewModel::kTickColumn, !on);
    }
    if (!on)
        viewModel_->tickAll(false);
}

QList<int> DataGrid::checkedRows() const {
    return viewModel_->tickOrder();
}

bool DataGrid::isChecked(int row) const {
    return viewModel_->isTicked(row);
}

int DataGrid::checkedCount() const {
    return int(viewModel_->tickOrder().size());
}

void DataGrid::setChecked(int row, bool on) {
    if (checkable_)
        viewModel_->setTicked(row, on);
}

void DataGrid::toggleChecked(int row) {
    setChecked(row, !isChecked(row));
}

void DataGrid::checkAll(bool on) {
    if (!checkable_ && on)
        return;
    // While the find box hides rows, "all" are the rows the user sees: a
    // picker must not hand over rows that were ticked out of sight.
    if (proxy_->isFiltering())
        viewModel_->tickRows(shownRows(), on);
    else
        viewModel_->tickAll(on);
}

// --- footer ------------------------------------------------------------------

void DataGrid::setFooterSum(const QString& field, const QString& format,
                            const QString& underField) {
    footer_->setSum(field, format, underField);
    setFooterVisible(true);
    sumsChanged();
}

void DataGrid::setFooterVisible(bool on) {
    footerOn_ = on;
    footer_->setVisible(on);
}

bool DataGrid::isFooterVisible() const {
    return footerOn_;
}

void DataGrid::sumsChanged() {
    if (footer_)
        footer_->sumsChanged();
}

bool DataGrid::isFooterCounted() const {
    return keptSums_->isComplete();
}

bool DataGrid::isPreparing() const {
    return !keptSums_->isComplete() || viewModel_->isPreparing();
}

QString DataGrid::footerText(const QString& field) const {
    return footer_->text(field);
}

Money DataGrid::footerValue(const QString& field) const {
    return footer_->value(field);
}

// --- find box ----------------------------------------------------------------

void DataGrid::setFindPanelVisible(bool on) {
    findBox_->setVisible(on);
    viewModel_->setPrepareForFind(on);
    if (!on)
        setFindText(QString());
}

bool DataGrid::isFindPanelVisible() const {
    return !findBox_->isHidden();
}

void DataGrid::setFindPlaceholder(const QString& hint) {
    findBox_->setPlaceholderText(hint);
}

void DataGrid::setFindDelay(int ms) {
    findTimer_->setInterval(ms);
}

void DataGrid::setFindText(const QString& text) {
    findTimer_->stop();
    if (findBox_->text() != text) {
        const QSignalBlocker block(findBox_);
        findBox_->setText(text);
    }
    const int before = currentRow();
    proxy_->setFindText(text);
    sumsChanged();
    // Keep the focused row when it is still shown, else the first shown one.
    if (before >= 0 && proxy_->mapFromSource(viewModel_->index(before, 0)).isValid()) {
        setCurrentRow(before);
    } else {
        view_->selectionModel()->clearCurrentIndex();
    }
    focusFirstRowIfNone();
}

QString DataGrid::findText() const {
    return proxy_->findText();
}

// --- editing -----------------------------------------------------------------

void DataGrid::setEnterMovesToNextCell(bool on) {
    enterMovesNext_ = on;
}

// --- export ------------------------------------------------------------------

bool DataGrid::exportToXls(const QString& path, QString* error) const {
    // Whatever is being typed into a cell belongs in the file (the grid
    // puts no other widget on a cell than an open editor).
    if (QWidget* editor = view_->indexWidget(view_->currentIndex()))
        emit view_->itemDelegate()->commitData(editor);
    return exporter_->toXls(path, error);
}

} // namespace zm
