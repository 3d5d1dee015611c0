#include "GridModel.h"

#include "core/Money.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zm {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setFields(const QStringList& names, const QList<QMetaType>& types) {
    beginResetModel();
    fields_ = names;
    types_ = types;
    while (types_.size() < fields_.size())
        types_.append(QMetaType());
    types_.resize(fields_.size());
    rows_.clear();
    rebuildIndex();
    endResetModel();
}

void GridModel::rebuildIndex() {
    index_.clear();
    // The first of two fields that differ only in case wins, as a by-name
    // lookup on a dataset would find it.
    for (int i = int(fields_.size()) - 1; i >= 0; --i)
        index_.insert(fields_.at(i).toLower(), i);
}

int GridModel::fieldIndex(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

void GridModel::setFieldType(const QString& name, QMetaType type) {
    const int c = fieldIndex(name);
    if (c < 0)
        return;
    types_[c] = type;
    if (!rows_.isEmpty())
        emit dataChanged(index(0, c), index(int(rows_.size()) - 1, c));
}

QMetaType GridModel::decimalType() {
    return QMetaType::fromType<Money>();
}

bool GridModel::isNumericField(int column) const {
    if (types_.value(column) == decimalType())
        return true;
    switch (types_.value(column).id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

int GridModel::loadFrom(QSqlQuery& query) {
    const QSqlRecord rec = query.record();
    QStringList names;
    QList<QMetaType> types;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        types << rec.field(i).metaType();
    }
    const int n = int(names.size());

    QVector<QVariantList> rows;
    const int size = query.size();
    if (size > 0)
        rows.reserve(size);
    bool onRow = query.isForwardOnly() ? (query.isValid() || query.next()) : query.first();
    while (onRow) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(query.value(i));
        rows.append(std::move(r));
        onRow = query.next();
    }

    beginResetModel();
    fields_ = names;
    types_ = types;
    rebuildIndex();
    rows_ = std::move(rows);
    endResetModel();
    return int(rows_.size());
}

QVariantList GridModel::fitted(QVariantList values) const {
    const int n = fieldCount();
    if (values.size() > n)
        values.resize(n);
    while (values.size() < n)
        values.append(QVariant());
    return values;
}

void GridModel::setRows(QVector<QVariantList> rows) {
    beginResetModel();
    for (QVariantList& r : rows) {
        if (r.size() != fieldCount())
            r = fitted(std::move(r));
    }
    rows_ = std::move(rows);
    endResetModel();
}

int GridModel::appendRow(const QVariantList& values) {
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    rows_.append(fitted(values));
    endInsertRows();
    return at;
}

int GridModel::appendRecord(const QVariantHash& valuesByField) {
    QVariantList r;
    r.resize(fieldCount());
    for (auto it = valuesByField.begin(); it != valuesByField.end(); ++it) {
        const int c = fieldIndex(it.key());
        if (c >= 0)
            r[c] = it.value();
    }
    return appendRow(r);
}

void GridModel::removeRowAt(int row) {
    removeRows(row, 1);
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rows_.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    rows_.remove(row, count);
    endRemoveRows();
    return true;
}

void GridModel::clear() {
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

QVariant GridModel::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

QVariant GridModel::value(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size())
        return {};
    return rows_.at(row).at(column);
}

bool GridModel::setValue(int row, const QString& field, const QVariant& value) {
    return setValue(row, fieldIndex(field), value);
}

bool GridModel::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size())
        return false;
    rows_[row][column] = value;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
    return true;
}

QVariantList GridModel::columnValues(const QString& field) const {
    QVariantList out;
    const int c = fieldIndex(field);
    if (c < 0)
        return out;
    out.reserve(rows_.size());
    for (const QVariantList& r : rows_)
        out.append(r.at(c));
    return out;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return setValue(index.row(), index.column(), value);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return fields_.value(section);
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace zm
