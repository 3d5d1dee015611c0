#pragma once
// The rows a DataGrid shows: a plain in-memory table of QVariants with named
// fields. Screens run their own statements and hand the executed query over
// (loadFrom), or build rows in memory (the receipt and issue working sets,
// plan lines) and change single cells (setValue).
//
// Field names are looked up without regard to case: SQL Server and MySQL
// return the same column as "DocNo", "DOCNO" or "docno" depending on how the
// statement spelled it, and the screens name fields as the statements do.
//
// Values are kept exactly as they came: DECIMAL columns read with
// QSql::HighPrecision stay decimal text, so nothing is rounded through double
// on the way to the screen. The grid formats on demand when a cell is drawn.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

namespace zm {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Replaces the fields (and drops every row). types, when given, says what
    // each field holds; a numeric type marks decimal text as a number.
    void setFields(const QStringList& names, const QList<QMetaType>& types = {});
    const QStringList& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    // The index of a field, ignoring case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QString fieldName(int column) const { return fields_.value(column); }
    QMetaType fieldType(int column) const { return types_.value(column); }
    void setFieldType(const QString& name, QMetaType type);
    // True for fields declared (or read from the database) as numbers.
    bool isNumericField(int column) const;

    // The type to declare a field of exact decimal text with (amounts and
    // quantities built in memory as Money text): a number to the grid, kept
    // and formatted as the text it is, never through double.
    static QMetaType decimalType();

    // Replaces fields and rows with what an executed query returns, from its
    // first row to its last (a query positioned on a row is read from the
    // start again unless it is forward-only). The fields take the query's
    // column names and types. Returns the number of rows read.
    int loadFrom(QSqlQuery& query);

    // Replaces every row; each is padded or cut to the field count.
    void setRows(QVector<QVariantList> rows);
    // Appends one row (padded or cut to the field count); returns its index.
    int appendRow(const QVariantList& values);
    // Appends one row given by field name; fields not named stay null.
    int appendRecord(const QVariantHash& valuesByField);
    void removeRowAt(int row);
    // Drops every row, keeps the fields.
    void clear();

    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const QVariantList& row(int row) const { return rows_.at(row); }

    // A cell by field name or index; null for an unknown field or row.
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int column) const;
    // Writes a cell and tells the views; false for an unknown field or row.
    bool setValue(int row, const QString& field, const QVariant& value);
    bool setValue(int row, int column, const QVariant& value);

    // Every value of one field in row order.
    QVariantList columnValues(const QString& field) const;

    // QAbstractItemModel. DisplayRole and EditRole give the stored value as
    // it is; the header gives the field names.
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    void rebuildIndex();
    QVariantList fitted(QVariantList values) const;

    QStringList fields_;
    QList<QMetaType> types_;
    QHash<QString, int> index_; // lower-case name -> column
    QVector<QVariantList> rows_;
};

} // namespace zm
