#pragma once
// The fixture of the order screens' tests: a connected data module with a
// logged-in user, both chat channels pointed at a recording loopback server,
// and clean partner and production order tables.
//
// Every announcement must tell of something already committed: when it is
// queued and again when its request reaches the server, the fixture reads
// the report database through a connection of its own and checks.

#include "support/ChatRecorder.h"
#include "support/DataModuleFixture.h"
#include "support/PostingObserver.h"

#include "ui/BusyPointer.h"
#include "ui/ModalRunner.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
        chat.onRequest([this](const RecordedRequest& r) { expectCommitted(r.text(), "arrived"); });
        QObject::connect(outbox.box.get(), &zm::ChatOutbox::queued,
                         [this](const QString&, zm::ChatChannel, const QString& text) {
                             expectCommitted(text, "was queued");
                         });
        dialogs->expectDone();
    }

    void TearDown() override {
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
    }

    // Lets the outbox send what it holds.
    void settleChat() { EXPECT_TRUE(outbox.settle()) << "the chat outbox did not come to rest"; }

    // The texts that reached LINE (decoded) and Slack, in order, once the
    // outbox has sent what it holds.
    QStringList lineTexts() {
        settleChat();
        QStringList out;
        for (const RecordedRequest& r : chat.requests())
            if (r.isLine())
                out << r.text();
        return out;
    }
    QStringList slackTexts() {
        settleChat();
        QStringList out;
        for (const RecordedRequest& r : chat.requests())
            if (!r.isLine())
                out << r.text();
        return out;
    }

    // What an announcement tells must be visible to another connection.
    void expectCommitted(const QString& text, const char* when) {
        static const QRegularExpression chosen(
            QStringLiteral("^ZM ได้เลือก SO: '?([^' ]+)'? สำหรับ PO: '?([^' ]+)'? เรียบร้อยแล้ว$"));
        static const QRegularExpression cancelled(
            QStringLiteral("^ZM ยกเลิก ?SO ?: '?([^' ]+)'? สำหรับ PO: '?([^' ]+)'? เรียบร้อยแล้ว$"));
        static const QRegularExpression added(
            QStringLiteral("^ZM ได้เพิ่ม '?([^' ]+)'? เข้าในระบบแล้ว กรุณาระบุ SO\"?$"));
        const std::string what = text.toStdString() + " " + when;
        if (const auto m = chosen.match(text); m.hasMatch()) {
            EXPECT_EQ(dbs()
                          .scalar(Db::Report,
                                  "select count(*) from plv_purchaseorder p join zm_saleorder s "
                                  "on s.docno = p.zm_saleorder where p.docno = ? and "
                                  "p.zm_saleorder = ?",
                                  {m.captured(2), m.captured(1)})
                          .toInt(),
                      1)
                << what << " before the confirmation was committed";
        } else if (const auto m = cancelled.match(text); m.hasMatch()) {
            EXPECT_EQ(dbs()
                          .scalar(Db::Report,
                                  "select count(*) from plv_purchaseorder where docno = ? and "
                                  "zm_saleorder is null",
                                  {m.captured(2)})
                          .toInt(),
                      1)
                << what << " before the cancellation was committed";
        } else if (const auto m = added.match(text); m.hasMatch()) {
            EXPECT_EQ(dbs()
                          .scalar(Db::Report,
                                  "select count(*) from zm_purchaseorder where docno = ?",
                                  {m.captured(1)})
                          .toInt(),
                      1)
                << what << " before the copy was committed";
        } else {
            ADD_FAILURE() << "an announcement of nothing known: " << what;
        }
    }

    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    static QString daysAgo(int n) {
        return QDate::currentDate().addDays(-n).toString("yyyy-MM-dd");
    }

    ChatRecorder chat;
    TestOutbox outbox;
};

// During the next posting: other picker's "เลือก" and a refresh of its
// lines, as the event loop would deliver them in the middle of a save;
// refreshed tells whether the refresh found the picker's one line.
template <class Picker> DuringNextPosting otherChoiceAndRefresh(Picker& other, bool& refreshed) {
    return DuringNextPosting({{&other, [&other] { other.chooseButton->click(); }},
                              {&other, [&other, &refreshed] {
                                   other.loadLines();
                                   refreshed = other.lineGrid->rowCount() == 1;
                               }}});
}

} // namespace zmtest
