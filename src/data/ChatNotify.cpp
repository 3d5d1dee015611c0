#include "data/ChatNotify.h"

#include "data/Settings.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace zm {
namespace chat {

QByteArray slackBody(const QString& message) {
    return QJsonDocument(QJsonObject{{QStringLiteral("text"), message}})
        .toJson(QJsonDocument::Compact);
}

QByteArray lineBody(const QString& message) {
    return "message=" + QUrl::toPercentEncoding(message);
}

QString lineEndpoint(const QString& baseUrl) {
    QString base = baseUrl.trimmed();
    while (base.endsWith('/'))
        base.chop(1);
    return base + QStringLiteral("/api/notify");
}

QString scrub(const QString& text, const QStringList& secrets) {
    const QString hidden = QStringLiteral("[hidden]");
    QString out = text;
    for (const QString& secret : secrets) {
        if (secret.size() < 2)
            continue;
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

} // namespace chat

namespace {

// Keeps the busy pointer up while the screen waits for the chat service and
// leaves it as it found it.
class BusyWhileWaiting {
public:
    BusyWhileWaiting() : wasBusy_(BusyPointer::isBusy()) { BusyPointer::set(); }
    ~BusyWhileWaiting() {
        if (!wasBusy_)
            BusyPointer::reset();
    }

private:
    bool wasBusy_;
};

struct Answer {
    bool answered = false; // the server sent a status line
    int status = 0;
    QString reason;
    bool timedOut = false;
    QString transportError; // unscrubbed
};

// Posts body and waits for the answer in a local event loop. User input is
// held back meanwhile so nothing on the screen can start a second action
// while this one is still waiting; windows keep repainting.
Answer post(QNetworkRequest request, const QByteArray& body) {
    constexpr int timeoutMs = chat::kTimeoutSeconds * 1000;
    QNetworkAccessManager client;
    client.setCookieJar(new QNetworkCookieJar(&client));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // No progress for a minute, while connecting or while waiting for the
    // answer, ends the request.
    request.setTransferTimeout(timeoutMs);

    QNetworkReply* reply = client.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, [&] {
        guardFired = true;
        reply->abort();
    });
    // Connecting and answering may each take their full minute.
    guard.start(2 * timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    guard.stop();

    Answer a;
    (void)QString::fromUtf8(reply->readAll()); // the answer's text is not used
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        a.answered = true;
        a.status = status.toInt();
        a.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    } else {
        a.timedOut = guardFired || reply->error() == QNetworkReply::TimeoutError ||
                     reply->error() == QNetworkReply::OperationCanceledError;
        a.transportError = reply->errorString();
    }
    delete reply;
    return a;
}

[[noreturn]] void throwTransport(const QString& service, const Answer& a,
                                 const QStringList& secrets) {
    if (a.timedOut)
        throw ChatError(QStringLiteral("%1: no answer within %2 seconds")
                            .arg(service)
                            .arg(chat::kTimeoutSeconds));
    throw ChatError(service + QStringLiteral(": ") + chat::scrub(a.transportError, secrets));
}

} // namespace

void sendSlackNotification(Connection& report, const QString& message) {
    QSqlQuery q = runSql(report, "select bot_name, bot_url from slack_token where bot_name = :bot",
                         {{":bot", QString::fromLatin1(chat::kSlackBotName)}});
    if (!q.next())
        return;
    const QString botUrl = q.value("bot_url").toString();
    q.finish();

    BusyWhileWaiting busy;
    // A well-formed address is taken as it is; characters an address may not
    // hold are percent-encoded.
    const QUrl url(botUrl, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    const Answer a = post(request, chat::slackBody(message));
    // Slack's status is not examined: the message is fire and forget once
    // the webhook has answered.
    if (!a.answered)
        throwTransport(QStringLiteral("Slack"), a, {botUrl, url.path()});
}

void sendLineNotification(Connection& report, const QString& message) {
    QSqlQuery q = runSql(report, "select * from line_token");
    if (!q.next()) {
        showError(QStringLiteral("ไม่พบ Line Token"));
        return;
    }
    const QString token = q.value("token_text").toString();
    q.finish();

    BusyWhileWaiting busy;
    const QString endpoint = chat::lineEndpoint(Installation::load().lineNotifyBaseUrl);
    QNetworkRequest request{QUrl(endpoint)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const Answer a = post(request, chat::lineBody(message));
    const QStringList secrets{token, endpoint};
    if (!a.answered)
        throwTransport(QStringLiteral("LINE Notify"), a, secrets);
    if (a.status >= 400) {
        QString text = QStringLiteral("LINE Notify: HTTP %1").arg(a.status);
        if (!a.reason.isEmpty())
            text += ' ' + chat::scrub(a.reason, secrets);
        throw ChatError(text);
    }
}

} // namespace zm
