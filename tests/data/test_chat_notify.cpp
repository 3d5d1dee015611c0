// The chat announcements against a recording HTTP server on the loopback
// interface: what reaches Slack and LINE (push or LINE Notify), which
// credentials are used, how each answer is taken (delivered, retried with the
// same retry key, waited out, kept as failed), that nothing is lost while the
// service is away, and that no text gives a token or a webhook address away.
#include "support/ChatRecorder.h"
#include "support/ClosedPort.h"
#include "support/DataModuleFixture.h"

#include "app/ChatOutboxDialog.h"
#include "app/MainWindow.h"
#include "data/ChatNotify.h"
#include "data/ChatOutbox.h"
#include "ui/BusyPointer.h"
#include "ui/ModalRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUuid>

#include <tuple>

using namespace zmtest;

namespace {

// Credentials of the tests; assertions never print them.
const QString kToken = QStringLiteral("tok-FIRST-9f8e7d6c5b4a");
const QString kSecondToken = QStringLiteral("tok-SECOND-0a1b2c3d4e5f");
const QString kWebhookPath = QStringLiteral("/services/T0SECRET/B0SECRET/XyZsEcReTkEy123");
const QString kGroup = QStringLiteral("C0123456789abcdef0123456789abcdef");

class ChatNotify : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        ASSERT_TRUE(server.listening());
        server.becomeLineMessagingHost(kGroup);
        dbs().exec(Db::Report, "delete from slack_token");
        dbs().exec(Db::Report, "delete from line_token");
        QObject::connect(outbox.box.get(), &zm::ChatOutbox::failed,
                         [this](const QString& t) { told << t; });
        dialogs->expectDone();
    }
    void TearDown() override {
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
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

    QList<zm::ChatOutboxEntry> stored() const { return outbox.box->waiting(); }

    ChatRecorder server;
    TestOutbox outbox;
    QStringList told; // failures the outbox told
};

const QString kAwkward = QString::fromUtf8(
    "ZM ได้เลือก SO: 'SO6912-0001' \"ด่วน\" C:\\temp\\x\nบรรทัดสอง\ttab & 100% = ok+");

TEST_F(ChatNotify, SlackWithoutTheProgramsBotSendsNothingAndSaysNothing) {
    module->sendSlackNotification("ข้อความ");
    addSlackBot("OtherBot", server.url(kWebhookPath));
    module->sendSlackNotification("ข้อความ");
    ASSERT_TRUE(outbox.settle());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(stored().isEmpty()); // nobody to tell: nothing waits either
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ChatNotify, SlackPostsCompactJsonWithTheTextIntact) {
    addSlackBot("OtherBot", server.url("/services/other"));
    addSlackBot("VADuv", server.url(kWebhookPath));
    {
        server.clear();
        server.answerWith(200);
        module->sendSlackNotification(kAwkward);
        ASSERT_TRUE(outbox.settle());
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
        EXPECT_TRUE(stored().isEmpty());
    }
    dialogs->expectDone();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Only a success is a delivery on Slack too: a server error is told and
// retried until the webhook takes the announcement (once), any other answer
// is told and kept for the user. Nothing is shown in a box.
TEST_F(ChatNotify, SlackErrorStatusesAreNoDeliveryAndAreRetriedOrKeptByKind) {
    addSlackBot("VADuv", server.url(kWebhookPath));
    struct Case {
        QList<int> answers; // to the first requests; 200 after them
        int requests;       // that reach the server in all
        bool delivered;     // at last; else kept as failed
    };
    const QList<Case> cases{{{500}, 2, true},  {{502, 503}, 3, true}, {{500, 500, 500}, 4, true},
                            {{404}, 1, false}, {{403}, 1, false},     {{410}, 1, false},
                            {{400}, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.first());
        server.clear();
        told.clear();
        server.answerWith(200);
        QList<ChatAnswer> script;
        for (int status : c.answers)
            script.append(ChatAnswer{status, {}});
        server.answerNextWith(script);
        module->sendSlackNotification("สแลค");
        ASSERT_TRUE(outbox.settle());
        QTest::qWait(100); // longer than the retry delays: a final failure is not tried again
        ASSERT_EQ(server.requests().size(), c.requests);
        EXPECT_EQ(server.answered("สแลค", 200), c.delivered ? 1 : 0) << "sent twice or never";
        const qsizetype failures = c.delivered ? c.answers.size() : 1;
        ASSERT_EQ(told.size(), failures) << told.join(" | ").toStdString();
        for (qsizetype i = 0; i < failures; ++i)
            EXPECT_EQ(told[i], QString("Slack: HTTP %1 Error").arg(c.answers[i]));
        if (c.delivered) {
            EXPECT_TRUE(stored().isEmpty());
        } else {
            ASSERT_EQ(stored().size(), 1);
            EXPECT_TRUE(stored()[0].held);
            EXPECT_FALSE(stored()[0].unconfirmed);
            outbox.box->drop(stored()[0].id);
        }
    }
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(ChatNotify, LinePushCarriesTokenTargetTextAndARetryKeyOfItsOwn) {
    addLineToken(kToken);
    addLineToken(kSecondToken);
    module->sendLineNotification(kAwkward);
    module->sendLineNotification("ข้อความที่สอง");
    ASSERT_TRUE(outbox.settle());
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest& r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/v2/bot/message/push");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_TRUE(r.header("Authorization") == "Bearer " + kToken.toUtf8())
        << "the first row's token was not sent as the bearer";
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    const QJsonObject expected{
        {"to", kGroup},
        {"messages", QJsonArray{QJsonObject{{"type", "text"}, {"text", kAwkward}}}}};
    EXPECT_EQ(doc.object(), expected) << r.body.toStdString();
    // Written without blanks between the JSON tokens.
    EXPECT_TRUE(r.body.startsWith("{\"messages\":[{\"text\":\"ZM ")) << r.body.toStdString();
    EXPECT_TRUE(r.body.endsWith("\"type\":\"text\"}],\"to\":\"" + kGroup.toUtf8() + "\"}"));
    // Every push has a UUID of its own as retry key.
    const QByteArray key = r.header("X-Line-Retry-Key");
    EXPECT_FALSE(QUuid::fromString(QString::fromLatin1(key)).isNull()) << key.toStdString();
    EXPECT_NE(server.requests()[1].header("X-Line-Retry-Key"), key);
    EXPECT_EQ(server.requests()[1].text(), "ข้อความที่สอง"); // in order
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(told.isEmpty());
    dialogs->expectDone();
}

TEST_F(ChatNotify, LineNotifyModeSendsWhatItAlwaysSent) {
    server.becomeLineNotifyHost();
    addLineToken(kToken);
    addLineToken(kSecondToken);
    module->sendLineNotification(kAwkward);
    ASSERT_TRUE(outbox.settle());
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/notify");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r.header("Authorization") == "Bearer " + kToken.toUtf8())
        << "the first row's token was not sent as the bearer";
    EXPECT_TRUE(r.header("X-Line-Retry-Key").isEmpty());
    // Percent-encoded: plain ASCII on the wire, the same text once decoded.
    ASSERT_TRUE(r.body.startsWith("message="));
    for (char c : r.body)
        EXPECT_TRUE(uchar(c) < 0x80 && c != ' ' && c != '\n');
    QByteArray value = r.body.mid(8);
    value.replace('+', ' ');
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), kAwkward);
    EXPECT_TRUE(stored().isEmpty());
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ChatNotify, LineWithoutATokenSaysSoAndTheAnnouncementWaitsForOne) {
    dialogs->expect(zm::MsgKind::Error, "ไม่พบ Line Token");
    module->sendLineNotification("ข้อความ");
    dialogs->expectDone();
    ASSERT_TRUE(outbox.settle());
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_EQ(stored().size(), 1);
    EXPECT_TRUE(stored()[0].held);
    EXPECT_EQ(stored()[0].lastError, "ไม่พบ Line Token");

    // The token is put in; the next announcement takes the waiting one along,
    // oldest first.
    addLineToken(kToken);
    module->sendLineNotification("ข้อความใหม่");
    ASSERT_TRUE(outbox.settle());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].text(), "ข้อความ");
    EXPECT_EQ(server.requests()[1].text(), "ข้อความใหม่");
    EXPECT_TRUE(stored().isEmpty());
    dialogs->expectDone();
}

// How each LINE answer is taken, in both protocols: a 4xx is told and kept
// for the user (no retry can change it), a 5xx is told and retried with the
// same retry key until it is accepted, a 409 to a push's retry means LINE had
// it already. Nothing is ever shown in a box.
TEST_F(ChatNotify, LineErrorStatusesAreToldAndFinalOrRetriedByKind) {
    addLineToken(kToken);
    struct Case {
        bool push;
        QList<int> answers; // to the first requests; 200 after them
        int requests;       // that reach the server in all
        bool delivered;     // at last; else kept as failed
        int told;           // failures told
    };
    const QList<Case> cases{{true, {400}, 1, false, 1},      {true, {401}, 1, false, 1},
                            {true, {403}, 1, false, 1},      {true, {500}, 2, true, 1},
                            {true, {500, 409}, 2, true, 1},  {true, {502, 503}, 3, true, 2},
                            {false, {400}, 1, false, 1},     {false, {401}, 1, false, 1},
                            {false, {403}, 1, false, 1},     {false, {500}, 2, true, 1},
                            {false, {500, 409}, 2, false, 2}};
    for (const Case& c : cases) {
        const std::string what = (c.push ? std::string("push") : std::string("notify")) +
                                 " answered " + std::to_string(c.answers.first()) + "/" +
                                 std::to_string(c.answers.size());
        SCOPED_TRACE(what);
        if (c.push)
            server.becomeLineMessagingHost(kGroup);
        else
            server.becomeLineNotifyHost();
        server.clear();
        told.clear();
        server.answerWith(200);
        QList<ChatAnswer> script;
        for (int s : c.answers)
            script.append(ChatAnswer{s, {}});
        server.answerNextWith(script);
        module->sendLineNotification("ข้อความ");
        ASSERT_TRUE(outbox.settle());
        // Longer than the retry delays: a final failure is not tried again.
        QTest::qWait(100);
        const QList<RecordedRequest>& got = server.requests();
        ASSERT_EQ(got.size(), c.requests);
        for (const RecordedRequest& r : got)
            EXPECT_EQ(r.header("X-Line-Retry-Key"), got.first().header("X-Line-Retry-Key"))
                << "a retry went out with another key";
        EXPECT_EQ(told.size(), c.told) << told.join(" | ").toStdString();
        for (const QString& t : told) {
            EXPECT_TRUE(t.contains(c.push ? "LINE: HTTP " : "LINE Notify: HTTP "))
                << t.toStdString();
            EXPECT_TRUE(clean(t, server.baseUrl())) << "a failure names a credential";
        }
        if (c.delivered) {
            EXPECT_TRUE(stored().isEmpty());
        } else {
            ASSERT_EQ(stored().size(), 1);
            EXPECT_TRUE(stored()[0].held);
            EXPECT_TRUE(stored()[0].lastError.contains(QString::number(got.last().answeredWith)));
            outbox.box->drop(stored()[0].id);
        }
    }
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(ChatNotify, A429IsWaitedOutAsLongAsAskedAndNotToldAsAnError) {
    addLineToken(kToken);
    addSlackBot("VADuv", server.url(kWebhookPath));
    server.answerNextWith({{429, "1"}, {429, "1"}});
    module->sendLineNotification("ไลน์");
    module->sendSlackNotification("สแลค");
    ASSERT_TRUE(server.waitForRequests(4, 5000));
    ASSERT_TRUE(outbox.settle());
    const QList<RecordedRequest>& got = server.requests();
    ASSERT_EQ(got.size(), 4);
    for (const char* text : {"ไลน์", "สแลค"}) {
        QList<RecordedRequest> mine;
        for (const RecordedRequest& r : got)
            if (r.text() == QString::fromUtf8(text))
                mine << r;
        ASSERT_EQ(mine.size(), 2) << text;
        EXPECT_EQ(mine[0].answeredWith, 429);
        EXPECT_EQ(mine[1].answeredWith, 200);
        EXPECT_GE(mine[1].arrivedMs - mine[0].arrivedMs, 950) << "not waited out: " << text;
        EXPECT_LT(mine[1].arrivedMs - mine[0].arrivedMs, 3000) << text;
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
    EXPECT_TRUE(stored().isEmpty());
    dialogs->expectDone();
}

TEST_F(ChatNotify, TransportFailuresAreToldWithoutTokenOrAddressAndWait) {
    // A webhook nobody listens on.
    const QString deadUrl =
        QStringLiteral("http://127.0.0.1:%1").arg(zmtest::closedPort()) + kWebhookPath;
    addSlackBot("VADuv", deadUrl);
    module->sendSlackNotification("ข้อความ");
    ASSERT_TRUE(waitFor([&] { return !told.isEmpty(); }));
    EXPECT_TRUE(told.first().startsWith("Slack: "));
    EXPECT_TRUE(clean(told.first(), deadUrl)) << "the Slack failure names the webhook";
    ASSERT_EQ(stored().size(), 1);
    EXPECT_FALSE(stored()[0].held); // tried again later
    EXPECT_TRUE(clean(stored()[0].lastError, deadUrl));
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    dialogs->expectDone();

    // Transport texts quote the address they failed on; scrubbing takes it out.
    const QString quoted = "Error transferring https://hooks.slack.com" + kWebhookPath +
                           "?x=" + kToken + " - server replied: Forbidden";
    const QString scrubbed = zm::chat::scrub(quoted, {kToken});
    EXPECT_TRUE(clean(scrubbed, "hooks.slack.com")) << "scrubbing left a credential";
    EXPECT_TRUE(scrubbed.contains("server replied: Forbidden"));
}

// The services are away: nothing is lost. LINE's push (whose retry key LINE
// knows again) goes out once the service is back; the Slack request whose
// answer never came may have been posted, so it is sent again only when the
// user says so, and once.
TEST_F(ChatNotify, NothingIsLostWhileTheServiceIsAwayAndNothingGoesOutTwice) {
    outbox.box->setRequestTimeout(300);
    addLineToken(kToken);
    addSlackBot("VADuv", server.url(kWebhookPath));
    server.stopAnswering();
    QElapsedTimer clock;
    clock.start();
    module->sendLineNotification("ไลน์");
    module->sendSlackNotification("สแลค");
    EXPECT_LT(clock.elapsed(), 100) << "queueing waited for the service";
    // One attempt each, then a long wait: nothing is in flight when the
    // program ends below.
    outbox.box->setRetryDelays(60000, 60000);
    ASSERT_TRUE(waitFor([&] { return told.size() >= 2; }, 3000));
    EXPECT_TRUE(told.first().contains("no answer within 0.3 seconds"))
        << told.first().toStdString();
    ASSERT_EQ(stored().size(), 2);

    // The program ends with both waiting, and starts again with the service
    // back; the outbox file holds no credential.
    outbox.box.reset();
    QFile file(outbox.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString onDisk = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(onDisk.contains("ไลน์"));
    EXPECT_TRUE(clean(onDisk, server.baseUrl())) << "the outbox file holds a credential";
    server.answerWith(200);
    outbox.box = outbox.make();
    zm::chatOutbox = outbox.box.get();
    zm::startChatOutbox(module->reportConnection);
    ASSERT_TRUE(outbox.settle());
    QTest::qWait(100);
    EXPECT_EQ(server.answered("ไลน์"), 1);
    EXPECT_EQ(server.answered("สแลค", 0), 1);
    EXPECT_EQ(server.answered("สแลค"), 0) << "sent again without the user";
    // All attempts of the push carried one retry key.
    QSet<QByteArray> keys;
    for (const RecordedRequest& r : server.requests())
        if (r.isLinePush())
            keys.insert(r.header("X-Line-Retry-Key"));
    EXPECT_EQ(keys.size(), 1);
    ASSERT_EQ(outbox.box->waiting().size(), 1);
    const zm::ChatOutboxEntry waiting = outbox.box->waiting().first();
    EXPECT_EQ(waiting.text, "สแลค");
    EXPECT_TRUE(waiting.unconfirmed);

    // The user sends it again: it goes out once more, and leaves the outbox.
    ASSERT_TRUE(outbox.box->resendNow(waiting.id));
    ASSERT_TRUE(outbox.settle());
    EXPECT_EQ(server.answered("สแลค"), 1);
    EXPECT_TRUE(outbox.box->waiting().isEmpty());
    dialogs->expectDone();
}

// A request that left without an answer coming back, to a service that has
// no retry key (a Slack webhook, LINE Notify), is not sent again by itself:
// not after its retry delay, not with the next announcement, not at a
// restart, not by a second program. It is told on the status bar and shown
// in the list as unconfirmed, where the user resends or drops it.
TEST_F(ChatNotify, AnUnansweredRequestWithoutARetryKeyWaitsForTheUser) {
    outbox.box->setRequestTimeout(300);
    addLineToken(kToken);
    addSlackBot("VADuv", server.url(kWebhookPath));
    server.becomeLineNotifyHost();
    zm::MainWindow window;
    window.loginTimer->stop();
    window.attachChatOutbox(outbox.box.get());
    window.show();
    for (const bool slack : {true, false}) {
        SCOPED_TRACE(slack ? "Slack" : "LINE Notify");
        const QString text = slack ? "สแลค" : "ไลน์";
        auto announce = [&](const QString& t) {
            if (slack)
                module->sendSlackNotification(t);
            else
                module->sendLineNotification(t);
        };
        server.clear();
        told.clear();
        server.stopAnswering();
        announce(text);
        ASSERT_TRUE(waitFor([&] { return !told.isEmpty(); }, 3000));
        EXPECT_TRUE(told.first().contains("no answer within 0.3 seconds"));
        EXPECT_TRUE(told.first().contains(zm::unconfirmedText())) << told.first().toStdString();
        EXPECT_TRUE(window.chatNoticeButton->text().contains(zm::unconfirmedText()));
        ASSERT_TRUE(outbox.settle());
        QTest::qWait(200); // past every retry delay

        // The next announcement goes out; the unconfirmed one stays.
        server.answerWith(200);
        announce("ถัดไป");
        ASSERT_TRUE(outbox.settle());
        outbox.box->start(); // as at a restart
        auto other = outbox.make();
        other->setCredentials(zm::ChatChannel::Line,
                              zm::chat::readLineCredentials(module->reportConnection));
        other->setCredentials(zm::ChatChannel::Slack,
                              zm::chat::readSlackCredentials(module->reportConnection));
        other->start();
        ASSERT_TRUE(waitFor([&] { return outbox.box->isIdle() && other->isIdle(); }));
        QTest::qWait(100);
        EXPECT_EQ(server.requests().size(), 2);
        EXPECT_EQ(server.answered(text, 0), 1);
        EXPECT_EQ(server.answered(text), 0);
        EXPECT_EQ(server.answered("ถัดไป"), 1);
        ASSERT_EQ(stored().size(), 1);
        EXPECT_TRUE(stored()[0].unconfirmed);
        EXPECT_EQ(window.chatOutboxButton->text(), "ข้อความแชทรอส่ง 1");

        // The list shows it as unconfirmed; "ส่งอีกครั้ง" sends it once.
        bool opened = false;
        zm::setModalHandler([&](QDialog& d) {
            auto& list = dynamic_cast<zm::ChatOutboxDialog&>(d);
            opened = true;
            EXPECT_EQ(list.table->rowCount(), 1);
            EXPECT_EQ(list.table->item(0, 2)->text(), text);
            EXPECT_EQ(list.table->item(0, 4)->text(),
                      "ไม่ได้รับคำตอบ ไม่ทราบว่าส่งถึงหรือไม่ รอสั่งส่งอีกครั้งหรือลบ");
            list.table->setCurrentCell(0, 2);
            list.resendButton->click();
            EXPECT_TRUE(outbox.settle());
            EXPECT_EQ(list.table->rowCount(), 0);
            list.closeButton->click();
            return int(QDialog::Accepted);
        });
        window.chatOutboxButton->click();
        zm::setModalHandler(nullptr);
        EXPECT_TRUE(opened);
        EXPECT_EQ(server.answered(text), 1);
        EXPECT_EQ(server.requests().size(), 3);
        EXPECT_TRUE(stored().isEmpty());
    }
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// A program that ends, or ended without a word, while its request to a
// service without a retry key was out leaves the announcement unconfirmed:
// the program after it does not send it again by itself. LINE's push, whose
// retry key LINE knows again, is taken over and sent.
TEST_F(ChatNotify, AProgramEndingWhileItsRequestIsOutLeavesItForTheUser) {
    addLineToken(kToken);
    addSlackBot("VADuv", server.url(kWebhookPath));
    server.stopAnswering();
    module->sendSlackNotification("สแลค");
    ASSERT_TRUE(server.waitForRequests(1));
    outbox.box.reset(); // ends with the request out
    server.answerWith(200);
    auto next = outbox.make();
    next->setCredentials(zm::ChatChannel::Slack,
                         zm::chat::readSlackCredentials(module->reportConnection));
    next->setCredentials(zm::ChatChannel::Line,
                         zm::chat::readLineCredentials(module->reportConnection));
    next->start();
    ASSERT_TRUE(waitFor([&] { return next->isIdle(); }));
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), 1);
    ASSERT_EQ(next->waiting().size(), 1);
    EXPECT_TRUE(next->waiting()[0].unconfirmed);
    EXPECT_EQ(next->waiting()[0].lastError, "ZM ปิดก่อนได้รับคำตอบ");
    ASSERT_TRUE(next->resendNow(next->waiting()[0].id));
    ASSERT_TRUE(waitFor([&] { return next->isIdle() && next->waiting().isEmpty(); }));
    EXPECT_EQ(server.answered("สแลค"), 1);

    // A program that ended without a word an hour ago while sending.
    next.reset();
    server.clear();
    const QString anHourAgo =
        QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODateWithMs);
    QJsonArray entries;
    for (const auto& [id, channel, text] :
         {std::tuple{"s-1", "slack", "สแลคค้าง"}, std::tuple{"l-1", "line", "ไลน์ค้าง"}})
        entries.append(QJsonObject{{"id", id},
                                   {"channel", channel},
                                   {"text", QString::fromUtf8(text)},
                                   {"queuedAt", anHourAgo},
                                   {"nextAttemptAt", anHourAgo},
                                   {"attempts", 1},
                                   {"failures", 0},
                                   {"held", false},
                                   {"claimedBy", "a-program-gone"},
                                   {"claimedAt", anHourAgo}});
    {
        QFile f(outbox.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"entries", entries}}).toJson());
    }
    auto after = outbox.make();
    after->setCredentials(zm::ChatChannel::Slack,
                          zm::chat::readSlackCredentials(module->reportConnection));
    after->setCredentials(zm::ChatChannel::Line,
                          zm::chat::readLineCredentials(module->reportConnection));
    after->start();
    ASSERT_TRUE(waitFor([&] { return after->isIdle(); }));
    QTest::qWait(100);
    QStringList sent;
    for (const RecordedRequest& r : server.requests())
        sent << r.text();
    EXPECT_EQ(sent, QStringList{"ไลน์ค้าง"});
    ASSERT_EQ(after->waiting().size(), 1);
    EXPECT_EQ(after->waiting()[0].text, "สแลคค้าง");
    EXPECT_TRUE(after->waiting()[0].unconfirmed);
    EXPECT_TRUE(after->waiting()[0].claimedBy.isEmpty());
    dialogs->expectDone();
}

// A damaged outbox file: every announcement still readable in it is kept and
// sent, once, also with a second program on the same file; the file is put
// aside as it was; the status bar and the list tell it, without a box.
TEST_F(ChatNotify, ADamagedOutboxKeepsWhatCanBeReadAndTellsIt) {
    addLineToken(kToken);
    addSlackBot("VADuv", server.url(kWebhookPath));
    auto entry = [](const char* id, const char* channel, const QString& text) {
        return QJsonDocument(QJsonObject{{"id", id},
                                         {"channel", channel},
                                         {"text", text},
                                         {"queuedAt", "2027-01-02T03:04:05.000Z"},
                                         {"nextAttemptAt", "2027-01-02T03:04:05.000Z"},
                                         {"attempts", 0},
                                         {"failures", 0},
                                         {"held", false}})
            .toJson(QJsonDocument::Indented);
    };
    // A text with braces and quotes; a garbled entry; a file cut short.
    const QByteArray damaged = "{\n  \"entries\": [\n" + entry("a-1", "line", "หนึ่ง {\"x\": 1}") +
                               ",\n\x01\xff##\n" + entry("b-2", "slack", "สอง") +
                               ",\n{ \"id\": \"c-3\", \"channel\": \"li" + "\x00\n" +
                               entry("d-4", "line", "สี่ }{");
    {
        QFile f(outbox.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    QStringList notices;
    QObject::connect(outbox.box.get(), &zm::ChatOutbox::damaged,
                     [&](const QString& t) { notices << t; });
    zm::MainWindow window;
    window.loginTimer->stop();
    window.attachChatOutbox(outbox.box.get());
    window.show();
    // What can be read is shown before anything was sent.
    EXPECT_EQ(window.chatOutboxButton->text(), "ข้อความแชทรอส่ง 3");

    auto other = outbox.make();
    other->setCredentials(zm::ChatChannel::Line,
                          zm::chat::readLineCredentials(module->reportConnection));
    other->setCredentials(zm::ChatChannel::Slack,
                          zm::chat::readSlackCredentials(module->reportConnection));
    zm::startChatOutbox(module->reportConnection);
    other->start();
    ASSERT_TRUE(waitFor([&] { return outbox.box->isIdle() && other->isIdle(); }));
    QTest::qWait(100);

    QStringList sent;
    for (const RecordedRequest& r : server.requests())
        sent << r.text();
    // Each once; LINE's two in the order they were made (the channels go
    // side by side).
    QStringList each = sent;
    each.sort();
    QStringList expected{"หนึ่ง {\"x\": 1}", "สอง", "สี่ }{"};
    expected.sort();
    EXPECT_EQ(each, expected);
    EXPECT_LT(sent.indexOf("หนึ่ง {\"x\": 1}"), sent.indexOf("สี่ }{"));
    EXPECT_TRUE(outbox.box->waiting().isEmpty());

    // The damaged file lies aside as it was.
    const QFileInfoList aside = QDir(QFileInfo(outbox.path()).absolutePath())
                                    .entryInfoList({"chat-outbox.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(aside.first().absoluteFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    // Told once, on the status bar (also after nothing waits any more) and in the list.
    ASSERT_EQ(notices.size(), 1);
    const QString notice = "ไฟล์ข้อความแชทรอส่งเสียหาย: อ่านได้ 3 ข้อความ ซึ่งยังรอส่งตามปกติ "
                           "ไฟล์เดิมเก็บไว้ที่ " +
                           QDir::toNativeSeparators(aside.first().absoluteFilePath());
    EXPECT_EQ(notices.first(), notice);
    EXPECT_TRUE(window.chatNoticeButton->isVisible());
    EXPECT_EQ(window.chatNoticeButton->text(), notice);
    bool opened = false;
    zm::setModalHandler([&](QDialog& d) {
        auto& list = dynamic_cast<zm::ChatOutboxDialog&>(d);
        opened = true;
        EXPECT_EQ(list.noticeLabel->text(), notice);
        EXPECT_FALSE(list.noticeLabel->isHidden());
        EXPECT_EQ(list.table->rowCount(), 0);
        return int(QDialog::Accepted);
    });
    window.chatNoticeButton->click();
    zm::setModalHandler(nullptr);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(window.chatNoticeButton->isVisible()) << "told after the list was seen";
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(ChatNotify, TwoProgramsOnOneMachineSendEachAnnouncementOnce) {
    addLineToken(kToken);
    auto other = outbox.make();
    other->setCredentials(zm::ChatChannel::Line,
                          zm::chat::readLineCredentials(module->reportConnection));
    for (int i = 1; i <= 5; ++i)
        module->sendLineNotification(QString("ข้อความ %1").arg(i));
    other->start();
    ASSERT_TRUE(waitFor([&] { return outbox.box->isIdle() && other->isIdle(); }));
    QStringList texts;
    for (const RecordedRequest& r : server.requests())
        texts << r.text();
    EXPECT_EQ(texts, (QStringList{"ข้อความ 1", "ข้อความ 2", "ข้อความ 3", "ข้อความ 4", "ข้อความ 5"}));

    // One program ends while sending: the other one takes over.
    server.clear();
    server.stopAnswering();
    module->sendLineNotification("ค้าง");
    ASSERT_TRUE(server.waitForRequests(1));
    outbox.box.reset();
    server.answerWith(200);
    other->start();
    ASSERT_TRUE(waitFor([&] { return other->isIdle() && other->waiting().isEmpty(); }));
    EXPECT_EQ(server.answered("ค้าง"), 1);
}

// While the oldest announcement of a channel waits for its retry, the next
// one of that channel waits behind it; the other channel is not held up.
TEST_F(ChatNotify, AFirstAnnouncementWaitingForItsRetryKeepsTheNextOfItsChannelBehindIt) {
    addLineToken(kToken);
    addSlackBot("VADuv", server.url(kWebhookPath));
    outbox.box->setRetryDelays(400, 400);
    server.answerWith(200);
    server.answerNextWith({{500, {}}});
    module->sendLineNotification("แรก");
    module->sendLineNotification("ที่สอง");
    module->sendSlackNotification("สแลค");
    ASSERT_TRUE(server.waitForRequests(4));
    ASSERT_TRUE(outbox.settle());
    QStringList order;
    for (const RecordedRequest& r : server.requests())
        order << QString("%1 %2").arg(r.text()).arg(r.answeredWith);
    EXPECT_EQ(order, (QStringList{"แรก 500", "สแลค 200", "แรก 200", "ที่สอง 200"}));
    const QList<RecordedRequest>& got = server.requests();
    ASSERT_EQ(got.size(), 4);
    EXPECT_GE(got[2].arrivedMs - got[0].arrivedMs, 380) << "retried before its delay";
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(stored().isEmpty());
    dialogs->expectDone();
}

// The delay after a failure: 10 s, doubling with each failure in a row up to
// 10 minutes, as the program's outbox keeps it (its own defaults).
TEST_F(ChatNotify, TheRetryDelayStartsAtTenSecondsAndDoublesUpToTenMinutes) {
    addLineToken(kToken);
    server.answerWith(500);
    zm::ChatOutbox box(QFileInfo(outbox.path()).dir().filePath("defaults.json"));
    box.setCredentials(zm::ChatChannel::Line,
                       zm::chat::readLineCredentials(module->reportConnection));
    const QList<int> expectedSeconds{10, 20, 40, 80, 160, 320, 600, 600};
    QString id;
    for (int n = 0; n < expectedSeconds.size(); ++n) {
        SCOPED_TRACE("failure " + std::to_string(n + 1));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        if (n == 0)
            id = box.enqueue(zm::ChatChannel::Line, "ช้า");
        else
            ASSERT_TRUE(box.resendNow(id));
        ASSERT_TRUE(waitFor([&] {
            const auto w = box.waiting();
            return w.size() == 1 && w[0].failures == n + 1 && w[0].claimedBy.isEmpty();
        }));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        const QDateTime next = box.waiting()[0].nextAttemptAt;
        const qint64 ms = qint64(expectedSeconds[n]) * 1000;
        EXPECT_LE(before.msecsTo(next), ms + before.msecsTo(after)) << "waits too long";
        EXPECT_GE(after.msecsTo(next), ms - before.msecsTo(after)) << "waits too short";
        EXPECT_FALSE(box.waiting()[0].held);
    }
    EXPECT_EQ(server.answered("ช้า", 500), expectedSeconds.size());
    box.drop(id);
}

// An announcement claimed by a program that stopped without letting it go is
// taken over once its claim is stale, and sent once although two programs
// look at it; one claimed just now by a live program is left to it.
TEST_F(ChatNotify, AStaleClaimOfAStoppedProgramIsTakenOverOnceAndALiveOneIsLeftAlone) {
    addLineToken(kToken);
    server.answerWith(200);
    outbox.box.reset();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto entry = [&](const QString& text, const QDateTime& claimedAt) {
        const QString at = now.addSecs(-3600).toString(Qt::ISODateWithMs);
        return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"channel", "line"},
                           {"text", text},
                           {"queuedAt", at},
                           {"nextAttemptAt", at},
                           {"attempts", 1},
                           {"failures", 0},
                           {"waitUntil", ""},
                           {"lastError", ""},
                           {"held", false},
                           {"claimedBy", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"claimedAt", claimedAt.toString(Qt::ISODateWithMs)}};
    };
    {
        QFile f(outbox.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            QJsonDocument(QJsonObject{{"entries", QJsonArray{entry("ทิ้งไว้", now.addSecs(-600))}}})
                .toJson());
    }
    outbox.box = outbox.make();
    zm::chatOutbox = outbox.box.get();
    auto other = outbox.make();
    other->setCredentials(zm::ChatChannel::Line,
                          zm::chat::readLineCredentials(module->reportConnection));
    zm::startChatOutbox(module->reportConnection);
    other->start();
    ASSERT_TRUE(waitFor([&] { return outbox.box->isIdle() && other->isIdle(); }));
    EXPECT_EQ(server.answered("ทิ้งไว้"), 1);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(outbox.box->waiting().isEmpty());

    // A claim of a moment ago belongs to a program still sending it.
    {
        QFile f(outbox.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(QJsonObject{{"entries", QJsonArray{entry("กำลังส่ง", now)}}}).toJson());
    }
    outbox.box->start();
    other->start();
    QTest::qWait(500);
    EXPECT_EQ(server.answered("กำลังส่ง"), 0) << "a live program's claim was taken";
    EXPECT_EQ(outbox.box->waiting().size(), 1);
    dialogs->expectDone();
}

// The main window tells a failure on its status bar, without a box, and
// counts what waits; its list shows the waiting announcements in order and
// resends or drops the chosen one.
TEST_F(ChatNotify, TheMainWindowCountsWhatWaitsAndItsListResendsAndDrops) {
    addLineToken(kToken);
    server.answerWith(401);
    zm::MainWindow window;
    window.loginTimer->stop();
    window.attachChatOutbox(outbox.box.get());
    window.show();
    for (const char* t : {"หนึ่ง", "สอง", "สาม"})
        module->sendLineNotification(QString::fromUtf8(t));
    ASSERT_TRUE(outbox.settle());
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_TRUE(window.chatNoticeButton->isVisible());
    EXPECT_TRUE(window.chatNoticeButton->text().contains("LINE: HTTP 401"))
        << window.chatNoticeButton->text().toStdString();
    EXPECT_TRUE(clean(window.chatNoticeButton->text(), server.baseUrl()));
    EXPECT_TRUE(window.chatOutboxButton->isVisible());
    EXPECT_EQ(window.chatOutboxButton->text(), "ข้อความแชทรอส่ง 3");

    bool opened = false;
    zm::setModalHandler([&](QDialog& d) {
        auto& list = dynamic_cast<zm::ChatOutboxDialog&>(d);
        opened = true;
        EXPECT_EQ(list.objectName(), "ChatOutboxDialog");
        QStringList texts;
        for (int r = 0; r < list.table->rowCount(); ++r)
            texts << list.table->item(r, 2)->text();
        EXPECT_EQ(texts, (QStringList{"หนึ่ง", "สอง", "สาม"}));
        EXPECT_EQ(list.table->item(0, 1)->text(), "LINE");
        EXPECT_TRUE(list.table->item(0, 5)->text().contains("401"));

        // Drop the second after a Yes; No keeps it.
        list.table->setCurrentCell(1, 2);
        dialogs->expect(zm::MsgKind::Confirmation, "ยืนยันการลบ", zm::No);
        list.dropButton->click();
        EXPECT_EQ(list.table->rowCount(), 3);
        dialogs->expect(zm::MsgKind::Confirmation, "ยืนยันการลบ", zm::Yes);
        list.dropButton->click();
        EXPECT_EQ(list.table->rowCount(), 2);

        // The token is put right: resend the first now.
        server.clear();
        server.answerWith(200);
        list.table->setCurrentCell(0, 2);
        list.resendButton->click();
        EXPECT_TRUE(outbox.settle());
        EXPECT_EQ(list.table->rowCount(), 1);
        EXPECT_EQ(list.table->item(0, 2)->text(), "สาม");
        list.closeButton->click();
        return int(QDialog::Accepted);
    });
    window.chatOutboxButton->click();
    EXPECT_TRUE(opened);
    QStringList sent;
    for (const RecordedRequest& r : server.requests())
        sent << r.text();
    EXPECT_EQ(sent, QStringList{"หนึ่ง"});
    EXPECT_EQ(window.chatOutboxButton->text(), "ข้อความแชทรอส่ง 1");
    dialogs->expectDone();
}

} // namespace
