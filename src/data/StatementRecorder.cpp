/*
 * Collects distinct SQL texts, with a small sample of the kinds of values bound to them, in one
 * process-wide store. record() finds or adds the entry for a text, then addValue() reduces each
 * value to a name, a type and at most a date text, and addForm() drops repeats. A connection's
 * first statements are listed separately, repeats included. Each public method that touches the
 * store takes its mutex; the helpers taking a Recording or Recorded take no lock and rely on the
 * caller's. Stopping keeps what was collected, so it can still be read or written out.
 */
#include "data/StatementRecorder.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace zm {
namespace {

// What is kept of one bound value.
struct ValueForm {
    QString name;
    // The Qt type name, or one of the recorder's own words: "null", "json" or "json text".
    QString type;
    QString text; // a text that reads as a date, else empty
};

struct Recorded {
    QString sql;
    QList<ValueForm> values;
    // The keys addForm() made for the entries of values; the two grow together.
    QSet<QString> seenForms;
};

// Enough to see every kind of value a statement takes without keeping a
// save's thousands of rows.
constexpr int kFormsPerStatement = 64;
// Rows beyond these are not examined, so a date text that first appears in a later row is missed.
constexpr int kJsonRowsLooked = 20;
constexpr int kFirstStatementsKept = 8;

// The mutex guards the other fields. index maps a text to its position in statements, which holds
// because entries are only appended, and cleared together with the index.
struct Recording {
    QMutex mutex;
    bool active = false;
    QSet<QString> databases;
    QList<Recorded> statements;
    QHash<QString, qsizetype> index;
    QHash<QString, QStringList> firstOnConnection;
};

// Created at first use; the language makes that initialization safe when several threads arrive at
// once.
Recording& recording() {
    static Recording r;
    return r;
}

// The shape of a date text, digits as 9: one entry per shape.
QString shapeOf(const QString& text) {
    // "2026-12-05" and "2027-01-31" both become "9999-99-99", while "5/12/2569" becomes
    // "9/99/9999", a form of its own.
    QString s = text;
    for (QChar& c : s)
        if (c.isDigit())
            c = '9';
    return s;
}

// ":v12" and ":v13" of a VALUES list are one name.
QString familyOf(const QString& name) {
    const qsizetype row = name.indexOf('#');
    if (row > 0)
        return name.left(row); // a column of rows: "values $[3]#12"
    // ":v12" becomes ":v". A bare position such as "0" loses all its characters and becomes "?",
    // so positional values share one family.
    QString n = name;
    while (!n.isEmpty() && n.back().isDigit())
        n.chop(1);
    return n.isEmpty() ? QStringLiteral("?") : n;
}

// The first text of a shape stands for the later ones. Once the statement holds kFormsPerStatement
// forms, new ones are dropped silently.
void addForm(Recorded& r, ValueForm f) {
    const QString key = f.name + '|' + f.type + '|' + shapeOf(f.text);
    if (r.values.size() >= kFormsPerStatement || r.seenForms.contains(key))
        return;
    r.seenForms.insert(key);
    r.values << std::move(f);
}

// The date texts among the values of rows sent as one JSON value.
void addJsonForms(Recorded& r, const QString& name, const QString& json) {
    // Text that is not valid JSON gives a null document, which is no array, so it adds nothing
    // here.
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return;
    const QJsonArray rows = doc.array();
    for (qsizetype i = 0; i < rows.size() && i < kJsonRowsLooked; ++i) {
        const QJsonArray row = rows.at(i).toArray();
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString text = row.at(c).toString();
            // The column number counts from 0 and the row is left out, so a date in the third
            // column of any row of ":rows" is named ":rows $[2]".
            if (row.at(c).isString() && StatementRecorder::looksLikeDate(text))
                addForm(r, {QString("%1 $[%2]").arg(name).arg(c), "json text", text});
        }
    }
}

void addValue(Recorded& r, const QString& name, const QVariant& v) {
    const QString family = familyOf(name);
    // A null QString passes this test and is recorded below as a text without content, not as
    // "null".
    if (v.isNull() && v.typeId() != QMetaType::QString) {
        addForm(r, {family, "null", {}});
        return;
    }
    if (v.typeId() != QMetaType::QString) {
        addForm(r, {family, QString::fromLatin1(v.metaType().name()), {}});
        return;
    }
    const QString text = v.toString();
    // The opening of an array of arrays is taken as rows sent as JSON. The value counts as "json",
    // and its date texts are added as further forms.
    if (text.startsWith(QLatin1String("[["))) {
        addForm(r, {family, "json", {}});
        addJsonForms(r, family, text);
        return;
    }
    // A secret is never kept, whatever it looks like.
    const bool secret = family.contains(QLatin1String("pass"), Qt::CaseInsensitive) ||
                        family.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
    addForm(r, {family, "QString",
                !secret && StatementRecorder::looksLikeDate(text) ? text : QString()});
}

// The reference points into the list, so it must not be used after another entry is appended or
// the lock is released.
Recorded& entry(Recording& r, const QString& sql) {
    const auto it = r.index.constFind(sql);
    if (it != r.index.cend())
        return r.statements[*it];
    // Done before the append, while the size still equals the position the new entry will get.
    r.index.insert(sql, r.statements.size());
    r.statements.append({sql, {}, {}});
    return r.statements.last();
}

} // namespace

// Replaces the set of databases but keeps statements from an earlier run; clear() empties those.
void StatementRecorder::start(const QStringList& databaseNames) {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    r.databases = QSet<QString>(databaseNames.cbegin(), databaseNames.cend());
    r.active = true;
}

void StatementRecorder::stop() {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    r.active = false;
}

bool StatementRecorder::active() {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    return r.active;
}

bool StatementRecorder::records(const QSqlDatabase& db) {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    // Names are compared exactly, case included.
    return r.active && r.databases.contains(db.databaseName());
}

void StatementRecorder::record(const QString& sqlServerText) {
    record(QString(), sqlServerText, {});
}

void StatementRecorder::record(const QString& connection, const QString& sqlServerText,
                               const QVariantMap& values) {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    // Only the active flag is tested here. Whether the database is one to record is answered by
    // records(), which the caller has to ask first.
    if (!r.active)
        return;
    Recorded& e = entry(r, sqlServerText);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        addValue(e, it.key(), it.value());
    // Without a connection name, as from the one-argument record(), the statement is kept but
    // belongs to no connection's list.
    if (connection.isEmpty())
        return;
    QStringList& first = r.firstOnConnection[connection];
    if (first.size() < kFirstStatementsKept)
        first << sqlServerText;
}

QStringList StatementRecorder::statements() {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    QStringList all;
    all.reserve(r.statements.size());
    for (const Recorded& e : std::as_const(r.statements))
        all << e.sql;
    return all;
}

QStringList StatementRecorder::firstStatements(const QString& connection) {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    return r.firstOnConnection.value(connection);
}

// The three go together: an index left behind would point at positions that no longer exist. The
// active flag and the databases stay, so a running recording goes on.
void StatementRecorder::clear() {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    r.statements.clear();
    r.index.clear();
    r.firstOnConnection.clear();
}

// Judges the shape only, not the calendar: "99/99/9999" and "1.2.3" pass too, while a time alone
// such as "08:00" does not. The length limit is checked first and spares long texts the match.
bool StatementRecorder::looksLikeDate(const QString& text) {
    // Day, month and year in some order with separators, a time after it or
    // not: the texts a server may read as a date.
    static const QRegularExpression date(QStringLiteral(
        R"(^\s*\d{1,4}[-/.]\d{1,2}[-/.]\d{1,4}([ T]\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?)?\s*$)"));
    return text.size() <= 40 && date.match(text).hasMatch();
}

bool StatementRecorder::writeTo(const QString& path) {
    QJsonArray all;
    {
        // The lock covers only the copying into JSON, so recording threads do not wait for the
        // disk.
        Recording& r = recording();
        QMutexLocker lock(&r.mutex);
        for (const Recorded& e : std::as_const(r.statements)) {
            QJsonArray values;
            for (const ValueForm& f : e.values) {
                QJsonObject o{{"name", f.name}, {"type", f.type}};
                if (!f.text.isEmpty())
                    o.insert("text", f.text);
                values.append(o);
            }
            all.append(QJsonObject{{"sql", e.sql}, {"values", values}});
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray json = QJsonDocument(all).toJson();
    // A short write also counts as failure. With nothing recorded the file holds an empty array.
    return f.write(json) == json.size();
}

} // namespace zm
