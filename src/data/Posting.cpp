#include "data/Posting.h"

#include "data/ConnectFailure.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "data/StatementRecorder.h"
#include "ui/WaitNotice.h"

#include <QObject>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <exception>
#include <vector>

namespace zm {

namespace {

// Postings open in this thread, and the work waiting for their end.
struct Openness {
    int open = 0;
    QList<QPair<QPointer<QObject>, std::function<void()>>> deferred;
};
thread_local Openness openness;

Posting::Observer& observer() {
    static Posting::Observer o;
    return o;
}

// Every setting clone() copies: a kept connection made before any of them
// changed is not the one the shared connection would open now.
bool sameSettings(const Connection& a, const Connection& b) {
    return a.provider() == b.provider() && a.server() == b.server() && a.port() == b.port() &&
           a.databaseName() == b.databaseName() && a.userName() == b.userName() &&
           a.password() == b.password() && a.sqlServerSecurity() == b.sqlServerSecurity() &&
           a.quotedIdentifierOff() == b.quotedIdentifierOff();
}

// The connections of this thread's postings between saves, each by the
// shared connection it was made like. Over a slow link a connection's
// handshake costs several round trips, paid once instead of on every save.
struct KeptConnection {
    const Connection* like;
    std::unique_ptr<Connection> connection;
};
thread_local std::vector<KeptConnection> kept;

void openOwn(Connection& c);

// A connection of the posting's own, open: the one kept from an earlier save
// on the same settings, else a new one. One that cannot open says in Thai
// which database, server and port it could not reach.
std::unique_ptr<Connection> ownConnection(Connection& like, bool* reused) {
    *reused = false;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->like != &like)
            continue;
        std::unique_ptr<Connection> c = std::move(it->connection);
        kept.erase(it);
        if (c && c->isOpen() && sameSettings(*c, like)) {
            *reused = true;
            return c;
        }
        break;
    }
    std::unique_ptr<Connection> c = like.clone();
    c->setKeepsPreparedStatements(true);
    openOwn(*c);
    return c;
}

void keepConnection(const Connection& like, std::unique_ptr<Connection> c) {
    if (!c || !c->isOpen())
        return;
    kept.push_back({&like, std::move(c)});
}

// Numbers and counters read inside the posting see what other workstations
// committed up to that moment (MySQL's default would show the transaction's
// first snapshot). On a connection of the posting's own it concerns
// postings only.
const QString kReadCommitted = QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");

// Opens a connection of the posting's own. On MySQL the isolation is set for
// the session, once: a save then starts with BEGIN alone.
void openOwn(Connection& c) {
    openExplaining(c);
    if (c.provider() != Provider::SQLServer)
        runSql(c.database(), Dialect(c.provider(), c.databaseName()), [](const Dialect& d) {
            return d.isSqlServer() ? QString()
                                   : QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL "
                                                    "READ COMMITTED");
        });
}

// Starts the posting's transaction on c. Its first word to the server also
// tells whether a connection kept from an earlier save still lives (the
// server may have dropped it meanwhile): a lost one is opened again, through
// Connection::open() and its session set-up, before anything else runs. On
// SQL Server that word is the isolation statement, sent on every save: ODBC
// starts a transaction without asking the server anything. On MySQL it is
// the BEGIN itself. handle is the posting's copy of c's handle, renewed with it.
void startTransaction(Connection& c, bool reused, QSqlDatabase& handle) {
    const auto start = [&] {
        handle = c.database();
        if (c.provider() == Provider::SQLServer)
            runSql(handle, kReadCommitted);
        else if (StatementRecorder::records(handle))
            // What SQL Server gets on every save, recorded on its stand-in.
            StatementRecorder::record(handle.connectionName(), kReadCommitted, {});
        if (!handle.transaction())
            throw statementError(handle, handle.lastError());
    };
    try {
        start();
    } catch (const DbError& e) {
        if (!reused || !e.connectionLost())
            throw;
        handle = QSqlDatabase(); // the old handle goes
        c.close();
        openOwn(c);
        start();
    }
}

bool alive(QSqlDatabase db) {
    if (!db.isValid() || !db.isOpen())
        return false;
    QSqlQuery q = forwardQuery(db);
    return q.exec("select 1") || !isConnectionLost(q.lastError());
}

} // namespace

QString commitGapText(const QString& message, const QString& stored, const QString& toDo) {
    return QStringLiteral("บันทึกเข้า ERP ไม่สำเร็จ: ") + message + '\n' + stored + ' ' + toDo;
}

Posting::Posting(Connection& working, Connection& erp) : workingLike_(&working), erpLike_(&erp) {
    if (openness.open > 0)
        throw PostingError(busyText(), false);
    ownWorking_ = ownConnection(working, &workingReused_);
    ownErp_ = ownConnection(erp, &erpReused_);
    working_ = ownWorking_->database();
    erp_ = ownErp_->database();
    begin();
}

Posting::Posting(Connection& working) : workingLike_(&working) {
    if (openness.open > 0)
        throw PostingError(busyText(), false);
    ownWorking_ = ownConnection(working, &workingReused_);
    working_ = ownWorking_->database();
    begin();
}

void Posting::begin() {
    notify("open");
    startTransaction(*ownWorking_, workingReused_, working_);
    if (ownErp_) {
        try {
            startTransaction(*ownErp_, erpReused_, erp_);
        } catch (...) {
            working_.rollback();
            throw;
        }
    }
    active_ = true;
    counted_ = true;
    ++openness.open;
    notify("begin");
}

Posting::~Posting() {
    rollback();
    close();
}

void Posting::close() {
    releaseNamedLocks();
    working_ = QSqlDatabase();
    erp_ = QSqlDatabase();
    // Only the connections of a posting that committed cleanly are kept for
    // the next save: after a failure nothing tells what state a session is
    // left in, and a new one costs a handshake only.
    if (committed_ && locksReleased_) {
        keepConnection(*workingLike_, std::move(ownWorking_));
        if (erpLike_)
            keepConnection(*erpLike_, std::move(ownErp_));
    }
    ownErp_.reset();
    ownWorking_.reset();
    if (!counted_)
        return;
    counted_ = false;
    if (--openness.open > 0)
        return;
    // The work that waited for this posting runs from the event loop, after
    // the caller has shown its outcome.
    const auto deferred = std::exchange(openness.deferred, {});
    for (const auto& [context, work] : deferred)
        if (context)
            QTimer::singleShot(0, context.data(), work);
}

void Posting::notify(const char* where) {
    if (observer())
        observer()(where, *this);
}

void Posting::rollback() {
    if (active_) {
        active_ = false;
        if (erp_.isValid())
            erp_.rollback();
        working_.rollback();
    }
    releaseNamedLocks();
}

void Posting::releaseNamedLocks() {
    for (const auto& [side, name] : std::exchange(namedLocks_, {})) {
        QSqlDatabase db = side == Side::Erp ? erp_ : working_;
        try {
            // SQL Server's locks belong to the transaction: nothing to send there.
            runSql(db, Dialect(Provider::MySQL, QString()),
                   [](const Dialect& d) {
                       return d.isSqlServer() ? QString()
                                              : QStringLiteral("select release_lock(:name)");
                   },
                   {{":name", name}});
        } catch (...) {
            // The server drops the lock with the session, which is therefore
            // not kept for the next save.
            locksReleased_ = false;
        }
    }
}

QString Posting::lostConnectionText() {
    if (!alive(working_))
        return connectionLostText(working_.connectionName());
    if (erp_.isValid() && !alive(erp_))
        return connectionLostText(erp_.connectionName());
    return {};
}

void Posting::step(const QString& errorPrefix, const std::function<void()>& body) {
    step([&](const QString& text) { return errorPrefix + text; }, body);
}

void Posting::step(const std::function<QString(const QString&)>& errorText,
                   const std::function<void()>& body) {
    notify("step");
    try {
        body();
    } catch (const PostingError&) {
        rollback();
        throw;
    } catch (const std::exception& e) {
        QString text = zm::errorText(e);
        const auto* db = dynamic_cast<const DbError*>(&e);
        if (!db || !db->connectionLost()) {
            const QString lost = lostConnectionText();
            if (!lost.isEmpty())
                text = lost;
        }
        rollback();
        throw PostingError(errorText(text), false);
    }
}

namespace {

// Whether the session's transaction is still open and can go on (SQL
// Server: committable). Unknown counts as not open.
bool transactionOpen(QSqlDatabase db, const Dialect& dialect) {
    try {
        QSqlQuery q = runSql(db, dialect, [](const Dialect& d) {
            return d.isSqlServer() ? QStringLiteral("select xact_state()")
                                   : QStringLiteral("select @@in_transaction");
        });
        const bool open = q.next() && q.value(0).toInt() == 1;
        while (q.next()) {
        }
        return open;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool Posting::attempt(Side side, const std::function<void()>& body, Sends sends) {
    QSqlDatabase db = side == Side::Erp ? erp_ : working_;
    const Connection& c = side == Side::Erp ? *ownErp_ : *ownWorking_;
    const Dialect dialect(c.provider(), c.databaseName());
    const bool savepoint = sends == Sends::Several;
    if (savepoint)
        runSql(db, dialect, [](const Dialect& d) {
            return d.isSqlServer() ? QStringLiteral("SAVE TRANSACTION zm_step")
                                   : QStringLiteral("SAVEPOINT zm_step");
        });
    notify("attempt");
    const StatementCount count(db);
    try {
        body();
        return true;
    } catch (const PostingError&) {
        throw;
    } catch (const std::exception&) {
        // A body said to send one statement that sent more may have left
        // work behind that nothing can undo.
        if (sends == Sends::OneStatement && count.started() > 1)
            throw;
        if (!transactionOpen(db, dialect))
            throw;
        if (!savepoint)
            return false;
        const std::exception_ptr failure = std::current_exception();
        try {
            runSql(db, dialect, [](const Dialect& d) {
                return d.isSqlServer() ? QStringLiteral("ROLLBACK TRANSACTION zm_step")
                                       : QStringLiteral("ROLLBACK TO SAVEPOINT zm_step");
            });
        } catch (const std::exception&) {
            std::rethrow_exception(failure);
        }
        return false;
    }
}

void Posting::commit(const QString& errorPrefix) {
    if (!active_)
        return;
    notify("commit");
    if (!working_.commit()) {
        const QString text = statementError(working_, working_.lastError()).text();
        rollback();
        throw PostingError(errorPrefix + text, false);
    }
    active_ = false;
    if (erp_.isValid() && !erp_.commit()) {
        const QString text = statementError(erp_, erp_.lastError()).text();
        erp_.rollback();
        releaseNamedLocks();
        throw PostingError(errorPrefix + text, true);
    }
    releaseNamedLocks();
    committed_ = true;
}

void Posting::lockName(Side side, const QString& name, const QString& busyText,
                       const QString& waitText) {
    QSqlDatabase db = side == Side::Erp ? erp_ : working_;
    Connection& c = side == Side::Erp ? *ownErp_ : *ownWorking_;
    const QString busy = !busyText.isEmpty()
                             ? busyText
                             : QStringLiteral("มีเครื่องอื่นกำลังบันทึกเอกสารชุดเดียวกันอยู่ กรุณาลองใหม่อีกครั้ง");
    const Dialect dialect(c.provider(), c.databaseName());
    const bool sqlServer = dialect.isSqlServer();
    // One attempt: asks for the lock, waiting up to waitSeconds, and tells
    // whether it was granted.
    const auto tryLock = [&](int waitSeconds) {
        QSqlQuery taken =
            runSql(db, dialect, [](const Dialect& d) { return namedLockStatement(d.provider()); },
                   {{":name", name},
                    {":mode", QStringLiteral("Exclusive")},
                    {":owner", QStringLiteral("Transaction")},
                    {":wait", sqlServer ? waitSeconds * 1000 : waitSeconds}});
        if (sqlServer) {
            // The procedure's answer is its return code, which a statement run
            // through ODBC does not hand back: the lock's mode tells instead.
            QSqlQuery held = runSql(
                db, dialect, [](const Dialect& d) { return namedLockHeldStatement(d.provider()); },
                {{":name", name}});
            return held.next() && held.value(0).toString() == "Exclusive";
        }
        // GET_LOCK answers 1 when granted, 0 after the wait, NULL on error.
        const bool granted = taken.next() && taken.value(0).toInt() == 1;
        // On a stand-in of a SQL Server database the question SQL Server
        // would be asked is recorded all the same, so that it is checked.
        if (StatementRecorder::records(db))
            StatementRecorder::record(namedLockHeldStatement(Provider::SQLServer));
        return granted;
    };
    // Mostly nobody holds it. When another workstation does, the user is
    // told what the screen waits for before the long wait starts: the window
    // cannot answer meanwhile.
    bool granted = tryLock(0);
    if (!granted) {
        WaitNotice notice(!waitText.isEmpty() ? waitText : lockWaitText());
        notify("lockWait");
        granted = tryLock(lockWaitSeconds());
    }
    if (!granted)
        throw DbError(busy);
    // SQL Server's lock belongs to the transaction and ends with it.
    if (sqlServer)
        return;
    namedLocks_.append({side, name});
}

namespace {
int lockWait = Posting::kLockWaitSeconds;
} // namespace

int Posting::lockWaitSeconds() {
    return lockWait;
}

void Posting::setLockWaitSecondsForTests(int seconds) {
    lockWait = seconds;
}

QString Posting::lockWaitText(const QString& what) {
    return QStringLiteral("กำลังรอ%1: เครื่องอื่นกำลังบันทึก (รอได้ไม่เกิน %2 วินาที)")
        .arg(what.isEmpty() ? QStringLiteral("เอกสารชุดเดียวกัน") : what)
        .arg(lockWaitSeconds());
}

QString Posting::namedLockStatement(Provider provider) {
    if (provider == Provider::SQLServer)
        return QStringLiteral("exec sp_getapplock @Resource = :name, @LockMode = :mode, "
                              "@LockOwner = :owner, @LockTimeout = :wait");
    return QStringLiteral("select get_lock(:name, :wait)");
}

QString Posting::namedLockHeldStatement(Provider provider) {
    if (provider == Provider::SQLServer)
        return QStringLiteral("select applock_mode('public', :name, 'Transaction') as mode");
    return QStringLiteral("select is_used_lock(:name) = connection_id() as mode");
}

QString Posting::takeErpNumber(const QString& function) {
    // One lock per number kind and ERP database: MySQL's named locks are
    // server-wide.
    lockName(Side::Erp, QStringLiteral("ZM %1 %2").arg(function, ownErp_->databaseName()),
             QString(), lockWaitText(QStringLiteral("เลขที่เอกสาร")));
    const QString number = dataModule->erpDocumentNumber(erp_, function);
    if (number.isEmpty())
        throw DbError(function + QStringLiteral(": no number"));
    return number;
}

bool Posting::isOpen() {
    return openness.open > 0;
}

bool Posting::deferWhileOpen(QObject* context, std::function<void()> work) {
    if (openness.open == 0)
        return false;
    openness.deferred.append({QPointer<QObject>(context), std::move(work)});
    return true;
}

QString Posting::busyText() {
    return QStringLiteral("กำลังบันทึกเอกสารอื่นอยู่ กรุณารอให้บันทึกเสร็จแล้วลองใหม่อีกครั้ง");
}

void Posting::closeKeptConnections() {
    kept.clear();
}

int Posting::keptConnectionCount() {
    return int(kept.size());
}

void Posting::setObserver(Observer o) {
    observer() = std::move(o);
}

} // namespace zm
