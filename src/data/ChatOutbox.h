#pragma once
// The chat outbox: every announcement is written to a small file in the
// user's config folder before anything is sent, and leaves it only once its
// channel has taken it. Sending runs in the background on the event loop of
// the user-interface thread (asynchronous requests, no waiting), one request
// at a time, oldest first, each channel in the order the announcements were
// made. A failed attempt is retried with a growing delay; an answer that a
// retry cannot change (a 4xx) keeps the announcement until the user resends
// or drops it, the next announcement is made or the program starts again.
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
    QString claimedBy;       // the program sending it now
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

signals:
    // An announcement was written to the outbox.
    void queued(const QString& id, ChatChannel channel, const QString& text);
    // The number of waiting announcements changed (or may have).
    void changed(int waitingCount);
    // An attempt failed; text names no credential.
    void failed(const QString& text);
    void delivered(const QString& id);

private:
    using Entries = QList<ChatOutboxEntry>;
    // Runs change on the stored entries under the lock and writes them back
    // when it returns true. False when the file could not be locked, read or
    // written (an announcement then waits in memory).
    bool update(const std::function<bool(Entries&)>& change) const;
    bool readEntries(Entries& out) const;
    Entries readOrEmpty() const;
    void makeAllDue();
    void pump();
    void schedulePump(int ms);
    std::optional<ChatOutboxEntry> claimNext(Entries& entries, QDateTime* wakeAt) const;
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
};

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
