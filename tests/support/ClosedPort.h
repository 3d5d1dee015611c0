#pragma once
// A loopback port that nothing listens on: a connection to it is refused.

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace zmtest {

inline int closedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    server.close();
    return port;
}

} // namespace zmtest
