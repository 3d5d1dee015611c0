#pragma once
// The chat outbox: every announcement is written to a small file in the
// user's config folder before anything is sent, and leaves it only once its
// channel has taken it. Sending runs in the background on the event loop of
// the user-interface thread (asynchronous requests, no waiting), one request
// at a time, oldest first, each channel in the order the announcements were
// made. A failed attempt is retried with a growing delay; an answer that a
// retry cannot change (a 4xx) keeps the announcement until the user resends
// or drops it, the next announcement is made or the program starts again.
// A request that left without its answer coming back, to a service that
// would post it twice, waits for the user alone (ChatOutboxEntry::unconfirmed).
//
// A damaged file is put aside as it is, and every announcement still
// readable in it is kept in a fresh file and sent; damaged() tells it.
//
// Two programs on one machine share the file: each change of it happens
// under a lock file, and an announcement being sent is marked as claimed by
// the program sending it, so the other one leaves it alone.
//
// Tokens and webhook addresses are never written to the file: the caller
// reads them from the report database when it queues (after its commit) and
// hands them over; they stay in memory.

#include "data/ChatNotify.h"

#include <QDateTime>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace zm {

// One announcement waiting in the outbox.
struct ChatOutboxEntry {
    QString id; // a UUID; also the LINE push's retry key
    ChatChannel channel = ChatChannel::Line;
    QString text;
    QDateTime queuedAt;      // UTC
    QDateTime nextAttemptAt; // UTC; not before this
    int attempts = 0;        // requests made so far
    int failures = 0;        // failed attempts in a row (the retry delay grows with them)
    QDateTime waitUntil;     // UTC; the service asked not to be called before (429)
    QString lastError;       // without credentials
    bool held = false;       // failed for good: waits for the user, a new announcement or a restart
    // Sent to a service without a retry key (Slack, LINE Notify) and no
    // answer came: it may have arrived. Held for the user alone, who resends
    // or drops it; nothing sends it again by itself.
    bool unconfirmed = false;
    QString claimedBy; // the program sending it now
    QDateTime claimedAt;
};

class ChatOutbox : public QObject {
    Q_OBJECT
public:
    // storePath: the outbox file (its folder is made when missing).
    explicit ChatOutbox(QString storePath, QObject* parent = nullptr);
    ~ChatOutbox() override;

    // The user's outbox: ZM_CHAT_OUTBOX when set, else chat-outbox.json in
    // the user's config folder ($XDG_CONFIG_HOME/ZM).
    static QString defaultStorePath();

    const QString& storePath() const { return storePath_; }

    // A request without progress for this long is given up (default 60 s).
    void setRequestTimeout(int ms) { timeoutMs_ = ms; }
    int requestTimeout() const { return timeoutMs_; }
    // The delay after the first failure, doubling after each further one up
    // to maxMs (defaults 10 s and 10 min); also the delay after a 429 that
    // does not say how long to wait.
    void setRetryDelays(int firstMs, int maxMs);

    // The credentials of a channel, as just read from the report database.
    void setCredentials(ChatChannel channel, const chat::Credentials& credentials);
    bool knowsCredentials(ChatChannel channel) const;

    // Writes the announcement to the outbox, makes every waiting one due
    // and starts sending. Returns the new entry's id.
    QString enqueue(ChatChannel channel, const QString& text);
    // At start-up: everything waiting is due now.
    void start();

    // What waits, oldest first.
    QList<ChatOutboxEntry> waiting() const;
    int waitingCount() const;
    // Sends this one now (also one that failed for good). False when it is
    // not waiting or another program is sending it.
    bool resendNow(const QString& id);
    // Takes it out of the outbox unsent. False when it is not waiting.
    bool drop(const QString& id);

    // Nothing in flight, due or scheduled (a retry, or a look at what another
    // program is sending): sending has come to rest until something new
    // happens (an announcement, a resend, a start).
    bool isIdle() const;

    // Tells a failure that happened outside a request (reading credentials).
    void tell(const QString& text);

    // What the last damaged outbox file was told with; empty when none was
    // found since the outbox was made.
    const QString& damageNotice() const { return damageNotice_; }

signals:
    // An announcement was written to the outbox.
    void queued(const QString& id, ChatChannel channel, const QString& text);
    // The number of waiting announcements changed (or may have).
    void changed(int waitingCount);
    // An attempt failed; text names no credential.
    void failed(const QString& text);
    void delivered(const QString& id);
    // The outbox file was found damaged: it was put aside and what could be
    // read of it kept. text says how many announcements and where the file is.
    void damaged(const QString& text);

private:
    using Entries = QList<ChatOutboxEntry>;
    // Runs change on the stored entries under the lock and writes them back
    // when it returns true (or when the file was damaged: what was read of it
    // is written). False when the file could not be locked, read or written
    // (an announcement then waits in memory).
    bool update(const std::function<bool(Entries&)>& change);
    // The entries of the file; *damaged tells when it was not whole (out
    // then holds those still readable).
    bool readEntries(Entries& out, bool* damaged = nullptr) const;
    Entries readOrEmpty() const;
    void makeAllDue();
    void pump();
    void schedulePump(int ms);
    // The next entry to send, claimed. Entries another program claimed and
    // left (it ended while sending) to a service without a retry key are
    // marked unconfirmed instead, and *marked set.
    std::optional<ChatOutboxEntry> claimNext(Entries& entries, QDateTime* wakeAt,
                                             bool* marked = nullptr) const;
    void finish(const QString& id, const chat::Verdict& verdict);
    void releaseClaim();
    int retryDelayMs(int failures) const;
    qint64 staleClaimMs() const;

    QString storePath_;
    QString instanceId_;
    QNetworkAccessManager client_;
    QTimer wake_;
    int timeoutMs_ = chat::kTimeoutSeconds * 1000;
    int firstRetryMs_ = 10 * 1000;
    int maxRetryMs_ = 10 * 60 * 1000;
    std::optional<chat::Credentials> line_;
    std::optional<chat::Credentials> slack_;
    // Announcements the file could not take yet (locked or unwritable).
    Entries unsaved_;
    QString inFlightId_;
    QPointer<QNetworkReply> inFlight_;
    bool sending_ = false;
    QString damageNotice_;
};

// How an unconfirmed announcement is told: it may have arrived and waits for
// the user to send it again or drop it.
QString unconfirmedText();

// The program's outbox, made at start-up (or by a test); may be null.
extern ChatOutbox* chatOutbox;

// Queues message on channel in the program's outbox after a commit: reads
// the channel's credentials (one short read on report, outside any
// transaction), writes the announcement to the outbox and returns at once;
// sending goes on in the background. Without a Slack bot row nothing is
// queued and nothing said. Without a LINE token row the announcement waits
// and "ไม่พบ Line Token" is shown. A failed read is told as a failure; the
// announcement waits.
void queueAnnouncement(Connection& report, ChatChannel channel, const QString& message);

// Reads the credentials of the channels that have announcements waiting
// (short reads on report, outside any transaction); a failure is told.
void refreshChatCredentials(ChatOutbox& box, Connection& report);

// At start-up: reads the credentials of the channels that have
// announcements waiting and starts sending them.
void startChatOutbox(Connection& report);

} // namespace zm
