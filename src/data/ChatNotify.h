#pragma once
// The two chat channels the office is told in: a Slack channel through an
// incoming webhook and a LINE group through LINE Notify (or a relay that
// speaks its protocol). Each call reads its credentials afresh from the
// report database, posts one request and waits for it on the calling (user
// interface) thread; the answer's body is thrown away.
//
// Webhook addresses and tokens are credentials: no text that leaves these
// functions (error, message box) contains them.

#include "data/Connection.h"

#include <QString>

#include <stdexcept>

namespace zm {

// A failed notification: a transport error, a time-out or an error status
// from LINE. Its text is safe to show.
class ChatError : public std::runtime_error {
public:
    explicit ChatError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

namespace chat {

// The program's Slack bot in slack_token.
inline constexpr char kSlackBotName[] = "VADuv";
// Seconds to wait for the connection and again for the answer.
inline constexpr int kTimeoutSeconds = 60;

// The Slack request body: {"text":"…"} written without blanks, UTF-8.
QByteArray slackBody(const QString& message);
// The LINE request body: "message=" and the message percent-encoded (UTF-8).
QByteArray lineBody(const QString& message);
// The LINE endpoint under an installation's base address.
QString lineEndpoint(const QString& baseUrl);

// Replaces every secret (and its percent-encoded form) and every web
// address in text, so a transport error can be shown.
QString scrub(const QString& text, const QStringList& secrets);

} // namespace chat

// Posts message to the webhook of the "VADuv" row of slack_token; without
// such a row nothing is sent and nothing is said. The HTTP status of the
// answer is not examined. Throws DbError (token table) or ChatError.
void sendSlackNotification(Connection& report, const QString& message);

// Posts message to LINE Notify ("/api/notify" under the installation's
// LineNotifyBaseUrl) with the first token of line_token. Without a token row
// it shows "ไม่พบ Line Token" and returns. Throws DbError (token table) or
// ChatError, also for an HTTP error status.
void sendLineNotification(Connection& report, const QString& message);

} // namespace zm
