#pragma once
// A small HTTP server on the loopback interface standing in for the Slack
// webhook and LINE (Messaging API push or LINE Notify): it records every
// request (request line, headers, body, arrival time) and answers each with
// the status it was told, or not at all. It runs on the test's own thread:
// the outbox sends in the background, so a test turns the event loop
// (waitFor) until what it expects has happened.

#include "data/ChatOutbox.h"
#include "data/IniFile.h"
#include "data/Settings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

namespace zmtest {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 arrivedMs = 0; // since the recorder was made
    int answeredWith = 0; // the status sent back; 0 for none

    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
    bool isLineNotify() const { return target == "/api/notify"; }
    bool isLinePush() const { return target == "/v2/bot/message/push"; }
    bool isLine() const { return isLineNotify() || isLinePush(); }
    // The announcement's text, whichever protocol carried it.
    QString text() const {
        if (isLineNotify()) {
            QByteArray v = body.mid(QByteArray("message=").size());
            v.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(v));
        }
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        if (isLinePush())
            return o.value("messages").toArray().at(0).toObject().value("text").toString();
        return o.value("text").toString();
    }
};

// What the recorder answers one request with. Status 0: no answer at all
// (the connection stays open until the client gives up).
struct ChatAnswer {
    int status = 200;
    QByteArray retryAfter; // sent as Retry-After when not empty
};

// Turns the event loop until done() holds or ms pass; true when it held.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class ChatRecorder {
public:
    ChatRecorder() : server_(std::make_unique<QTcpServer>()) {
        clock_.start();
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                accept(socket);
        });
    }
    ~ChatRecorder() {
        for (const QPointer<QTcpSocket>& s : silent_)
            if (s)
                s->abort();
    }

    bool listening() const { return server_->isListening(); }
    int port() const { return server_->serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QString url(const QString& path) const { return baseUrl() + path; }

    // The status every following request is answered with (0: no answer).
    void answerWith(int status) {
        answer_ = {status, {}};
        script_.clear();
    }
    // The answers of the next requests, in turn; after them answerWith's.
    void answerNextWith(const QList<ChatAnswer>& answers) { script_ = answers; }
    // The server goes on accepting connections and reading requests but
    // never answers.
    void stopAnswering() { answerWith(0); }

    // Called as each request arrives, before it is answered.
    void onRequest(std::function<void(const RecordedRequest&)> check) {
        onRequest_ = std::move(check);
    }

    const QList<RecordedRequest>& requests() const { return requests_; }
    // How many requests carrying text were answered with status.
    int answered(const QString& text, int status = 200) const {
        int n = 0;
        for (const RecordedRequest& r : requests_)
            n += r.answeredWith == status && r.text() == text;
        return n;
    }
    void clear() { requests_.clear(); }
    bool waitForRequests(qsizetype n, int ms = 5000) const {
        return waitFor([&] { return requests_.size() >= n; }, ms);
    }

    // Points LINE at this server in ZM.ini of the test's settings folder, by
    // LINE Notify.
    void becomeLineNotifyHost() const {
        writeInstallation({{"LineProtocol", "notify"}, {"LineNotifyBaseUrl", baseUrl()}});
    }
    // The same by Messaging API push to targetId.
    void becomeLineMessagingHost(const QString& targetId) const {
        writeInstallation({{"LineProtocol", "messaging"},
                           {"LineMessagingBaseUrl", baseUrl()},
                           {"LineTargetId", targetId}});
    }

private:
    static void writeInstallation(const QList<QPair<QString, QString>>& values) {
        zm::IniFile ini(zm::settingsPath(QStringLiteral("ZM.ini")));
        ini.load();
        for (const auto& [key, value] : values)
            ini.setValue(QStringLiteral("INSTALLATION"), key, value);
        ini.save();
    }

    void accept(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, done] {
            if (*done) {
                socket->readAll();
                return;
            }
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            RecordedRequest r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            r.method = requestLine.value(0);
            r.target = requestLine.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                r.headers.append({name, value});
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            if (buffer->size() < end + 4 + length)
                return; // the body is still on its way
            r.body = buffer->mid(end + 4, length);
            r.arrivedMs = clock_.elapsed();
            *done = true;
            if (onRequest_)
                onRequest_(r);
            const ChatAnswer a = script_.isEmpty() ? answer_ : script_.takeFirst();
            r.answeredWith = a.status;
            requests_.append(r);
            if (a.status == 0) {
                silent_.append(socket);
                return;
            }
            const QByteArray reason = a.status == 200   ? "OK"
                                      : a.status == 401 ? "Unauthorized"
                                                        : "Error";
            QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason +
                              "\r\nContent-Type: application/json\r\nContent-Length: 15\r\n";
            if (!a.retryAfter.isEmpty())
                head += "Retry-After: " + a.retryAfter + "\r\n";
            socket->write(head + "Connection: close\r\n\r\n{\"status\":\"ok\"}");
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    std::unique_ptr<QTcpServer> server_;
    QElapsedTimer clock_;
    ChatAnswer answer_;
    QList<ChatAnswer> script_;
    std::function<void(const RecordedRequest&)> onRequest_;
    QList<RecordedRequest> requests_;
    QList<QPointer<QTcpSocket>> silent_;
};

// The program's chat outbox for one test: its file in a folder of its own,
// short time-outs and retry delays, installed as zm::chatOutbox.
class TestOutbox {
public:
    explicit TestOutbox(int timeoutMs = 2000, int firstRetryMs = 50)
        : timeoutMs_(timeoutMs), firstRetryMs_(firstRetryMs) {
        box = make();
        zm::chatOutbox = box.get();
    }
    ~TestOutbox() {
        if (zm::chatOutbox == box.get())
            zm::chatOutbox = nullptr;
    }

    QString path() const { return dir_.filePath(QStringLiteral("chat-outbox.json")); }
    // Another outbox over the same file: a second program on the machine, or
    // this one started again.
    std::unique_ptr<zm::ChatOutbox> make() const {
        auto b = std::make_unique<zm::ChatOutbox>(path());
        b->setRequestTimeout(timeoutMs_);
        b->setRetryDelays(firstRetryMs_, 8 * firstRetryMs_);
        return b;
    }
    // Turns the event loop until the outbox has come to rest.
    bool settle(int ms = 5000) const {
        return waitFor([&] { return box->isIdle(); }, ms);
    }

private:
    QTemporaryDir dir_;
    int timeoutMs_;
    int firstRetryMs_;

public:
    // Made after (and so ended before) its folder.
    std::unique_ptr<zm::ChatOutbox> box;
};

} // namespace zmtest
