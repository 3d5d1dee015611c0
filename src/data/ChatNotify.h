#pragma once
// The two chat channels the office is told in: a Slack channel through an
// incoming webhook, and a LINE group through the Messaging API's push (or
// LINE Notify, for relays that still speak its protocol). This file knows
// what one request looks like and how its answer is taken; keeping, ordering
// and retrying announcements is the outbox's work (data/ChatOutbox.h).
//
// Webhook addresses and tokens are credentials: no text that leaves these
// functions (error, notice) contains them.

#include "data/Connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace zm {

struct Installation;

// A failed notification: a transport error, a time-out or an error status.
// Its text is safe to show.
class ChatError : public std::runtime_error {
public:
    explicit ChatError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

enum class ChatChannel { Line, Slack };

namespace chat {

// The program's Slack bot in slack_token.
inline constexpr char kSlackBotName[] = "VADuv";
// Seconds without progress, while connecting or while waiting for the
// answer, after which a request is given up (and retried later).
inline constexpr int kTimeoutSeconds = 60;
// The text the office sees when line_token holds no row.
QString missingLineTokenText();

// "line" or "slack": how the outbox file names a channel.
QString channelKey(ChatChannel channel);
// "LINE" or "Slack": how the user is shown a channel.
QString channelName(ChatChannel channel);

// The Slack request body: {"text":"…"} written without blanks, UTF-8.
QByteArray slackBody(const QString& message);
// The LINE Notify request body: "message=" and the message percent-encoded.
QByteArray lineBody(const QString& message);
// The LINE Notify endpoint under an installation's base address.
QString lineEndpoint(const QString& baseUrl);
// The Messaging API push body: {"to":…,"messages":[{"type":"text","text":…}]}.
QByteArray linePushBody(const QString& targetId, const QString& message);
// The push endpoint under an installation's base address.
QString linePushEndpoint(const QString& baseUrl);
// Whether LINE announcements go out as Messaging API pushes (LineProtocol
// "messaging", the default) rather than through LINE Notify ("notify").
bool usesLinePush(const Installation& installation);

// Replaces every secret (and its percent-encoded form) and every web
// address in text, so a transport error can be shown.
QString scrub(const QString& text, const QStringList& secrets);

// What the report database holds for one channel: the LINE token (first row
// of line_token) or the webhook address of the program's Slack bot.
struct Credentials {
    bool found = false; // a row was there
    QString secret;
};
// Short reads on the report connection, outside any transaction; throw DbError.
Credentials readLineCredentials(Connection& report);
Credentials readSlackCredentials(Connection& report);

// How the answer to one request is taken.
struct Verdict {
    enum Kind {
        Delivered,     // done: the announcement leaves the outbox
        Retry,         // a time-out, a transport error or a server error: try again later
        WaitThenRetry, // 429: the service asked to wait; not an error
        Failed,        // an answer that a retry cannot change (a 4xx): kept until resent or dropped
        Unconfirmed    // sent, but no answer came, to a service without a retry key: it may
                       // have arrived, so it is kept for the user to resend or drop, never
                       // sent again by itself
    };
    Kind kind = Delivered;
    int waitSeconds = 0; // WaitThenRetry: how long; -1 when the service did not say
    QString error;       // Retry and Failed: a text without credentials
};

// What came back from the wire.
struct Answer {
    bool answered = false; // the server sent a status line
    int status = 0;
    QString reason;
    QByteArray retryAfter; // the Retry-After header, as sent
    bool timedOut = false;
    QString transportError;   // unscrubbed
    bool requestSent = false; // the request (or part of it) had left when the answer failed
};

// Whether the channel's requests carry a retry key the service recognises
// again: only LINE's Messaging API push does (X-Line-Retry-Key). A Slack
// webhook or LINE Notify that got a request twice posts it twice.
bool hasRetryKey(ChatChannel channel, bool linePush);

// The rules, both channels: 2xx is delivered (and, for a push, 409: a
// request with this retry key was already accepted); 429 is waited out; 5xx
// is retried; any other status is final. Without an answer: retried when
// the request never left or the service knows the retry key; otherwise
// unconfirmed.
Verdict judge(ChatChannel channel, bool linePush, const Answer& answer, int timeoutMs,
              const QStringList& secrets);

// Seconds the Retry-After value asks for (delta seconds or an HTTP date),
// -1 when it says nothing usable.
int retryAfterSeconds(const QByteArray& value, const QDateTime& now);

// One announcement on the wire.
struct Delivery {
    ChatChannel channel = ChatChannel::Line;
    QString text;
    QString retryKey; // a UUID kept with the announcement; the same on every retry
};

// Posts delivery with secret (token or webhook address) through client and
// calls done once with the verdict, from the event loop of the calling
// thread; it never waits itself. No progress for timeoutMs ends the request.
// Returns the reply in flight (null when the request could not be made; done
// is then called from the event loop all the same); disconnect it before
// ending what done refers to. requestLeft(reply) tells whether any of the
// request went out on it, carriesRetryKey(reply) whether it was sent with a
// retry key its service recognises (hasRetryKey, as the request was made).
QNetworkReply* post(QNetworkAccessManager& client, const Delivery& delivery, const QString& secret,
                    int timeoutMs, std::function<void(const Verdict&)> done);
bool requestLeft(const QNetworkReply* reply);
bool carriesRetryKey(const QNetworkReply* reply);

} // namespace chat

} // namespace zm
