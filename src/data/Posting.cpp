#include "data/Posting.h"

#include <QSqlError>

namespace zm {

Posting::Posting(Connection& working, Connection& erp)
    : working_(working.database()), erp_(erp.database()) {
    if (!working_.transaction()) throw DbError(errorText(working_.lastError()));
    if (!erp_.transaction()) {
        const QString text = errorText(erp_.lastError());
        working_.rollback();
        throw DbError(text);
    }
    active_ = true;
}

Posting::~Posting() { rollback(); }

void Posting::rollback() {
    if (!active_) return;
    active_ = false;
    erp_.rollback();
    working_.rollback();
}

void Posting::step(const QString& errorPrefix, const std::function<void()>& body) {
    step([&](const QString& text) { return errorPrefix + text; }, body);
}

void Posting::step(const std::function<QString(const QString&)>& errorText,
                   const std::function<void()>& body) {
    try {
        body();
    } catch (const PostingError&) {
        rollback();
        throw;
    } catch (const std::exception& e) {
        rollback();
        throw PostingError(errorText(zm::errorText(e)), false);
    }
}

void Posting::commit(const QString& errorPrefix) {
    if (!active_) return;
    if (!working_.commit()) {
        const QString text = errorText(working_.lastError());
        rollback();
        throw PostingError(errorPrefix + text, false);
    }
    active_ = false;
    if (!erp_.commit()) {
        const QString text = errorText(erp_.lastError());
        erp_.rollback();
        throw PostingError(errorPrefix + text, true);
    }
}

} // namespace zm
