/*
 * Keeps one process-wide recording behind a mutex. start() names the databases and switches
 * recording on, records() tells whether a connection belongs to one of them, and record() adds a
 * text not seen before. stop() leaves the texts in place, so they can be read or written
 * afterwards; clear() drops them.
 */
#include "data/StatementRecorder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>

namespace zm {
namespace {

struct Recording {
    QMutex mutex;
    bool active = false;
    QSet<QString> databases;
    QStringList statements;
    // Holds the same texts as statements, for a quick duplicate check while the list keeps the
    // order. Change both together.
    QSet<QString> seen;
};

Recording& recording() {
    static Recording r;
    return r;
}

} // namespace

void StatementRecorder::start(const QStringList& databaseNames) {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    // Replaces the database names but keeps the texts of an earlier run; call clear() for a fresh
    // start.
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
    return r.active && r.databases.contains(db.databaseName());
}

void StatementRecorder::record(const QString& sqlServerText) {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    if (!r.active || r.seen.contains(sqlServerText))
        return;
    r.seen.insert(sqlServerText);
    r.statements << sqlServerText;
}

QStringList StatementRecorder::statements() {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    return r.statements;
}

void StatementRecorder::clear() {
    Recording& r = recording();
    QMutexLocker lock(&r.mutex);
    r.statements.clear();
    r.seen.clear();
}

bool StatementRecorder::writeTo(const QString& path) {
    // Takes a copy before the file work. statements() locks the mutex itself, and QMutex is not
    // recursive, so holding the lock here would deadlock.
    const QStringList all = statements();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(all)).toJson();
    return f.write(json) == json.size();
}

} // namespace zm
