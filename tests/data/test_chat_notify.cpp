// The chat notifications against a recording HTTP server on the loopback
// interface: what reaches Slack and LINE, which credentials are used, and
// that no error text gives a token or a webhook address away.
#include "support/ChatRecorder.h"
#include "support/DataModuleFixture.h"

#include "data/ChatNotify.h"
#include "ui/BusyPointer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace zmtest;

namespace {

// Credentials of the tests; assertions never print them.
const QString kToken = QStringLiteral("tok-FIRST-9f8e7d6c5b4a");
const QString kSecondToken = QStringLiteral("tok-SECOND-0a1b2c3d4e5f");
const QString kWebhookPath = QStringLiteral("/services/T0SECRET/B0SECRET/XyZsEcReTkEy123");

class ChatNotify : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        ASSERT_TRUE(server.listening());
        server.becomeLineNotifyHost();
        dbs().exec(Db::Report, "delete from slack_token");
        dbs().exec(Db::Report, "delete from line_token");
        dialogs->expectDone();
    }

    void addSlackBot(const QString& name, const QString& url) {
        dbs().exec(Db::Report, "insert into slack_token (bot_name, bot_url) values (?, ?)",
                   {name, url});
    }
    void addLineToken(const QString& token) {
        dbs().exec(Db::Report, "insert into line_token (token_text) values (?)", {token});
    }

    // True when no secret of the tests appears in text.
    static bool clean(const QString& text, const QString& address) {
        for (const QString& s : {kToken, kSecondToken, kWebhookPath, address})
            if (text.contains(s))
                return false;
        return !text.contains("T0SECRET") && !text.contains("XyZsEcReTkEy123");
    }

    ChatRecorder server;
};

const QString kAwkward = QString::fromUtf8(
    "ZM ได้เลือก SO: 'SO6912-0001' \"ด่วน\" C:\\temp\\x\nบรรทัดสอง\ttab & 100% = ok+");

TEST_F(ChatNotify, SlackWithoutTheProgramsBotSendsNothingAndSaysNothing) {
    module->sendSlackNotification("ข้อความ");
    addSlackBot("OtherBot", server.url(kWebhookPath));
    module->sendSlackNotification("ข้อความ");
    EXPECT_TRUE(server.requests().isEmpty());
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ChatNotify, SlackPostsCompactJsonWithTheTextIntactWhateverTheStatus) {
    addSlackBot("OtherBot", server.url("/services/other"));
    addSlackBot("VADuv", server.url(kWebhookPath));
    // Slack's status is not examined: an error answer is not an error here.
    for (int status : {200, 500}) {
        server.clear();
        server.answerWith(status);
        module->sendSlackNotification(kAwkward);
        ASSERT_EQ(server.requests().size(), 1);
        const RecordedRequest& r = server.requests().first();
        EXPECT_EQ(r.method, "POST");
        EXPECT_TRUE(r.target == kWebhookPath.toUtf8()) << "not posted to the VADuv webhook";
        EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.body.toStdString();
        ASSERT_TRUE(doc.isObject());
        EXPECT_EQ(doc.object().keys(), QStringList{"text"});
        EXPECT_EQ(doc.object().value("text").toString(), kAwkward);
        // Written without blanks between the JSON tokens, and as UTF-8.
        EXPECT_TRUE(r.body.startsWith("{\"text\":\"ZM "));
        EXPECT_TRUE(r.body.endsWith("\"}"));
        EXPECT_TRUE(r.body.contains(QString::fromUtf8("บรรทัดสอง").toUtf8()));
    }
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ChatNotify, LineUsesTheFirstTokenAndTheTextArrivesUnchanged) {
    addLineToken(kToken);
    addLineToken(kSecondToken);
    module->sendLineNotification(kAwkward);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/notify");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r.header("Authorization") == "Bearer " + kToken.toUtf8())
        << "the first row's token was not sent as the bearer";
    // Percent-encoded: plain ASCII on the wire, the same text once decoded.
    ASSERT_TRUE(r.body.startsWith("message="));
    for (char c : r.body)
        EXPECT_TRUE(uchar(c) < 0x80 && c != ' ' && c != '\n');
    QByteArray value = r.body.mid(8);
    value.replace('+', ' ');
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), kAwkward);
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ChatNotify, LineWithoutATokenSaysSoAndSendsNothing) {
    dialogs->expect(zm::MsgKind::Error, "ไม่พบ Line Token");
    module->sendLineNotification("ข้อความ");
    dialogs->expectDone();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatNotify, ErrorsReachTheCallerWithoutTokenOrAddress) {
    addLineToken(kToken);
    server.answerWith(401);
    QString lineError;
    try {
        module->sendLineNotification("ข้อความ");
        ADD_FAILURE() << "a 401 from LINE did not reach the caller";
    } catch (const zm::ChatError& e) {
        lineError = e.text();
    }
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(lineError.contains("401"));
    EXPECT_TRUE(clean(lineError, server.baseUrl())) << "the LINE error names a credential";

    // A webhook nobody listens on: a transport error.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString deadUrl =
        QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()) + kWebhookPath;
    closed.close();
    addSlackBot("VADuv", deadUrl);
    QString slackError;
    try {
        module->sendSlackNotification("ข้อความ");
        ADD_FAILURE() << "an unreachable webhook did not reach the caller";
    } catch (const zm::ChatError& e) {
        slackError = e.text();
    }
    EXPECT_FALSE(slackError.isEmpty());
    EXPECT_TRUE(clean(slackError, deadUrl)) << "the Slack error names the webhook";
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    dialogs->expectDone();

    // Transport texts quote the address they failed on; scrubbing takes it out.
    const QString quoted = "Error transferring https://hooks.slack.com" + kWebhookPath +
                           "?x=" + kToken + " - server replied: Forbidden";
    const QString scrubbed = zm::chat::scrub(quoted, {kToken});
    EXPECT_TRUE(clean(scrubbed, "hooks.slack.com")) << "scrubbing left a credential";
    EXPECT_TRUE(scrubbed.contains("server replied: Forbidden"));
}

} // namespace
