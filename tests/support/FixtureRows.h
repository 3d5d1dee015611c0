#pragma once
// Rows that a fixture puts into a stand-in as another program, or an earlier
// document, left them. The document tables give the columns the program
// writes no default, so an insert of the program that leaves one out is
// refused; a fixture names only the columns its test is about, and the
// statement below gives every other required column a plain value: 0 for a
// number, empty text otherwise.

#include "TestDatabases.h"

#include <QSet>
#include <QStringList>

namespace zmtest {

// "insert into <table> (<columns>, <other required columns>) values
// (?, ..., 0, ...)": one row whose given columns are bound in order.
inline QString completeInsert(Db db, const QString& table, const QStringList& columns) {
    QSet<QString> given;
    for (const QString& c : columns)
        given.insert(c.toLower());
    QStringList names = columns;
    QStringList values(columns.size(), QStringLiteral("?"));
    const QList<QVariantList> required = dbs().rows(
        db,
        "select column_name, data_type from information_schema.columns "
        "where table_schema = database() and table_name = lower(?) and is_nullable = 'NO' "
        "and column_default is null and extra not like '%auto_increment%' "
        "order by ordinal_position",
        {table});
    for (const QVariantList& r : required) {
        const QString name = r.value(0).toString();
        if (given.contains(name.toLower()))
            continue;
        const QString type = r.value(1).toString().toLower();
        const bool number =
            type.contains("int") || type == "decimal" || type == "double" || type == "float";
        names << name;
        values << (number ? QStringLiteral("0") : QStringLiteral("''"));
    }
    return "insert into " + table + " (" + names.join(", ") + ") values (" + values.join(", ") +
           ")";
}

// Inserts that row.
inline void insertComplete(Db db, const QString& table, const QStringList& columns,
                           const QVariantList& values) {
    dbs().exec(db, completeInsert(db, table, columns), values);
}

} // namespace zmtest
