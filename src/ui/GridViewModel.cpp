#include "GridViewModel.h"

#include <QDate>
#include <QDateTime>
#include <QFont>

#include <algorithm>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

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

SliceTimer::SliceTimer(QObject* parent, std::function<void()> slice) : QObject(parent) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, std::move(slice));
}

void SliceTimer::start() {
    if (held_)
        pending_ = true;
    else
        timer_.start();
}

void SliceTimer::stop() {
    pending_ = false;
    timer_.stop();
}

void SliceTimer::hold(bool held) {
    held_ = held;
    if (held && timer_.isActive()) {
        timer_.stop();
        pending_ = true;
    } else if (!held && pending_) {
        pending_ = false;
        timer_.start();
    }
}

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
    shown_.fill(ShownTexts(), columns_.size());
    // Small lists are read when searched; that takes no time.
    constexpr int kPrepareFrom = 20000;
    if (prepare_ && prepareForFind_ && rowCount() >= kPrepareFrom)
        prepare_->start();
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
        shown_[index] = ShownTexts();
    constexpr int kPrepareFrom = 20000;
    if (prepare_ && prepareForFind_ && rowCount() >= kPrepareFrom)
        prepare_->start();
}

void GridViewModel::buildShownTexts(int index, int untilRow) const {
    if (shown_.size() != columns_.size())
        shown_.resize(columns_.size());
    ShownTexts& t = shown_[index];
    const int n = rowCount();
    if (t.complete)
        return;
    const int end = std::min(untilRow, n);
    if (t.start.isEmpty())
        t.start.reserve(n + 1);
    t.start.resize(t.built);
    const Column& c = columns_.at(index);
    const bool stored = !c.numeric && c.def.lookup.isEmpty();
    for (int r = t.built; r < end; ++r) {
        t.start.append(qint32(t.folded.size()));
        if (c.sourceColumn >= 0) {
            const QVariant& v = source_->row(r).at(c.sourceColumn);
            if (stored && v.typeId() == QMetaType::QString)
                FindNeedle::appendFolded(*static_cast<const QString*>(v.constData()), t.folded);
            else
                FindNeedle::appendFolded(format(v, c), t.folded);
        }
        t.folded.append(QLatin1Char('\n'));
    }
    t.built = std::max(t.built, end);
    t.start.append(qint32(t.folded.size()));
    if (t.built >= n) {
        t.complete = true;
        t.folded.squeeze();
    }
}

void GridViewModel::prepareSlice() {
    constexpr int kSliceRows = 20000;
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_.at(i);
        // The columns a search for letters reads: visible texts and names.
        if (!c.def.visible || !c.alphabet.isEmpty() || c.sourceColumn < 0)
            continue;
        if (i < shown_.size() && shown_.at(i).complete)
            continue;
        const int built = i < shown_.size() ? shown_.at(i).built : 0;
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
    if (!shown_.value(index).complete)
        buildShownTexts(index, rowCount());
    const ShownTexts& t = shown_.at(index);
    const QStringView all(t.folded);
    const int n = int(t.start.size()) - 1;
    int row = 0;
    qsizetype from = 0;
    while (row < n) {
        const qsizetype hit = all.indexOf(needle.folded(), from);
        if (hit < 0)
            break;
        while (row + 1 < n && t.start.at(row + 1) <= hit)
            ++row;
        if (row < rows.size())
            rows[row] = 1;
        ++row;
        from = row < n ? t.start.at(row) : all.size();
    }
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

// --- the find box ------------------------------------------------------------

namespace {

char16_t foldedChar(char16_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

} // namespace

FindNeedle::FindNeedle(const QString& text) {
    appendFolded(text, folded_);
}

void FindNeedle::appendFolded(QStringView text, QString& out) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = foldedChar(from[i]);
}

bool FindNeedle::isIn(QStringView hay) const {
    const qsizetype n = folded_.size();
    const qsizetype last = hay.size() - n;
    if (n == 0)
        return true;
    const char16_t* h = reinterpret_cast<const char16_t*>(hay.data());
    const char16_t* f = reinterpret_cast<const char16_t*>(folded_.constData());
    for (qsizetype i = 0; i <= last; ++i) {
        if (foldedChar(h[i]) != f[0])
            continue;
        qsizetype j = 1;
        while (j < n && foldedChar(h[i + j]) == f[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

GridFilterProxy::GridFilterProxy(GridViewModel* source, QObject* parent)
    : QAbstractProxyModel(parent), grid_(source) {
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        forgetMatches();
        beginResetModel();
    });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        if (isFiltering()) {
            chooseColumns();
            const QVector<char> rows = matchRows();
            QVector<int> shown;
            for (int r = 0; r < rows.size(); ++r) {
                if (rows.at(r))
                    shown.append(r);
            }
            setShown(std::move(shown));
        }
        endResetModel();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                forgetMatches();
                if (parent.isValid())
                    return;
                if (isFiltering())
                    beginShownChange();
                else
                    beginInsertRows({}, first, last);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                if (!isFiltering()) {
                    endInsertRows();
                    return;
                }
                const int count = last - first + 1;
                QVector<int> shown;
                shown.reserve(shown_.size() + count);
                int i = 0;
                for (; i < shown_.size() && shown_.at(i) < first; ++i)
                    shown.append(shown_.at(i));
                for (int r = first; r <= last; ++r) {
                    if (rowMatches(r, needle_))
                        shown.append(r);
                }
                for (; i < shown_.size(); ++i)
                    shown.append(shown_.at(i) + count);
                setShown(std::move(shown));
                endShownChange([first, count](int r) { return r >= first ? r + count : r; });
            });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                forgetMatches();
                if (parent.isValid())
                    return;
                if (isFiltering())
                    beginShownChange();
                else
                    beginRemoveRows({}, first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                if (!isFiltering()) {
                    endRemoveRows();
                    return;
                }
                const int count = last - first + 1;
                QVector<int> shown;
                shown.reserve(shown_.size());
                for (int r : std::as_const(shown_)) {
                    if (r < first)
                        shown.append(r);
                    else if (r > last)
                        shown.append(r - count);
                }
                setShown(std::move(shown));
                endShownChange([first, last, count](int r) {
                    return r < first ? r : r > last ? r - count : -1;
                });
            });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                forgetMatches();
                if (!isFiltering()) {
                    emit dataChanged(index(topLeft.row(), topLeft.column()),
                                     index(bottomRight.row(), bottomRight.column()), roles);
                    return;
                }
                // The shown rows within the changed ones.
                const auto from = std::lower_bound(shown_.cbegin(), shown_.cend(), topLeft.row());
                const auto to = std::upper_bound(shown_.cbegin(), shown_.cend(), bottomRight.row());
                if (from == to)
                    return;
                emit dataChanged(index(int(from - shown_.cbegin()), topLeft.column()),
                                 index(int(to - shown_.cbegin()) - 1, bottomRight.column()), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    connect(
        source, &QAbstractItemModel::columnsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int last) { beginInsertColumns({}, first, last); });
    connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
    connect(
        source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { beginRemoveColumns({}, first, last); });
    connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        forgetMatches();
        beginResetModel();
    });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        if (isFiltering()) {
            const QVector<char> rows = matchRows();
            QVector<int> shown;
            for (int r = 0; r < rows.size(); ++r) {
                if (rows.at(r))
                    shown.append(r);
            }
            setShown(std::move(shown));
        }
        endResetModel();
    });
}

void GridFilterProxy::forgetMatches() {
    found_.clear();
}

void GridFilterProxy::setShown(QVector<int> rows) {
    shown_ = std::move(rows);
    proxyOf_.clear();
    if (!isFiltering())
        return;
    proxyOf_.fill(-1, grid_->rowCount());
    for (int i = 0; i < shown_.size(); ++i) {
        if (shown_.at(i) < proxyOf_.size())
            proxyOf_[shown_.at(i)] = i;
    }
}

void GridFilterProxy::beginShownChange() {
    emit layoutAboutToBeChanged();
    changing_ = persistentIndexList();
    changingRows_.clear();
    for (const QModelIndex& i : std::as_const(changing_))
        changingRows_.append(mapToSource(i).row());
}

void GridFilterProxy::endShownChange(const std::function<int(int)>& newSourceRow) {
    QModelIndexList to;
    to.reserve(changing_.size());
    for (int i = 0; i < changing_.size(); ++i) {
        const int r = changingRows_.at(i) >= 0 ? newSourceRow(changingRows_.at(i)) : -1;
        const int shownAt = r >= 0 && r < proxyOf_.size() ? proxyOf_.at(r) : -1;
        to.append(shownAt >= 0 ? index(shownAt, changing_.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(changing_, to);
    changing_.clear();
    changingRows_.clear();
    emit layoutChanged();
}

void GridFilterProxy::setFindText(const QString& text) {
    const QString t = text.trimmed();
    if (t == text_)
        return;
    text_ = t;
    refilter();
}

void GridFilterProxy::chooseColumns() {
    searched_.clear();
    for (int i = 0; i < grid_->gridColumnCount(); ++i) {
        if (grid_->gridColumn(i).visible && grid_->mayContain(i, text_))
            searched_.append(i);
    }
    needle_ = FindNeedle(text_);
}

bool GridFilterProxy::rowMatches(int row, const FindNeedle& needle) const {
    for (int i : std::as_const(searched_)) {
        if (grid_->cellContains(row, i, needle))
            return true;
    }
    return false;
}

QVector<char> GridFilterProxy::matchRows() const {
    const int n = grid_->rowCount();
    // What was found for a text this one holds (the keystroke before) bounds
    // where this one can be found, for the same columns.
    const Found* narrower = nullptr;
    for (const Found& f : found_) {
        if (f.columns == searched_ && f.rows.size() == n && text_.contains(f.text) &&
            (!narrower || f.text.size() > narrower->text.size()))
            narrower = &f;
    }
    QVector<char> rows(n, 0);
    // Long lists have their columns searched side by side, each in a thread
    // of its own over its block of texts (read beforehand, here).
    constexpr int kSideBySideFrom = 50000;
    if (n >= kSideBySideFrom && searched_.size() > 1) {
        for (int i : std::as_const(searched_))
            grid_->prepareShownTexts(i);
        QList<QVector<char>> perColumn(searched_.size(), QVector<char>(n, 0));
        std::vector<std::thread> threads;
        for (int k = 1; k < searched_.size(); ++k)
            threads.emplace_back([this, k, &perColumn] {
                grid_->markRowsContaining(searched_.at(k), needle_, perColumn[k]);
            });
        grid_->markRowsContaining(searched_.at(0), needle_, rows);
        for (std::thread& t : threads)
            t.join();
        for (int k = 1; k < searched_.size(); ++k) {
            const char* from = perColumn.at(k).constData();
            char* to = rows.data();
            for (int r = 0; r < n; ++r)
                to[r] |= from[r];
        }
    } else {
        for (int i : std::as_const(searched_))
            grid_->markRowsContaining(i, needle_, rows);
    }
    if (narrower) {
        for (int r = 0; r < n; ++r)
            rows[r] &= narrower->rows.at(r);
    }
    return rows;
}

void GridFilterProxy::refilter() {
    chooseColumns();
    QVector<int> shown;
    if (isFiltering()) {
        const QVector<char>* rows = nullptr;
        for (int i = 0; i < found_.size(); ++i) {
            if (found_.at(i).text == text_ && found_.at(i).columns == searched_ &&
                found_.at(i).rows.size() == grid_->rowCount()) {
                found_.move(i, found_.size() - 1);
                rows = &found_.last().rows;
            }
        }
        if (!rows) {
            found_.append({text_, searched_, matchRows()});
            // The way back over a few keystrokes.
            constexpr int kKept = 8;
            while (found_.size() > kKept)
                found_.removeFirst();
            rows = &found_.last().rows;
        }
        for (int r = 0; r < rows->size(); ++r) {
            if (rows->at(r))
                shown.append(r);
        }
    }
    // The view takes the new list at once: removing the hidden rows range by
    // range would make it rework its rows once per range.
    beginResetModel();
    setShown(std::move(shown));
    endResetModel();
}

QList<int> GridFilterProxy::shownRows() const {
    if (isFiltering())
        return QList<int>(shown_.cbegin(), shown_.cend());
    QList<int> rows(grid_->rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

QModelIndex GridFilterProxy::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridFilterProxy::parent(const QModelIndex&) const {
    return {};
}

QModelIndex GridFilterProxy::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

int GridFilterProxy::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return isFiltering() ? int(shown_.size()) : grid_->rowCount();
}

int GridFilterProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->columnCount();
}

bool GridFilterProxy::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex GridFilterProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const int row = proxyIndex.row();
    if (isFiltering()) {
        if (row >= shown_.size())
            return {};
        return grid_->index(shown_.at(row), proxyIndex.column());
    }
    return grid_->index(row, proxyIndex.column());
}

QModelIndex GridFilterProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid())
        return {};
    const int row = sourceIndex.row();
    if (isFiltering()) {
        const int at = row < proxyOf_.size() ? proxyOf_.at(row) : -1;
        return at >= 0 ? index(at, sourceIndex.column()) : QModelIndex();
    }
    return index(row, sourceIndex.column());
}

QVariant GridFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        const int row = isFiltering()
                            ? (section >= 0 && section < shown_.size() ? shown_.at(section) : -1)
                            : section;
        return row >= 0 ? grid_->headerData(row, orientation, role) : QVariant();
    }
    if (section != GridViewModel::kTickColumn || role != Qt::CheckStateRole || !isFiltering())
        return grid_->headerData(section, orientation, role);
    const int n = int(shown_.size());
    int ticked = 0;
    for (int r : std::as_const(shown_)) {
        if (grid_->isTicked(r))
            ++ticked;
    }
    if (ticked == 0)
        return int(Qt::Unchecked);
    return int(ticked == n ? Qt::Checked : Qt::PartiallyChecked);
}

// --- sums --------------------------------------------------------------------

GridSums::GridSums(QObject* parent) : QObject(parent) {
    slices_ = new SliceTimer(this, [this] { countSlice(); });
}

void GridSums::setSource(GridModel* source) {
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    dirty_ = true;
    if (!source_)
        return;
    connect(source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { dirty_ = true; });
    connect(source_, &QAbstractItemModel::modelReset, this, [this] { dirty_ = true; });
    connect(source_, &QAbstractItemModel::rowsInserted, this, &GridSums::onRowsInserted);
    connect(source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &GridSums::onRowsAboutToBeRemoved);
    connect(source_, &QAbstractItemModel::rowsRemoved, this, &GridSums::onRowsRemoved);
    connect(source_, &QAbstractItemModel::dataChanged, this, &GridSums::onDataChanged);
    connect(source_, &QObject::destroyed, this, [this] {
        source_ = nullptr;
        dirty_ = true;
    });
}

void GridSums::addField(const QString& field) {
    if (find(field))
        return;
    kept_.append({field});
    dirty_ = true;
}

const GridSums::Kept* GridSums::find(const QString& field) const {
    for (const Kept& k : kept_) {
        if (k.field.compare(field, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

bool GridSums::cellRaw(const QVariant& value, qint64& raw) {
    // The plain form a DECIMAL column's text has: [-]digits[.digits], at
    // most four decimals and fourteen whole digits. Anything else is left to
    // the full parser.
    if (value.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(value.constData());
        const QChar* p = s.constData();
        const QChar* end = p + s.size();
        const bool negative = p < end && *p == QLatin1Char('-');
        if (negative)
            ++p;
        qint64 whole = 0;
        int wholeDigits = 0;
        while (p < end && p->unicode() >= '0' && p->unicode() <= '9' && wholeDigits < 15) {
            whole = whole * 10 + (p->unicode() - '0');
            ++p;
            ++wholeDigits;
        }
        qint64 frac = 0;
        int fracDigits = 0;
        bool plain = wholeDigits > 0 && wholeDigits < 15;
        if (plain && p < end && *p == QLatin1Char('.')) {
            ++p;
            while (p < end && p->unicode() >= '0' && p->unicode() <= '9' && fracDigits < 5) {
                frac = frac * 10 + (p->unicode() - '0');
                ++p;
                ++fracDigits;
            }
            plain = fracDigits > 0 && fracDigits <= 4;
        }
        if (plain && p == end) {
            static constexpr qint64 kScales[] = {10000, 1000, 100, 10, 1};
            const qint64 r = whole * Money::kScale + frac * kScales[fracDigits];
            raw = negative ? -r : r;
            return true;
        }
    }
    bool ok = false;
    const Money m = Money::fromVariant(value, &ok);
    raw = ok ? m.raw() : 0;
    return ok;
}

void GridSums::start() const {
    if (!dirty_)
        return;
    dirty_ = false;
    counted_ = 0;
    const int n = source_ ? source_->rowCount() : 0;
    for (Kept& k : kept_) {
        k.column = source_ ? source_->fieldIndex(k.field) : -1;
        k.total = 0;
        // Filled as the rows are counted: a fresh load of many rows costs its
        // first paint nothing here.
        k.raw.clear();
    }
}

void GridSums::countUpTo(int end) const {
    QList<Kept*> read;
    for (Kept& k : kept_) {
        if (k.column >= 0)
            read.append(&k);
    }
    if (!read.isEmpty() && counted_ < end) {
        const int n = source_->rowCount();
        for (Kept* k : std::as_const(read)) {
            if (k->raw.capacity() < n)
                k->raw.reserve(n);
            k->raw.resize(end);
        }
        // Row by row: each row is fetched from memory once for all its sums.
        for (int r = counted_; r < end; ++r) {
            const QVariantList& row = source_->row(r);
            for (Kept* k : std::as_const(read)) {
                qint64 raw = 0;
                cellRaw(row.at(k->column), raw);
                k->raw[r] = raw;
                k->total += raw;
            }
        }
    }
    counted_ = std::max(counted_, end);
}

void GridSums::finish() const {
    start();
    if (source_ && counted_ < source_->rowCount())
        countUpTo(source_->rowCount());
    slices_->stop();
}

bool GridSums::isComplete() const {
    start();
    const bool complete = !source_ || counted_ >= source_->rowCount();
    if (!complete && !slices_->isActive())
        slices_->start();
    return complete;
}

void GridSums::countSlice() {
    // About ten milliseconds of reading at a time.
    constexpr int kSliceRows = 20000;
    start();
    const int n = source_ ? source_->rowCount() : 0;
    countUpTo(std::min(n, counted_ + kSliceRows));
    if (counted_ >= n) {
        slices_->stop();
        emit completed();
    }
}

void GridSums::onRowsInserted(const QModelIndex& parent, int first, int last) {
    if (dirty_ || parent.isValid())
        return;
    const int count = last - first + 1;
    // Rows that arrive among the counted ones are counted now; further on,
    // they wait for the count to reach them.
    const bool counted = first <= counted_;
    for (Kept& k : kept_) {
        if (k.column < 0 || !counted)
            continue;
        k.raw.insert(first, count, 0);
        for (int r = first; r <= last; ++r) {
            qint64 raw = 0;
            cellRaw(source_->row(r).at(k.column), raw);
            k.raw[r] = raw;
            k.total += raw;
        }
    }
    if (counted)
        counted_ += count;
}

void GridSums::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    // Taken out of the sums while the rows are still there.
    if (dirty_ || parent.isValid())
        return;
    for (Kept& k : kept_) {
        for (int r = first; r <= last && r < counted_ && r < k.raw.size(); ++r)
            k.total -= k.raw.at(r);
    }
}

void GridSums::onRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (dirty_ || parent.isValid())
        return;
    // The rows' values are kept only for the rows counted.
    for (Kept& k : kept_) {
        const int end = std::min(last + 1, int(k.raw.size()));
        if (k.column >= 0 && first < end)
            k.raw.remove(first, end - first);
    }
    counted_ -= std::max(0, std::min(last + 1, counted_) - first);
}

void GridSums::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (dirty_ || !topLeft.isValid())
        return;
    for (Kept& k : kept_) {
        if (k.column < topLeft.column() || k.column > bottomRight.column())
            continue;
        const int end = std::min(bottomRight.row() + 1, counted_);
        for (int r = topLeft.row(); r < end; ++r) {
            qint64 raw = 0;
            cellRaw(source_->row(r).at(k.column), raw);
            k.total += raw - k.raw.at(r);
            k.raw[r] = raw;
        }
    }
}

bool GridSums::toMoney(__int128 total, Money& out) {
    if (total > std::numeric_limits<qint64>::max() || total < std::numeric_limits<qint64>::min())
        return false;
    out = Money::fromRaw(qint64(total));
    return true;
}

bool GridSums::total(const QString& field, Money& out) const {
    finish();
    out = Money();
    const Kept* k = find(field);
    return !k || toMoney(k->total, out);
}

bool GridSums::total(const QString& field, const QList<int>& rows, Money& out) const {
    finish();
    out = Money();
    const Kept* k = find(field);
    if (!k || k->column < 0)
        return true;
    __int128 sum = 0;
    for (int r : rows) {
        if (r >= 0 && r < k->raw.size())
            sum += k->raw.at(r);
    }
    return toMoney(sum, out);
}

} // namespace zm
