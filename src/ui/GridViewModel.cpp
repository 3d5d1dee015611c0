// The grid's columns over its model: texts, edits, ticks and the texts prepared for the find box.

#include "GridViewModel.h"

#include <QDate>
#include <QDateTime>
#include <QFont>

#include <algorithm>

namespace zm {
namespace {

bool isNumberPattern(const QString& pattern) {
    return pattern.contains(QLatin1Char('0')) || pattern.contains(QLatin1Char('#'));
}

bool isDateType(int id) {
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

bool isIntegerType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Decimal text as a plain number: "12.5000" shows as 12.5, "3.0000" as 3.
// Only trailing zeros of the fraction go, so nothing is rounded.
QString trimDecimalText(QString s) {
    s = s.trimmed();
    if (!s.contains(QLatin1Char('.')) || s.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return s;
    int end = int(s.size());
    while (end > 0 && s.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end > 0 && s.at(end - 1) == QLatin1Char('.'))
        --end;
    s.truncate(end);
    if (s.isEmpty() || s == QLatin1String("-"))
        return QStringLiteral("0");
    return s;
}

QString dateText(const QVariant& v, const QString& pattern) {
    const bool usePattern = !pattern.isEmpty() && !isNumberPattern(pattern);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(usePattern ? pattern : QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(usePattern ? pattern : QStringLiteral("hh:mm:ss"));
    default: {
        const QDateTime dt = v.toDateTime();
        if (usePattern)
            return dt.toString(pattern);
        // A date-time at midnight is a date, as the batch dates are.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    }
}

} // namespace

GridViewModel::GridViewModel(QObject* parent)
    : QAbstractTableModel(parent), tickedBack_(0xd6, 0xe8, 0xfa) {
    prepare_ = new SliceTimer(this, [this] { prepareSlice(); });
}

void GridViewModel::setSource(GridModel* source) {
    beginResetModel();
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &QAbstractItemModel::modelAboutToBeReset, this,
                &GridViewModel::onAboutToReset);
        connect(source_, &QAbstractItemModel::modelReset, this, &GridViewModel::onReset);
        connect(source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &GridViewModel::onRowsAboutToBeInserted);
        connect(source_, &QAbstractItemModel::rowsInserted, this, &GridViewModel::onRowsInserted);
        connect(source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &GridViewModel::onRowsAboutToBeRemoved);
        connect(source_, &QAbstractItemModel::rowsRemoved, this, &GridViewModel::onRowsRemoved);
        connect(source_, &QAbstractItemModel::dataChanged, this, &GridViewModel::onDataChanged);
        connect(source_, &QObject::destroyed, this, [this] {
            beginResetModel();
            source_ = nullptr;
            ticked_.clear();
            order_.clear();
            resolveAll();
            endResetModel();
        });
    }
    ticked_.fill(0, source_ ? source_->rowCount() : 0);
    order_.clear();
    resolveAll();
    endResetModel();
    emit ticksChanged();
    emit contentChanged();
}

void GridViewModel::resolve(Column& c) const {
    c.sourceColumn = source_ ? source_->fieldIndex(c.def.field) : -1;
    const bool patternIsNumber = isNumberPattern(c.def.format);
    c.numeric = c.def.lookup.isEmpty() &&
                (patternIsNumber || (source_ && source_->isNumericField(c.sourceColumn)));
    if (c.numeric)
        c.number.emplace(patternIsNumber ? c.def.format : QString());
    else
        c.number.reset();
    c.alphabet.clear();
    const int type = source_ && c.sourceColumn >= 0 ? source_->fieldType(c.sourceColumn).id() : 0;
    if (c.numeric) {
        c.alphabet = QStringLiteral("0123456789,.- ") + c.def.format;
    } else if (c.def.lookup.isEmpty() && isDateType(type)) {
        const QString& f = c.def.format;
        const bool names = f.contains(QLatin1String("MMM")) || f.contains(QLatin1String("ddd")) ||
                           f.contains(QLatin1Char('A'), Qt::CaseInsensitive) ||
                           f.contains(QLatin1Char('t'));
        if (!names) {
            c.alphabet = QStringLiteral("0123456789/:. -");
            for (QChar ch : f) {
                if (!ch.isLetter())
                    c.alphabet += ch;
            }
        }
    }
    c.names.clear();
    for (const auto& item : c.def.lookup.items) {
        if (!c.names.contains(item.first))
            c.names.insert(item.first, item.second);
    }
}

void GridViewModel::resolveAll() {
    for (Column& c : columns_)
        resolve(c);
    forgetShownTexts();
}

int GridViewModel::addColumn(const GridColumn& column) {
    const int at = int(columns_.size());
    beginInsertColumns({}, at + 1, at + 1);
    Column c;
    c.def = column;
    resolve(c);
    columns_.append(std::move(c));
    shown_.resize(columns_.size());
    endInsertColumns();
    return at;
}

void GridViewModel::clearColumns() {
    if (columns_.isEmpty())
        return;
    beginRemoveColumns({}, 1, int(columns_.size()));
    columns_.clear();
    shown_.clear();
    endRemoveColumns();
}

void GridViewModel::updateColumn(int index, const GridColumn& column) {
    Column& c = columns_[index];
    c.def = column;
    resolve(c);
    forgetShownTexts(index);
    emit headerDataChanged(Qt::Horizontal, index + 1, index + 1);
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index + 1), this->index(rowCount() - 1, index + 1));
    emit contentChanged();
}

int GridViewModel::columnOfField(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_.at(i).def.field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

GridViewModel::Editor GridViewModel::editorOf(int index) const {
    const Column& c = columns_.at(index);
    if (!c.def.lookup.isEmpty())
        return Editor::Lookup;
    if (source_ && c.sourceColumn >= 0) {
        if (isDateType(source_->fieldType(c.sourceColumn).id()))
            return Editor::Date;
        // Fields built in memory carry no type: look at a value.
        for (int r = 0; r < source_->rowCount() && r < 16; ++r) {
            const QVariant v = source_->value(r, c.sourceColumn);
            if (!v.isNull())
                return isDateType(v.typeId()) ? Editor::Date : Editor::Text;
        }
    }
    return Editor::Text;
}

QString GridViewModel::keyText(const QVariant& v, const Column& c) const {
    if (v.typeId() == QMetaType::QString && source_ && source_->isNumericField(c.sourceColumn))
        return trimDecimalText(v.toString());
    return v.toString();
}

QString GridViewModel::format(const QVariant& v, const Column& c) const {
    if (v.isNull())
        return {};
    // A looked-up code that the list does not hold shows nothing, rather
    // than a bare code the user would read as a name.
    if (!c.def.lookup.isEmpty())
        return c.names.value(keyText(v, c));
    const int type = v.typeId();
    if (isDateType(type))
        return dateText(v, c.def.format);
    if (c.numeric && type != QMetaType::Bool) {
        // Without a number pattern the number shows plainly, every decimal
        // it has (floating values as their shortest decimal).
        bool ok = false;
        const QString shown = c.number->formatValue(v, &ok);
        if (ok)
            return shown;
    }
    return v.toString();
}

QString GridViewModel::text(int row, int index) const {
    const Column& c = columns_.at(index);
    if (!source_ || c.sourceColumn < 0)
        return {};
    return format(source_->value(row, c.sourceColumn), c);
}

bool GridViewModel::cellContains(int row, int index, const FindNeedle& needle) const {
    const Column& c = columns_.at(index);
    if (!source_ || c.sourceColumn < 0)
        return false;
    const QVariant& v = source_->row(row).at(c.sourceColumn);
    if (v.typeId() == QMetaType::QString && !c.numeric && c.def.lookup.isEmpty())
        return needle.isIn(*static_cast<const QString*>(v.constData()));
    return needle.isIn(format(v, c));
}

void GridViewModel::forgetShownTexts() {
    shown_.fill(FindTexts(), columns_.size());
    startPreparing();
}

void GridViewModel::setPrepareForFind(bool on) {
    prepareForFind_ = on;
    if (!on)
        prepare_->stop();
    else if (rowCount() > 0)
        forgetShownTexts(-1);
}

void GridViewModel::forgetShownTexts(int index) {
    if (index >= 0 && index < shown_.size())
        shown_[index] = FindTexts();
    startPreparing();
}

void GridViewModel::startPreparing() {
    // Small lists are read when searched; that takes no time.
    constexpr int kPrepareFrom = 20000;
    if (prepare_ && prepareForFind_ && rowCount() >= kPrepareFrom)
        prepare_->start();
}

void GridViewModel::buildShownTexts(int index, int untilRow) const {
    if (shown_.size() != columns_.size())
        shown_.resize(columns_.size());
    const Column& c = columns_.at(index);
    const bool stored = !c.numeric && c.def.lookup.isEmpty();
    shown_[index].read(rowCount(), untilRow, [&](int r, QString& out) {
        if (c.sourceColumn < 0)
            return;
        const QVariant& v = source_->row(r).at(c.sourceColumn);
        if (stored && v.typeId() == QMetaType::QString)
            FindNeedle::appendFolded(*static_cast<const QString*>(v.constData()), out);
        else
            FindNeedle::appendFolded(format(v, c), out);
    });
}

void GridViewModel::prepareSlice() {
    constexpr int kSliceRows = 20000;
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_.at(i);
        // The columns a search for letters reads: visible texts and names.
        if (!c.def.visible || !c.alphabet.isEmpty() || c.sourceColumn < 0)
            continue;
        if (i < shown_.size() && shown_.at(i).isComplete())
            continue;
        const int built = i < shown_.size() ? shown_.at(i).rowsRead() : 0;
        buildShownTexts(i, built + kSliceRows);
        return;
    }
    prepare_->stop();
}

void GridViewModel::prepareShownTexts(int index) const {
    buildShownTexts(index, rowCount());
}

void GridViewModel::markRowsContaining(int index, const FindNeedle& needle,
                                       QVector<char>& rows) const {
    if (!source_ || needle.isEmpty())
        return;
    if (!shown_.value(index).isComplete())
        buildShownTexts(index, rowCount());
    shown_.at(index).markRowsContaining(needle, rows);
}

bool GridViewModel::mayContain(int index, const QString& needle) const {
    const QString& alphabet = columns_.at(index).alphabet;
    if (alphabet.isEmpty())
        return true;
    for (QChar ch : needle) {
        if (!alphabet.contains(ch, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QVariant GridViewModel::exportValue(int row, int index) const {
    const Column& c = columns_.at(index);
    if (!source_ || c.sourceColumn < 0)
        return {};
    const QVariant v = source_->value(row, c.sourceColumn);
    if (v.isNull())
        return {};
    if (!c.def.lookup.isEmpty())
        return c.names.value(keyText(v, c));
    const int type = v.typeId();
    if (type == QMetaType::QDateTime && c.def.format.isEmpty() &&
        v.toDateTime().time() == QTime(0, 0))
        return v.toDateTime().date(); // shown as a date in the grid too
    if (isDateType(type))
        return v;
    if (c.numeric && type == QMetaType::QString) {
        // A spreadsheet cell holds a floating number: the nearest one to the
        // text (for a floating column's text, the very value it stood for);
        // the cell shows it in the column's pattern.
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    return v;
}

void GridViewModel::setTicked(int row, bool on) {
    if (row < 0 || row >= ticked_.size() || bool(ticked_.at(row)) == on)
        return;
    ticked_[row] = on;
    if (on)
        order_.append(row);
    else
        order_.removeOne(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    emit ticksChanged();
}

void GridViewModel::tickAll(bool on) {
    const int n = int(ticked_.size());
    if (on) {
        if (order_.size() == n)
            return;
        order_.reserve(n);
        for (int r = 0; r < n; ++r) {
            if (!ticked_.at(r)) {
                ticked_[r] = 1;
                order_.append(r);
            }
        }
    } else {
        if (order_.isEmpty())
            return;
        ticked_.fill(0);
        order_.clear();
    }
    if (n > 0)
        emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    emit ticksChanged();
}

void GridViewModel::tickRows(const QList<int>& rows, bool on) {
    bool changed = false;
    for (int r : rows) {
        if (r < 0 || r >= ticked_.size() || bool(ticked_.at(r)) == on)
            continue;
        ticked_[r] = on;
        if (on)
            order_.append(r);
        changed = true;
    }
    if (!changed)
        return;
    if (!on) {
        QList<int> kept;
        kept.reserve(order_.size());
        for (int r : std::as_const(order_)) {
            if (ticked_.at(r))
                kept.append(r);
        }
        order_ = std::move(kept);
    }
    const int n = int(ticked_.size());
    emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    emit ticksChanged();
}

int GridViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !source_ ? 0 : source_->rowCount();
}

int GridViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant GridViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (role == ModelRowRole)
        return row;
    if (index.column() == kTickColumn) {
        if (role == Qt::CheckStateRole)
            return int(isTicked(row) ? Qt::Checked : Qt::Unchecked);
        if (role == Qt::BackgroundRole && isTicked(row))
            return tickedBack_;
        return {};
    }
    const Column& c = columns_.at(index.column() - 1);
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column() - 1);
    case Qt::ToolTipRole:
        // A text cut by its column reads whole here.
        if (!c.numeric) {
            const QString t = text(row, index.column() - 1);
            if (!t.isEmpty())
                return t;
        }
        return {};
    case Qt::EditRole:
        return editValue(row, c);
    case Qt::TextAlignmentRole:
        if (c.def.alignment)
            return int(c.def.alignment);
        return int((c.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (c.def.textColor.isValid())
            return c.def.textColor;
        return {};
    case Qt::BackgroundRole:
        if (c.def.backColor.isValid())
            return c.def.backColor;
        if (isTicked(row))
            return tickedBack_;
        return {};
    case Qt::FontRole:
        if (c.def.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant GridViewModel::editValue(int row, const Column& c) const {
    if (!source_ || c.sourceColumn < 0)
        return {};
    const QVariant v = source_->value(row, c.sourceColumn);
    if (!c.def.lookup.isEmpty())
        return keyText(v, c);
    if (isDateType(v.typeId()))
        return v.toDate();
    if (v.isNull())
        return QString();
    if (c.numeric && v.typeId() == QMetaType::QString)
        return trimDecimalText(v.toString());
    if (c.numeric && isFloatingType(v.metaType()))
        return v.typeId() == QMetaType::Float ? shortestDecimal(v.toFloat())
                                              : shortestDecimal(v.toDouble());
    return v.toString();
}

std::optional<QVariant> GridViewModel::storedValue(const QVariant& edited, const QVariant& old,
                                                   const Column& c) const {
    const QMetaType oldType = old.metaType();
    // A decimal field holds its numbers as text.
    const QMetaType declared = source_->fieldType(c.sourceColumn);
    const int fieldTypeId =
        declared == GridModel::decimalType() ? int(QMetaType::QString) : declared.id();
    const int target = oldType.isValid() ? oldType.id() : fieldTypeId;
    if (!c.def.lookup.isEmpty()) {
        const QString code = edited.toString();
        if (isIntegerType(target)) {
            bool ok = false;
            const qlonglong n = code.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            return QVariant(n);
        }
        return QVariant(code);
    }
    if (edited.typeId() == QMetaType::QDate) {
        const QDate d = edited.toDate();
        if (target == QMetaType::QDateTime) {
            const QTime t = old.isNull() ? QTime(0, 0) : old.toDateTime().time();
            return QVariant(QDateTime(d, t));
        }
        return QVariant(d);
    }
    if (c.numeric) {
        QString t = edited.toString();
        t.remove(QLatin1Char(','));
        t.remove(QLatin1Char(' '));
        if (t.isEmpty())
            return QVariant(QMetaType(target ? target : int(QMetaType::QString)));
        bool ok = false;
        const Money m = Money::parse(t, &ok);
        if (!ok)
            return std::nullopt;
        // Whole-number fields round what is put into them, halves to even.
        if (isIntegerType(target))
            return QVariant(qlonglong(m.roundToWhole()));
        if (!old.isNull() && (target == QMetaType::Double || target == QMetaType::Float))
            return QVariant(m.toDouble());
        return QVariant(m.toString());
    }
    return QVariant(edited.toString());
}

bool GridViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == kTickColumn || !source_)
        return false;
    const int gridCol = index.column() - 1;
    const Column& c = columns_.at(gridCol);
    if (!c.def.editable || c.sourceColumn < 0)
        return false;
    const QVariant old = source_->value(index.row(), c.sourceColumn);
    const std::optional<QVariant> stored = storedValue(value, old, c);
    if (!stored)
        return false;
    if (*stored == old && stored->typeId() == old.typeId())
        return true;
    source_->setValue(index.row(), c.sourceColumn, *stored);
    emit edited(index.row(), gridCol);
    return true;
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section == kTickColumn) {
        if (role == Qt::CheckStateRole) {
            if (order_.isEmpty())
                return int(Qt::Unchecked);
            return int(order_.size() == ticked_.size() ? Qt::Checked : Qt::PartiallyChecked);
        }
        return {};
    }
    if (section < 1 || section > columns_.size())
        return {};
    const GridColumn& def = columns_.at(section - 1).def;
    switch (role) {
    case Qt::DisplayRole:
        return def.caption.isEmpty() ? def.field : def.caption;
    case Qt::FontRole:
        if (def.boldHeader) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags GridViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != kTickColumn && columns_.at(index.column() - 1).def.editable)
        f |= Qt::ItemIsEditable;
    return f;
}

void GridViewModel::onAboutToReset() {
    beginResetModel();
}

void GridViewModel::onReset() {
    const bool hadTicks = !order_.isEmpty();
    ticked_.fill(0, source_->rowCount());
    order_.clear();
    // The query may have brought other fields.
    resolveAll();
    endResetModel();
    if (hadTicks)
        emit ticksChanged();
    emit contentChanged();
}

void GridViewModel::onRowsAboutToBeInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    beginInsertRows({}, first, last);
}

void GridViewModel::onRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    forgetShownTexts();
    const int count = last - first + 1;
    ticked_.insert(first, count, 0);
    for (int& r : order_) {
        if (r >= first)
            r += count;
    }
    endInsertRows();
    emit contentChanged();
}

void GridViewModel::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    beginRemoveRows({}, first, last);
}

void GridViewModel::onRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    forgetShownTexts();
    const int count = last - first + 1;
    ticked_.remove(first, count);
    bool tickGone = false;
    QList<int> kept;
    kept.reserve(order_.size());
    for (int r : std::as_const(order_)) {
        if (r < first)
            kept.append(r);
        else if (r > last)
            kept.append(r - count);
        else
            tickGone = true;
    }
    order_ = std::move(kept);
    endRemoveRows();
    if (tickGone)
        emit ticksChanged();
    emit contentChanged();
}

void GridViewModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (!topLeft.isValid())
        return;
    for (int i = 0; i < columns_.size() && i < shown_.size(); ++i) {
        const int sc = columns_.at(i).sourceColumn;
        if (sc >= topLeft.column() && sc <= bottomRight.column())
            forgetShownTexts(i);
    }
    emit dataChanged(index(topLeft.row(), 1), index(bottomRight.row(), columnCount() - 1));
    emit contentChanged();
}

} // namespace zm
