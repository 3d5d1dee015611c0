// A receipt whose save cannot open its own connections is told in Thai,
// naming the database, its server and port, with the driver's text after it;
// nothing is written, the lines stay, and the next save goes through.
#include "ReceiptFixture.h"

#include "support/ClosedPort.h"

#include "receipt/Plant1ReceiptWindow.h"

using namespace rt;
using zm::SandTab;

namespace {

class ReceiptConnectFailure : public ReceiptTest {};

} // namespace

TEST_F(ReceiptConnectFailure, ASaveWhoseConnectionIsRefusedNamesTheDatabaseServerAndPort) {
    const QDate today = QDate::currentDate();
    addPlant1Batch("044788", QDateTime(today, QTime(8, 0)), 600.5, 0, 1500.25, 0);
    addPlant1Batch("044789", QDateTime(today, QTime(10, 0)), 0, 800, 900, 0);
    auto* form = openScreen<zm::Plant1ReceiptWindow>();
    dialogs->expectDone();
    pull(form, {"044788", "044789"});
    ASSERT_EQ(form->tab(SandTab)->lineCount(), 2);
    const int lines = form->tab(SandTab)->lineCount() + form->tab(zm::StoneTab)->lineCount() +
                      form->tab(zm::Stone2Tab)->lineCount();

    const int closed = zmtest::closedPort();
    const struct {
        const char* what;
        zm::Connection& (*connection)(zm::DataModule&);
        QString database;
    } cases[] = {
        {"the ERP", [](zm::DataModule& m) -> zm::Connection& { return m.erpConnection; }, "ERP"},
        {"the working database (report)",
         [](zm::DataModule& m) -> zm::Connection& { return m.reportConnection; },
         u("รายงาน (report)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zm::Connection& broken = c.connection(*module);
        const int port = broken.port();
        broken.setPort(closed);
        save(form, zm::MsgKind::Error,
             u("เชื่อมต่อฐานข้อมูล %1 ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %2 ไม่ได้: "
               "เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)\nCan't connect")
                 .arg(c.database)
                 .arg(closed),
             true);
        expectNothingPosted("gritems", Db::Report);
        EXPECT_EQ(form->tab(SandTab)->lineCount(), 2);
        EXPECT_TRUE(form->isVisible());
        broken.setPort(port);
    }
    // With the connection back the same lines are saved.
    save(form);
    EXPECT_EQ(count(Db::Report, "gritems"), lines);
}
