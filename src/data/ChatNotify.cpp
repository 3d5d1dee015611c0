/*
 * Turns one announcement into an HTTP request, sends it without blocking and sorts the outcome
 * into a Verdict. post has prepare choose the address, headers and body for the channel, then
 * hands the request to the network client. The callbacks on the reply record how far the request
 * got, and when it finishes they fill an Answer for judge, whose verdict goes to done. What must
 * outlast post is kept in the reply's properties or in copies held by the callbacks. Texts that
 * may quote a credential pass through scrub on their way into a verdict.
 */
#include "data/ChatNotify.h"

#include "data/Settings.h"
#include "data/Sql.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zm::chat {

QString missingLineTokenText() {
    return QStringLiteral("ไม่พบ Line Token");
}

QString channelKey(ChatChannel channel) {
    return channel == ChatChannel::Line ? QStringLiteral("line") : QStringLiteral("slack");
}

QString channelName(ChatChannel channel) {
    return channel == ChatChannel::Line ? QStringLiteral("LINE") : QStringLiteral("Slack");
}

QByteArray slackBody(const QString& message) {
    return QJsonDocument(QJsonObject{{QStringLiteral("text"), message}})
        .toJson(QJsonDocument::Compact);
}

QByteArray lineBody(const QString& message) {
    // The body is a form field, so a raw '&' would end the message early and a '+' would read as a
    // blank; "A&B" goes out as "message=A%26B".
    return "message=" + QUrl::toPercentEncoding(message);
}

namespace {

QString underBase(const QString& baseUrl, const char* path) {
    QString base = baseUrl.trimmed();
    // Each path brings its own leading slash, so "host//" with "/api/notify" becomes
    // "host/api/notify".
    while (base.endsWith('/'))
        base.chop(1);
    return base + QLatin1String(path);
}

} // namespace

QString lineEndpoint(const QString& baseUrl) {
    return underBase(baseUrl, "/api/notify");
}

QByteArray linePushBody(const QString& targetId, const QString& message) {
    const QJsonObject text{{QStringLiteral("type"), QStringLiteral("text")},
                           {QStringLiteral("text"), message}};
    return QJsonDocument(QJsonObject{{QStringLiteral("to"), targetId},
                                     {QStringLiteral("messages"), QJsonArray{text}}})
        .toJson(QJsonDocument::Compact);
}

QString linePushEndpoint(const QString& baseUrl) {
    return underBase(baseUrl, "/v2/bot/message/push");
}

bool usesLinePush(const Installation& installation) {
    // Every value but exactly "notify" selects the push, an empty one and "Notify" included.
    return installation.lineProtocol != QStringLiteral("notify");
}

QString scrub(const QString& text, const QStringList& secrets) {
    const QString hidden = QStringLiteral("[hidden]");
    QString out = text;
    for (const QString& secret : secrets) {
        // An empty search text would match between all characters, and a single one, such as the
        // path "/", would blot out ordinary text.
        if (secret.size() < 2)
            continue;
        // A secret may be quoted as it was given, fully percent-encoded, or as QUrl writes it
        // inside an address, so each form is replaced.
        out.replace(secret, hidden);
        out.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), hidden);
        out.replace(QString::fromLatin1(QUrl(secret, QUrl::TolerantMode).toEncoded()), hidden);
    }
    // Whatever still looks like a web address goes too: transport errors
    // quote the address they failed on, and a webhook's address is its key.
    static const QRegularExpression address(
        QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s"'<>]*)"));
    out.replace(address, hidden);
    return out;
}

Credentials readLineCredentials(Connection& report) {
    QSqlQuery q = runSql(report, "select * from line_token");
    Credentials c;
    if (q.next()) {
        // found speaks only for the row: a row with an empty token still gives true, with an empty
        // secret.
        c.found = true;
        c.secret = q.value("token_text").toString();
    }
    return c;
}

Credentials readSlackCredentials(Connection& report) {
    QSqlQuery q = runSql(report, "select bot_name, bot_url from slack_token where bot_name = :bot",
                         {{":bot", QString::fromLatin1(kSlackBotName)}});
    Credentials c;
    if (q.next()) {
        c.found = true;
        c.secret = q.value("bot_url").toString();
    }
    return c;
}

int retryAfterSeconds(const QByteArray& value, const QDateTime& now) {
    const QByteArray v = value.trimmed();
    if (v.isEmpty())
        return -1;
    bool ok = false;
    // "120" gives 120. A number too large for an int fails here, is no date either, and so ends as
    // -1.
    const int seconds = v.toInt(&ok);
    if (ok)
        return seconds < 0 ? -1 : seconds;
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(v), Qt::RFC2822Date);
    if (!at.isValid())
        return -1;
    // A date 90 seconds ahead gives 90; one already past gives 0, which means retry now, unlike -1
    // for no usable answer.
    return int(qMax<qint64>(0, now.secsTo(at)));
}

namespace {

QString serviceName(ChatChannel channel, bool linePush) {
    if (channel == ChatChannel::Slack)
        return QStringLiteral("Slack");
    return linePush ? QStringLiteral("LINE") : QStringLiteral("LINE Notify");
}

QString statusText(const QString& service, const Answer& a, const QStringList& secrets) {
    QString text = QStringLiteral("%1: HTTP %2").arg(service).arg(a.status);
    // The reason phrase is the server's own text, so it is scrubbed like a transport error.
    if (!a.reason.isEmpty())
        text += ' ' + scrub(a.reason, secrets);
    return text;
}

} // namespace

bool hasRetryKey(ChatChannel channel, bool linePush) {
    return channel == ChatChannel::Line && linePush;
}

// The order of the tests matters: a missing answer has no status to look at, and 429 must be
// caught before the last rule would call it Failed. A bare return of v means Delivered, the kind's
// default.
Verdict judge(ChatChannel channel, bool linePush, const Answer& a, int timeoutMs,
              const QStringList& secrets) {
    const QString service = serviceName(channel, linePush);
    Verdict v;
    if (!a.answered) {
        if (a.timedOut)
            v.error = QStringLiteral("%1: no answer within %2 seconds")
                          .arg(service, QString::number(timeoutMs / 1000.0));
        else
            v.error = service + QStringLiteral(": ") + scrub(a.transportError, secrets);
        // Sent again, a request the service may already have posted would be
        // posted twice; with a retry key the service itself drops the second.
        v.kind = a.requestSent && !hasRetryKey(channel, linePush) ? Verdict::Unconfirmed
                                                                  : Verdict::Retry;
        return v;
    }
    if (a.status == 429) {
        v.kind = Verdict::WaitThenRetry;
        v.waitSeconds = retryAfterSeconds(a.retryAfter, QDateTime::currentDateTimeUtc());
        return v;
    }
    if (a.status >= 200 && a.status < 300)
        return v;
    // A push whose retry key LINE has already accepted: it was delivered by
    // an earlier attempt whose answer got lost.
    if (hasRetryKey(channel, linePush) && a.status == 409)
        return v;
    v.error = statusText(service, a, secrets);
    // A 503 is retried, while a 404, or a 302 that was not followed, is final.
    v.kind = a.status >= 500 ? Verdict::Retry : Verdict::Failed;
    return v;
}

namespace {

// The reply's properties: some of the request went out; the request carries
// a retry key its service recognises.
constexpr char kRequestLeft[] = "zmRequestLeft";
constexpr char kRetryKeyed[] = "zmRetryKeyed";

struct Prepared {
    QNetworkRequest request;
    QByteArray body;
    QStringList secrets;
    bool linePush = false;
    // post tests this first, because the request and body are then incomplete.
    QString refusal; // set when the request cannot be made at all
};

Prepared prepare(const Delivery& d, const QString& secret) {
    Prepared p;
    if (d.channel == ChatChannel::Slack) {
        // A well-formed address is taken as it is; characters an address
        // may not hold are percent-encoded.
        const QUrl url(secret, QUrl::TolerantMode);
        p.request = QNetworkRequest(url);
        p.request.setHeader(QNetworkRequest::ContentTypeHeader,
                            QByteArrayLiteral("application/x-www-form-urlencoded"));
        p.body = slackBody(d.text);
        // The path is listed separately because an error may quote it without the host, and the
        // path alone can hold the webhook's key.
        p.secrets = {secret, url.path()};
        return p;
    }
    const Installation installation = Installation::load();
    p.linePush = usesLinePush(installation);
    if (p.linePush) {
        // A push without a recipient cannot succeed however often it is repeated, so this becomes
        // Failed and not Retry.
        if (installation.lineTargetId.isEmpty()) {
            p.refusal = QStringLiteral("LINE: ZM.ini ไม่ได้ระบุ LineTargetId");
            return p;
        }
        const QString endpoint = linePushEndpoint(installation.lineMessagingBaseUrl);
        p.request = QNetworkRequest(QUrl(endpoint));
        p.request.setHeader(QNetworkRequest::ContentTypeHeader,
                            QByteArrayLiteral("application/json"));
        // The key must be the same on each attempt: judge reads a 409 as delivered on the strength
        // of it.
        p.request.setRawHeader("X-Line-Retry-Key", d.retryKey.toLatin1());
        p.body = linePushBody(installation.lineTargetId, d.text);
        p.secrets = {secret, endpoint, installation.lineTargetId};
    } else {
        const QString endpoint = lineEndpoint(installation.lineNotifyBaseUrl);
        p.request = QNetworkRequest(QUrl(endpoint));
        p.request.setHeader(QNetworkRequest::ContentTypeHeader,
                            QByteArrayLiteral("application/x-www-form-urlencoded"));
        p.body = lineBody(d.text);
        p.secrets = {secret, endpoint};
    }
    // Only the LINE requests get here; for Slack the secret is the address itself and has already
    // been used.
    p.request.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
    return p;
}

} // namespace

QNetworkReply* post(QNetworkAccessManager& client, const Delivery& delivery, const QString& secret,
                    int timeoutMs, std::function<void(const Verdict&)> done) {
    Prepared p = prepare(delivery, secret);
    if (!p.refusal.isEmpty()) {
        Verdict v;
        v.kind = Verdict::Failed;
        v.error = p.refusal;
        // The zero timer keeps done from running inside post, so the caller has the null return
        // first. With client as context, the call is dropped if client is destroyed before it.
        QTimer::singleShot(0, &client, [done, v] { done(v); });
        return nullptr;
    }
    // Redirects are followed, except from https to http, which would send the message on
    // unencrypted.
    p.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::NoLessSafeRedirectPolicy);
    p.request.setTransferTimeout(timeoutMs);

    QNetworkReply* reply = client.post(p.request, p.body);
    // Whether any of the request left: once it has, the service may have
    // acted on it even if its answer never comes.
    reply->setProperty(kRequestLeft, false);
    // Fixed as the request was made, so a later change of LineProtocol does not alter how this
    // reply is understood.
    reply->setProperty(kRetryKeyed, hasRetryKey(delivery.channel, p.linePush));
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [reply] { reply->setProperty(kRequestLeft, true); });
    // requestSent tells of a whole request; this also catches a body that went out only in part. A
    // report of 0 bytes proves nothing.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [reply](qint64 sent, qint64) {
        if (sent > 0)
            reply->setProperty(kRequestLeft, true);
    });
    // Connecting and answering may each take their full time; past both the
    // request is given up whatever the transfer timer thinks.
    auto* guard = new QTimer(reply);
    guard->setSingleShot(true);
    // Shared by two callbacks that run after post has returned, so it cannot be a local variable.
    auto guardFired = std::make_shared<bool>(false);
    QObject::connect(guard, &QTimer::timeout, reply, [reply, guardFired] {
        *guardFired = true;
        // abort() makes the reply emit finished, so the flag has to be set before it for the
        // handler below to see a time-out.
        reply->abort();
    });
    // With 60 seconds for timeoutMs, the request ends after 120 at the latest.
    guard->start(2 * timeoutMs);

    const ChatChannel channel = delivery.channel;
    const bool linePush = p.linePush;
    const QStringList secrets = p.secrets;
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, guardFired, channel, linePush, secrets, timeoutMs, done] {
            Answer a;
            // An aborted reply is already closed, and reading a closed device only draws a warning
            // from Qt.
            if (reply->isOpen())
                reply->readAll(); // the answer's text is not used
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // The status decides, not reply->error(), which Qt also sets for 4xx and 5xx answers
            // that did arrive.
            if (status.isValid()) {
                a.answered = true;
                a.status = status.toInt();
                a.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
                a.retryAfter = reply->rawHeader("Retry-After");
            } else {
                // A cancelled operation counts as a time-out too, so an abort() from elsewhere is
                // reported as one if finished is still connected.
                a.timedOut = *guardFired || reply->error() == QNetworkReply::TimeoutError ||
                             reply->error() == QNetworkReply::OperationCanceledError;
                a.transportError = reply->errorString();
                a.requestSent = requestLeft(reply);
            }
            // The reply is still emitting its signal and cannot be deleted on the spot; it also
            // stays readable while done runs.
            reply->deleteLater();
            done(judge(channel, linePush, a, timeoutMs, secrets));
        });
    return reply;
}

bool requestLeft(const QNetworkReply* reply) {
    // Null, which post returns for a refused request, gives false: nothing went out.
    return reply && reply->property(kRequestLeft).toBool();
}

bool carriesRetryKey(const QNetworkReply* reply) {
    return reply && reply->property(kRetryKeyed).toBool();
}

} // namespace zm::chat
