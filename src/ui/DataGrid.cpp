#include "DataGrid.h"

#include "GridViewModel.h"
#include "xls/XlsWriter.h"

#include "core/NumberFormat.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace zm {

// --- GridLookup ----------------------------------------------------------

QString GridLookup::nameOf(const QString& code) const {
    for (const auto& item : items) {
        if (item.first == code)
            return item.second;
    }
    return {};
}

GridLookup GridLookup::fromModel(const GridModel& model, const QString& keyField,
                                 const QString& nameField) {
    GridLookup l;
    const int k = model.fieldIndex(keyField);
    const int n = model.fieldIndex(nameField);
    if (k < 0 || n < 0)
        return l;
    l.items.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r)
        l.add(model.value(r, k).toString(), model.value(r, n).toString());
    return l;
}

GridLookup GridLookup::fromHash(const QHash<QString, QString>& codeToName) {
    GridLookup l;
    QStringList codes = codeToName.keys();
    codes.sort();
    for (const QString& c : codes)
        l.add(c, codeToName.value(c));
    return l;
}

namespace {

// Display patterns in the spreadsheet's own terms: the same sections, the
// leading and trailing texts quoted, the digits written as Excel reads them
// (",0.00;-,0.00" becomes #,##0.00;"-"#,##0.00).
QString excelSection(const QString& section) {
    auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
               c == QLatin1Char(',');
    };
    QString prefix, suffix, number;
    int state = 0; // 0 before the number, 1 in it, 2 after it
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (state == 0 ? prefix : suffix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            if (state == 1)
                state = 2;
            continue;
        }
        if (isPlaceholder(c) && state < 2) {
            state = 1;
            number += c;
        } else {
            if (state == 1)
                state = 2;
            (state == 0 ? prefix : suffix) += c;
        }
    }
    const int point = int(number.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? number : number.left(point);
    const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = number.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));

    QString digits = QString(minInt, QLatin1Char('0'));
    if (grouping) {
        while (digits.size() < 4)
            digits.prepend(QLatin1Char('#'));
        digits.insert(digits.size() - 3, QLatin1Char(','));
    } else if (digits.isEmpty()) {
        digits = QStringLiteral("#");
    }
    if (maxFrac > 0)
        digits += QLatin1Char('.') + QString(minFrac, QLatin1Char('0')) +
                  QString(maxFrac - minFrac, QLatin1Char('#'));
    auto quoted = [](const QString& t) {
        if (t.isEmpty())
            return QString();
        QString q = t;
        q.replace(QLatin1Char('"'), QString());
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    return quoted(prefix) + digits + quoted(suffix);
}

QString excelFormat(const QString& pattern) {
    if (pattern.isEmpty())
        return {};
    const bool isNumber = pattern.contains(QLatin1Char('0')) || pattern.contains(QLatin1Char('#'));
    // Date patterns: Excel reads "mm" after hours as minutes, before as months.
    if (!isNumber)
        return pattern.toLower();
    const QStringList parts = formatSections(pattern);
    QStringList out;
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        // An empty negative or zero section means the positive one.
        out << (parts.at(i).isEmpty() && i > 0 ? QString() : excelSection(parts.at(i)));
    }
    if (out.size() > 1 && out.at(1).isEmpty())
        out[1] = QLatin1Char('-') + out.at(0);
    if (out.size() > 2 && out.at(2).isEmpty())
        out[2] = out.at(0);
    return out.join(QLatin1Char(';'));
}

// The rows handed to the spreadsheet writer: every model row of the visible
// columns, as exportValue() gives them.
class GridExportModel final : public QAbstractTableModel {
public:
    GridExportModel(const GridViewModel& grid, QList<int> columns)
        : grid_(grid), columns_(std::move(columns)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::EditRole)
            return grid_.exportValue(index.row(), columns_.at(index.column()));
        if (role == Qt::DisplayRole)
            return grid_.text(index.row(), columns_.at(index.column()));
        return {};
    }

private:
    const GridViewModel& grid_;
    QList<int> columns_;
};

} // namespace

// --- the pieces of the grid ---------------------------------------------

// The table itself: the space bar ticks the focused row, Enter may move on.
class GridView final : public QTableView {
public:
    explicit GridView(DataGrid* grid) : QTableView(grid), grid_(grid) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QModelIndex cur = currentIndex();
        if (state() != EditingState && cur.isValid()) {
            if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier &&
                grid_->isCheckable() && !(cur.flags() & Qt::ItemIsEditable)) {
                grid_->toggleChecked(grid_->currentRow());
                return;
            }
            if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                grid_->enterMovesNext_) {
                const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
                if (next.isValid()) {
                    setCurrentIndex(next);
                    if (next.flags() & Qt::ItemIsEditable)
                        edit(next);
                }
                return;
            }
        }
        QTableView::keyPressEvent(e);
    }

    // Tab, Enter and the arrows pass over hidden and non-focusable columns.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex cur = currentIndex();
        const bool forward = action == MoveNext || action == MoveRight;
        const bool backward = action == MovePrevious || action == MoveLeft;
        if (!cur.isValid() || (!forward && !backward))
            return QTableView::moveCursor(action, modifiers);
        const bool wrap = action == MoveNext || action == MovePrevious;
        const int columns = model()->columnCount();
        const int rows = model()->rowCount();
        // In the order the columns stand on screen (the user may move them).
        const QHeaderView* h = horizontalHeader();
        int row = cur.row(), visual = h->visualIndex(cur.column());
        for (int steps = 0; steps < columns * 2; ++steps) {
            visual += forward ? 1 : -1;
            if (visual >= columns || visual < 0) {
                if (!wrap)
                    return cur;
                row += forward ? 1 : -1;
                if (row >= rows || row < 0)
                    return cur;
                visual = forward ? 0 : columns - 1;
            }
            const int col = h->logicalIndex(visual);
            if (!isColumnHidden(col) && grid_->isFocusableViewColumn(col))
                return model()->index(row, col);
        }
        return cur;
    }

    void paintEvent(QPaintEvent* e) override {
        QTableView::paintEvent(e);
        grid_->onViewPainted();
    }

private:
    DataGrid* grid_;
};

// The header: the tick column's section carries the tick-all box.
class GridHeader final : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        painter->save();
        QHeaderView::paintSection(painter, rect, logical);
        painter->restore();
        if (logical != GridViewModel::kTickColumn || !model())
            return;
        const int state = model()->headerData(logical, Qt::Horizontal, Qt::CheckStateRole).toInt();
        QStyleOptionButton opt;
        opt.initFrom(this);
        const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
        opt.rect =
            QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
        opt.state = QStyle::State_Enabled;
        opt.state |= state == Qt::Checked            ? QStyle::State_On
                     : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                     : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, this);
    }
};

// Editors: a list of names for a looked-up column, a date field for dates,
// a line for the rest.
class GridDelegate final : public QStyledItemDelegate {
public:
    GridDelegate(const GridViewModel* grid, const bool* enterMovesNext, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid), enterMovesNext_(enterMovesNext) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int col = index.column() - 1;
        if (col < 0)
            return nullptr;
        switch (grid_->editorOf(col)) {
        case GridViewModel::Editor::Lookup: {
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("GridLookupEditor"));
            for (const auto& item : grid_->lookupOf(col).items)
                box->addItem(item.second, item.first);
            return box;
        }
        case GridViewModel::Editor::Date: {
            auto* edit = new QDateEdit(parent);
            edit->setObjectName(QStringLiteral("GridDateEditor"));
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            return edit;
        }
        case GridViewModel::Editor::Text:
            break;
        }
        auto* line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("GridTextEditor"));
        line->setFrame(false);
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        Q_UNUSED(option);
        return line;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant v = index.data(Qt::EditRole);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findData(v.toString()));
        } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            date->setDate(v.toDate().isValid() ? v.toDate() : QDate::currentDate());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(v.toString());
            line->selectAll();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (box->currentIndex() >= 0)
                model->setData(index, box->currentData(), Qt::EditRole);
        } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            model->setData(index, date->date(), Qt::EditRole);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, line->text(), Qt::EditRole);
        }
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (*enterMovesNext_ && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (auto* editor = qobject_cast<QWidget*>(object)) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    const GridViewModel* grid_;
    const bool* enterMovesNext_;
};

// The footer under the table: each sum in a cell under its column, moving
// with the columns when they are resized or scrolled.
class GridFooter final : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
        setObjectName(QStringLiteral("GridFooter"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window).darker(104));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        // A fresh load of many rows is still being counted: the footer says
        // so rather than holding up the first paint.
        const bool counted = grid_->keptSums_->isComplete();
        if (counted)
            grid_->computeSums();
        const QHeaderView* header = grid_->view_->horizontalHeader();
        const int offset = grid_->view_->x() + grid_->view_->viewport()->x() - x();
        const int right = grid_->view_->x() + grid_->view_->viewport()->geometry().right() - x();
        for (const DataGrid::FooterSum& s : grid_->sums_) {
            const int col = grid_->columnIndex(s.underField);
            if (col < 0)
                continue;
            const int vc = grid_->viewColumn(col);
            if (header->isSectionHidden(vc))
                continue;
            QRect cell(offset + header->sectionViewportPosition(vc), 2, header->sectionSize(vc),
                       height() - 4);
            cell = cell.intersected(QRect(offset, 0, right - offset + 1, height()));
            if (cell.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
            // Sums are numbers: to the right unless the column says otherwise.
            Qt::Alignment a = grid_->column(col).alignment & Qt::AlignHorizontal_Mask;
            if (!a)
                a = Qt::AlignRight;
            a |= Qt::AlignVCenter;
            p.drawText(cell.adjusted(4, 0, -4, 0), int(a), counted ? s.text : QStringLiteral("…"));
        }
    }

private:
    DataGrid* grid_;
};

// --- DataGrid --------------------------------------------------------------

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

    footer_ = new GridFooter(this);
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

namespace {

// Room around a cell's text: the item's margins and a little air.
constexpr int kTextPad = 16;

int captionWidth(const GridColumn& c, const QFont& base) {
    QFont f = base;
    f.setBold(c.boldHeader);
    // The header's own margins and sort arrow room.
    return QFontMetrics(f).horizontalAdvance(c.caption.isEmpty() ? c.field : c.caption) + 28;
}

std::function<QString()>& layoutUser() {
    static std::function<QString()> user;
    return user;
}

// A text's width from its characters' own advances (a mark that sits on
// the letter before it adds none), kept per character in advances. Shaping
// joins and kerns characters but does not spread them, so the text is
// hardly ever wider; a text with characters outside the BMP gets no bound.
int advanceBound(const QFontMetrics& fm, const QString& text, QHash<char16_t, int>& advances) {
    int width = 0;
    for (const QChar c : text) {
        if (c.isSurrogate())
            return std::numeric_limits<int>::max();
        auto it = advances.constFind(c.unicode());
        if (it == advances.cend())
            it = advances.insert(c.unicode(), fm.horizontalAdvance(c));
        width += *it;
    }
    return width;
}

// The width of the widest of texts. Measuring a text means shaping it, which
// is slow: texts are taken widest bound first and measured only while their
// bound could still beat the widest measured, a handful of a column's
// hundreds of sampled cells.
int widestText(const QFontMetrics& fm, const QStringList& texts, QHash<char16_t, int>& advances) {
    QList<QPair<int, int>> bounds; // bound, index
    bounds.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        bounds.append({advanceBound(fm, texts.at(i), advances), i});
    std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (const auto& [bound, i] : std::as_const(bounds)) {
        if (bound <= widest)
            break;
        widest = qMax(widest, fm.horizontalAdvance(texts.at(i)));
    }
    return widest;
}

} // namespace

void DataGrid::applyColumn(int index) {
    const GridColumn& c = viewModel_->gridColumn(index);
    const int vc = viewColumn(index);
    const QScopedValueRollback<bool> applying(applyingLayout_, true);
    view_->setColumnHidden(vc, !c.visible);
    const auto user = userWidths_.constFind(c.field.toLower());
    if (user != userWidths_.cend())
        view_->setColumnWidth(vc, *user);
    else
        view_->setColumnWidth(vc, qMax(c.width, qMax(captionWidth(c, font()), 80)));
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
    // The rows measured: all of a short list, a spread of a long one.
    const int n = model_->rowCount();
    QList<int> sample;
    if (n <= kFitSample) {
        for (int r = 0; r < n; ++r)
            sample.append(r);
    } else {
        for (int k = 0; k < kFitSample; ++k)
            sample.append(int(qint64(n - 1) * k / (kFitSample - 1)));
    }
    QFont boldFont = view_->font();
    boldFont.setBold(true);
    const QFontMetrics plain(view_->font()), bold(boldFont);
    QHash<char16_t, int> plainAdvances, boldAdvances;
    QList<int> cut; // view columns whose widest text does not fit the cap
    int used = view_->isColumnHidden(GridViewModel::kTickColumn)
                   ? 0
                   : view_->columnWidth(GridViewModel::kTickColumn);
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn& c = column(i);
        const int vc = viewColumn(i);
        if (!c.visible)
            continue;
        if (userWidths_.contains(c.field.toLower())) {
            used += view_->columnWidth(vc);
            continue;
        }
        QStringList texts;
        texts.reserve(sample.size());
        for (int r : std::as_const(sample))
            texts.append(viewModel_->text(r, i));
        const int widest = c.bold ? widestText(bold, texts, boldAdvances)
                                  : widestText(plain, texts, plainAdvances);
        const int content = widest > 0 ? widest + kTextPad : 0;
        const int w =
            qMax(qMax(c.width, qMax(captionWidth(c, font()), 80)), qMin(content, kColumnCap));
        view_->setColumnWidth(vc, w);
        used += w;
        if (content > w)
            cut.append(vc);
    }
    // What room is left goes to the texts that are cut.
    const int room = view_->viewport()->width() - used;
    if (!cut.isEmpty() && room > 0) {
        for (int k = 0; k < cut.size(); ++k)
            view_->setColumnWidth(cut.at(k), view_->columnWidth(cut.at(k)) +
                                                 room / int(cut.size()) +
                                                 (k < room % cut.size() ? 1 : 0));
    }
}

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

namespace {

QSettings layoutSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZM"),
                     QStringLiteral("grids"));
}

} // namespace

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
    keptSums_->addField(field);
    FooterSum s;
    s.field = field;
    s.underField = underField.isEmpty() ? field : underField;
    s.format = format;
    for (FooterSum& existing : sums_) {
        if (existing.underField.compare(s.underField, Qt::CaseInsensitive) == 0) {
            existing = s;
            setFooterVisible(true);
            sumsChanged();
            return;
        }
    }
    sums_.append(s);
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
    sumsDirty_ = true;
    if (footer_ && footer_->isVisible())
        footer_->update();
}

void DataGrid::computeSums() const {
    if (!sumsDirty_)
        return;
    sumsDirty_ = false;
    const bool filtering = proxy_->isFiltering();
    const QList<int> rows = filtering ? shownRows() : QList<int>();
    for (const FooterSum& s : sums_) {
        Money total;
        const bool ok =
            filtering ? keptSums_->total(s.field, rows, total) : keptSums_->total(s.field, total);
        s.value = ok ? total : Money();
        // Beyond what a sum can hold.
        s.text = ok ? NumberFormat(s.format).format(total) : QStringLiteral("#");
    }
}

bool DataGrid::isFooterCounted() const {
    return keptSums_->isComplete();
}

bool DataGrid::isPreparing() const {
    return !keptSums_->isComplete() || viewModel_->isPreparing();
}

QString DataGrid::footerText(const QString& field) const {
    computeSums();
    for (const FooterSum& s : sums_) {
        if (s.field.compare(field, Qt::CaseInsensitive) == 0)
            return s.text;
    }
    return {};
}

Money DataGrid::footerValue(const QString& field) const {
    computeSums();
    for (const FooterSum& s : sums_) {
        if (s.field.compare(field, Qt::CaseInsensitive) == 0)
            return s.value;
    }
    return {};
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
    QList<int> gridColumns;
    QList<xls::XlsColumn> columns;
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn& c = column(i);
        if (!c.visible)
            continue;
        gridColumns << i;
        xls::XlsColumn x;
        x.caption = c.caption.isEmpty() ? c.field : c.caption;
        if (c.lookup.isEmpty())
            x.numberFormat = excelFormat(c.format);
        columns << x;
    }
    GridExportModel exported(*viewModel_, gridColumns);
    QList<int> modelColumns;
    for (int i = 0; i < gridColumns.size(); ++i)
        modelColumns << i;
    return xls::writeModel(path, exported, modelColumns, columns, error);
}

} // namespace zm
