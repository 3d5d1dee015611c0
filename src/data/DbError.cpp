#include "data/DbError.h"

namespace zm {

QString errorText(const QSqlError& error) {
    const QString db = error.databaseText().trimmed();
    if (!db.isEmpty()) return db;
    const QString driver = error.driverText().trimmed();
    return driver.isEmpty() ? error.text() : driver;
}

QString errorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->text();
    return QString::fromUtf8(e.what());
}

} // namespace zm
