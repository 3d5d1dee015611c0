#pragma once
// A small HTTP server on the loopback interface standing in for the Slack
// webhook and LINE Notify: it records every request (request line, headers,
// body) and answers each with the status it was told. It runs on the test's
// own thread; the notification's wait for its answer drives it.

#include "data/IniFile.h"
#include "data/Settings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace zmtest {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

class ChatRecorder {
public:
    ChatRecorder() : server_(std::make_unique<QTcpServer>()) {
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                accept(socket);
        });
    }

    bool listening() const { return server_->isListening(); }
    int port() const { return server_->serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QString url(const QString& path) const { return baseUrl() + path; }

    // The status every following request is answered with.
    void answerWith(int status) { status_ = status; }

    const QList<RecordedRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

    // Points LINE Notify at this server in ZM.ini of the test's settings folder.
    void becomeLineNotifyHost() const {
        zm::IniFile ini(zm::settingsPath(QStringLiteral("ZM.ini")));
        ini.load();
        ini.setValue(QStringLiteral("INSTALLATION"), QStringLiteral("LineNotifyBaseUrl"),
                     baseUrl());
        ini.save();
    }

private:
    void accept(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, done] {
            if (*done)
                return;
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
            *done = true;
            requests_.append(r);
            const QByteArray reason = status_ == 200   ? "OK"
                                      : status_ == 401 ? "Unauthorized"
                                                       : "Error";
            socket->write("HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason +
                          "\r\nContent-Type: application/json\r\nContent-Length: 15\r\n"
                          "Connection: close\r\n\r\n{\"status\":\"ok\"}");
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    std::unique_ptr<QTcpServer> server_;
    int status_ = 200;
    QList<RecordedRequest> requests_;
};

} // namespace zmtest
