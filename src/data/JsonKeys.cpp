/*
 * Builds conditions that match a column against a list of keys, and runs updates with them.
 * keyConditions chooses the form: JSON arrays when the keys fit and the server reads them,
 * otherwise numbered parameters in parts. updateByKeys sends one statement for each condition it
 * gets back. The switch for JSON is shared by the whole process.
 */
#include "data/JsonKeys.h"

#include "data/JsonRows.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zm {

namespace {

bool jsonKeysAllowed_ = true;

// One key over the limit is enough to send the whole list as parameters.
bool fitsJson(const QStringList& keys) {
    for (const QString& k : keys)
        if (k.size() > kMaxJsonKeyLength)
            return false;
    return true;
}

// '$[*]' makes one row of each array element, and '$' reads the element itself into k.
QString jsonTable(const QString& name) {
    return "json_table(" + name + ", '$[*]' columns (k varchar(" +
           QString::number(kMaxJsonKeyLength) + ") path '$')) j";
}

} // namespace

void setJsonKeysAllowed(bool allowed) {
    jsonKeysAllowed_ = allowed;
}

bool jsonKeysAllowed() {
    return jsonKeysAllowed_;
}

bool sendsJsonKeys(QSqlDatabase db) {
    return jsonKeysAllowed_ && posting::serverReadsJsonRows(db);
}

QString jsonKeyArray(const QStringList& keys) {
    QJsonArray array;
    for (const QString& k : keys)
        array.append(k);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString jsonKeyCondition(const Dialect& dialect, const QString& column, const QString& name) {
    if (dialect.isSqlServer())
        return column + " in (select value from openjson(cast(" + name + " as nvarchar(max))))";
    return column + " in (select j.k from " + jsonTable(name) + ')';
}

QList<KeyCondition> keyConditions(QSqlDatabase db, const QString& column, const QString& prefix,
                                  const QStringList& keys, int perPart) {
    QList<KeyCondition> conditions;
    if (keys.isEmpty()) {
        conditions.append({[](const Dialect&) { return QStringLiteral("1=0"); }, {}, {}});
        return conditions;
    }
    if (fitsJson(keys) && sendsJsonKeys(db)) {
        const QString name = ':' + prefix;
        // 250,000 keys give arrays of 100,000, 100,000 and 50,000. They share one parameter name,
        // so each needs its own statement.
        for (qsizetype start = 0; start < keys.size(); start += kMaxJsonKeys)
            conditions.append(
                {[column, name](const Dialect& d) { return jsonKeyCondition(d, column, name); },
                 {{name, jsonKeyArray(keys.mid(start, kMaxJsonKeys))}},
                 name});
        return conditions;
    }
    // At least one key per part, or the loop would never advance.
    const int n = qMax(1, perPart);
    for (qsizetype start = 0; start < keys.size(); start += n) {
        SqlParams params;
        const QString text = keyListCondition(column, prefix, keys.mid(start, n), params);
        conditions.append({[text](const Dialect&) { return text; }, params, {}});
    }
    return conditions;
}

void updateByKeys(QSqlDatabase db, const QString& table, const QString& keyColumn,
                  const QString& assignment, const QStringList& keys, int perPart) {
    // Without this the "1=0" condition would still be sent as an update.
    if (keys.isEmpty())
        return;
    const Dialect dialect(isSqlServer(db) ? Provider::SQLServer : Provider::MySQL, QString());
    for (const KeyCondition& c : keyConditions(db, keyColumn, QStringLiteral("k"), keys, perPart)) {
        runSql(
            db, dialect,
            [&](const Dialect& d) {
                // The joined table brings a column k, so an assignment to a column of that name
                // would be ambiguous. A repeated key still updates its row once.
                if (!c.jsonName.isEmpty() && !d.isSqlServer())
                    return "update " + table + " join " + jsonTable(c.jsonName) + " on " + table +
                           '.' + keyColumn + " = j.k set " + assignment;
                return "update " + table + " set " + assignment + " where " + c.text(d);
            },
            c.params);
    }
}

} // namespace zm
