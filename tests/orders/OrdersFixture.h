#pragma once
// The fixture of the order screens' tests: a connected data module with a
// logged-in user, both chat channels pointed at a recording loopback server,
// and clean partner and production order tables.

#include "support/ChatRecorder.h"
#include "support/DataModuleFixture.h"

#include "ui/BusyPointer.h"
#include "ui/ModalRunner.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zmtest {

class OrdersTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        ASSERT_TRUE(chat.listening());
        chat.becomeLineNotifyHost();
        module->userName = "somchai";
        module->appVersion = "ZM Build 1.0.0.0";
        for (const char* t :
             {"plv_purchaseorder", "plv_purchaseordersub", "plv_saleorder", "plv_saleordersub",
              "zm_saleorder", "zm_saleordersub", "zm_purchaseorder", "zm_purchaseordersub",
              "access_log", "slack_token", "line_token"})
            dbs().exec(Db::Report, QString("delete from ") + t);
        for (const char* t :
             {"BCSaleOrder", "BCSaleOrderSub", "BCPurchaseOrder", "BCPurchaseOrderSub"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
        dbs().exec(Db::Plant, "delete from access_log");
        dbs().exec(Db::Report, "insert into slack_token (bot_name, bot_url) values ('VADuv', ?)",
                   {chat.url("/services/T0/B0/webhook")});
        dbs().exec(Db::Report,
                   "insert into line_token (token_text) values ('line-token-of-tests')");
        dialogs->expectDone();
    }

    void TearDown() override {
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
    }

    // The texts that reached LINE (decoded) and Slack, in order.
    QStringList lineTexts() const {
        QStringList out;
        for (const RecordedRequest& r : chat.requests()) {
            if (r.target != "/api/notify")
                continue;
            QByteArray v = r.body.mid(QByteArray("message=").size());
            v.replace('+', ' ');
            out << QString::fromUtf8(QByteArray::fromPercentEncoding(v));
        }
        return out;
    }
    QStringList slackTexts() const {
        QStringList out;
        for (const RecordedRequest& r : chat.requests()) {
            if (r.target == "/api/notify")
                continue;
            out << QJsonDocument::fromJson(r.body).object().value("text").toString();
        }
        return out;
    }

    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    static QString daysAgo(int n) {
        return QDate::currentDate().addDays(-n).toString("yyyy-MM-dd");
    }

    ChatRecorder chat;
};

} // namespace zmtest
