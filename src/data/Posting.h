#pragma once
// A save, all or nothing. It holds one transaction on the working database
// (working tables and docket marks) and, for a save that posts into the ERP,
// one on the ERP. Each step runs inside both; when a step fails, both are
// rolled back and the failure carries the step's own error text, so the
// screen can show it and stay open for another try.
//
// A posting owns its connections: it runs every step on connections of its
// own with the data module's settings (a handle of their own), which nothing
// else uses. A posting that committed leaves them open for the next one of
// its thread on the same shared connection and settings, so that a later
// save does not pay the handshakes again; that one finds out with its first
// statement whether the server still holds them and opens them again when
// not. A posting that failed closes them. No statement of another window, timer, picker or
// chat request can therefore run inside its transactions. While a posting is
// open the program does not run the event loop (no box, no processEvents, no
// local event loop; progress is painted with repaint()), and a second posting
// started in the same thread meanwhile is refused (deferWhileOpen() lets a
// command wait for the end instead): with connections of their own, two
// postings of one thread waiting on each other's row locks would otherwise
// hang until the lock-wait time-out.
//
// commit() commits the working database first and the ERP second: a failure
// between the two can then only leave dockets marked but not posted (an
// administrator can release them), never a docket posted twice. That case is
// reported by PostingError::workingCommitted.
//
// Document numbers are taken inside the transactions (takeErpNumber()): under
// a named lock held to the end of the posting, read with READ COMMITTED, so
// two workstations saving at the same moment get different numbers.

#include "data/Connection.h"
#include "data/DbError.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace zm {

class PostingError : public std::runtime_error {
public:
    PostingError(QString message, bool workingCommitted)
        : std::runtime_error(message.toStdString()), message_(std::move(message)),
          workingCommitted_(workingCommitted) {}
    // The text to show: the step's prefix followed by the failure's own text.
    const QString& message() const { return message_; }
    // True when the working database committed and the ERP did not.
    bool workingCommitted() const { return workingCommitted_; }

private:
    QString message_;
    bool workingCommitted_;
};

// The text of the commit gap (PostingError::workingCommitted): the ERP did
// not commit what the working database holds now. message is the failure's
// text, stored says what the working database keeps, toDo what the user does.
QString commitGapText(const QString& message, const QString& stored,
                      const QString& toDo = QStringLiteral("กรุณาแจ้งผู้ดูแลระบบ"));

class Posting {
public:
    // Takes connections of its own like working and erp (kept from an
    // earlier posting, or new) and starts a transaction on each (throws DbError when it cannot,
    // PostingError when another posting is open in this thread).
    Posting(Connection& working, Connection& erp);
    // A save on one database only.
    explicit Posting(Connection& working);
    // Rolls back whatever was not committed; keeps the connections after a
    // commit, else closes them.
    ~Posting();
    Posting(const Posting&) = delete;
    Posting& operator=(const Posting&) = delete;

    // Runs one step. When body throws, both transactions are rolled back and
    // PostingError(prefix + the failure's text) is thrown; a connection found
    // lost is named in Thai instead of the driver's text.
    void step(const QString& errorPrefix, const std::function<void()>& body);
    // Like step(), with a text made from the failure's text (for texts whose
    // prefix stands after the message).
    void step(const std::function<QString(const QString&)>& errorText,
              const std::function<void()>& body);

    enum class Side { Working, Erp };
    // What the body of an attempt sends on its side: statements that change
    // something, several of them (a savepoint is taken first); one such
    // statement as the body's last work (a statement that fails leaves
    // nothing of itself behind, on SQL Server and on MySQL, so no savepoint
    // is needed); or only reads.
    enum class Sends { Several, OneStatement, OnlyReads };
    // Runs body, a part of a step, on one side so that a failure leaves the
    // posting as it was before: when body throws and that side's
    // transaction is still open, the work of body is undone (rolled back to
    // the savepoint, or nothing to undo) and false is returned: the rest of
    // the posting is untouched, so the caller may send the same work again in
    // smaller pieces (to tell which piece fails). When the transaction is
    // gone (a deadlock or a lost connection ends it on the server), or a
    // body said to send one statement sent more, body's failure is thrown
    // again: nothing may be sent then, it would run outside the transaction
    // or on top of what went through. Tells the observer "attempt" before
    // body runs.
    bool attempt(Side side, const std::function<void()>& body, Sends sends = Sends::Several);

    // Commits the working database, then the ERP.
    void commit(const QString& errorPrefix = QString());
    void rollback();

    QSqlDatabase workingDatabase() const { return working_; }
    // Invalid for a posting on one database.
    QSqlDatabase erpDatabase() const { return erp_; }
    Connection& workingConnection() const { return *ownWorking_; }

    // Takes an exclusive named lock on one side, held until the posting ends
    // (sp_getapplock owned by the transaction on SQL Server; GET_LOCK on
    // MySQL, released right after the commit or the rollback). Throws DbError
    // (busyText, or a text of its own) when another workstation holds it
    // longer than the wait. While another workstation holds it, waitText
    // (lockWaitText() when empty) stands over the active window.
    void lockName(Side side, const QString& name, const QString& busyText = QString(),
                  const QString& waitText = QString());
    // What a save waiting on another workstation's lock shows: what it
    // waits for (what; empty for a document of the same set) and how long
    // at most.
    static QString lockWaitText(const QString& what = QString());
    // The next number of an ERP document kind from the ERP's number function
    // ("Get_GRDocno", ...), read under that kind's named lock. Throws DbError.
    QString takeErpNumber(const QString& function);

    // Seconds a named lock is waited for.
    static constexpr int kLockWaitSeconds = 30;
    // The wait in force: kLockWaitSeconds unless a test shortened it (to see
    // a wait run out without waiting half a minute).
    static int lockWaitSeconds();
    static void setLockWaitSecondsForTests(int seconds);
    // The statement that takes a named lock, binding :name and :wait (in
    // milliseconds on SQL Server, seconds on MySQL), and on SQL Server :mode
    // and :owner ("Exclusive", "Transaction"); and, on SQL Server, the one
    // that tells whether this session holds it ("Exclusive"). On MySQL the
    // lock's own answer tells (1).
    static QString namedLockStatement(Provider provider);
    static QString namedLockHeldStatement(Provider provider);

    // --- one posting at a time ----------------------------------------------
    // True while a posting is open in this thread.
    static bool isOpen();
    // When a posting is open: queues work to run (on context's thread, if
    // context still lives) after the last open posting ended, and returns
    // true. Otherwise returns false and the caller goes on at once.
    static bool deferWhileOpen(QObject* context, std::function<void()> work);
    // The text of a posting refused because another one is open.
    static QString busyText();

    // Closes the connections kept for later postings of this thread (when
    // the program's connections go, or a test wants a fresh start).
    static void closeKeptConnections();
    // How many connections this thread keeps for later postings.
    static int keptConnectionCount();

    // For tests: called with "open" when the connections are there and
    // before the transactions start (on a kept connection the server's
    // session counters then hold what earlier postings did), and inside the
    // open transactions, with "begin" once they are open, "step" before each step, "attempt" inside
    // attempt() before its body runs, "lockWait" when
    // a named lock is waited for (its notice shown) and "commit" before the commit.
    using Observer = std::function<void(const char* where, Posting& posting)>;
    static void setObserver(Observer observer);

private:
    void begin();
    void notify(const char* where);
    // The Thai text of a lost connection of this posting, empty when both live.
    QString lostConnectionText();
    void releaseNamedLocks();
    void close();

    // The shared connections the posting's own were made like.
    Connection* workingLike_ = nullptr;
    Connection* erpLike_ = nullptr;
    std::unique_ptr<Connection> ownWorking_;
    std::unique_ptr<Connection> ownErp_;
    bool workingReused_ = false;
    bool erpReused_ = false;
    bool committed_ = false;
    bool locksReleased_ = true;
    QSqlDatabase working_;
    QSqlDatabase erp_;
    bool active_ = false;
    bool counted_ = false;
    // MySQL named locks to release: side and name.
    QList<QPair<Side, QString>> namedLocks_;
};

} // namespace zm
