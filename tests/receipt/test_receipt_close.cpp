// Pulled lines are never thrown away without a question: "ปิด", the
// window's close button and the closing of the main window ask first on a
// receipt that holds unsaved lines, and close at once on one that holds none.
// Escape does nothing to a receipt.
#include "ReceiptFixture.h"

#include "app/MainCommands.h"
#include "app/MainWindow.h"
#include "receipt/Plant1ReceiptWindow.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "ui/CloseGuard.h"

#include <QSignalSpy>
#include <QTimer>

using namespace rt;
using zm::SandTab;

namespace {

class ReceiptClose : public ReceiptTest {
protected:
    // A receipt of each plant with the lines of one pull.
    struct Plant {
        const char* name;
        std::function<zm::ReceiptWindow*(ReceiptClose&)> open;
        QString docket;
    };
    static QList<Plant> plants() {
        return {{"Plant 2",
                 [](ReceiptClose& t) -> zm::ReceiptWindow* {
                     addBatch("DV0000001", "SN0000001", 250, 600, 100, 1000);
                     return t.openScreen<zm::Plant2ReceiptWindow>();
                 },
                 "DV0000001"},
                {"Plant 1",
                 [](ReceiptClose& t) -> zm::ReceiptWindow* {
                     addPlant1Batch("044788", QDateTime(QDate::currentDate(), QTime(8, 0)), 600.5,
                                    0, 1500.25, 0);
                     return t.openScreen<zm::Plant1ReceiptWindow>();
                 },
                 "044788"}};
    }

    QString question(const zm::ReceiptWindow* form) const {
        return zm::discardWorkQuestion(form->windowTitle());
    }
};

} // namespace

TEST_F(ReceiptClose, PulledLinesAskBeforeTheScreenCloses) {
    for (const Plant& plant : plants()) {
        SCOPED_TRACE(plant.name);
        QPointer<zm::ReceiptWindow> form = plant.open(*this);
        dialogs->expectDone();
        pull(form, {plant.docket});
        dialogs->expectDone();
        const int lines = form->tab(SandTab)->lineCount();
        ASSERT_GT(lines, 0);
        EXPECT_TRUE(form->hasUnsavedWork());

        // Escape keeps the screen and its lines, without a question.
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        dialogs->expectDone();
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();

        // "ปิด", answered No: the screen and its lines stay.
        dialogs->expect(zm::MsgKind::Confirmation, question(form), zm::No);
        click(child(form, "BtnClose"));
        dialogs->expectDone();
        ASSERT_FALSE(form.isNull());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->tab(SandTab)->lineCount(), lines);

        // The window's close button (a close event), answered No, the same.
        dialogs->expect(zm::MsgKind::Confirmation, question(form), zm::No);
        EXPECT_FALSE(form->close());
        dialogs->expectDone();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->tab(SandTab)->lineCount(), lines);

        // Yes: closed and freed, nothing stored.
        dialogs->expect(zm::MsgKind::Confirmation, question(form), zm::Yes);
        click(child(form, "BtnClose"));
        dialogs->expectDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
        dialogs->clear();
    }
    EXPECT_EQ(count(Db::Plant, "GRItems"), 0);
    EXPECT_EQ(count(Db::Report, "gritems"), 0);
}

TEST_F(ReceiptClose, AReceiptWithoutLinesClosesWithoutAQuestion) {
    for (const Plant& plant : plants()) {
        SCOPED_TRACE(plant.name);
        QPointer<zm::ReceiptWindow> form = plant.open(*this);
        dialogs->expectDone();
        EXPECT_FALSE(form->hasUnsavedWork());
        click(child(form, "BtnClose"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
    }
}

TEST_F(ReceiptClose, ASavedReceiptClosesWithoutAQuestion) {
    QPointer<zm::ReceiptWindow> form = plants().first().open(*this);
    pull(form, {"DV0000001"});
    dialogs->expect(zm::MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    dialogs->expect(zm::MsgKind::Information, savedText(form));
    click(child(form, "BtnSave"));
    dialogs->expectDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the save closes the screen";
    EXPECT_EQ(dialogs->shown().size(), 2);
}

TEST_F(ReceiptClose, ClosingTheMainWindowAsksForEachScreenWithUnsavedLines) {
    zm::MainWindow main;
    main.loginTimer->stop();
    main.show();
    QSignalSpy ended(&main, &zm::MainWindow::endProgramRequested);
    addBatch("DV0000001", "SN0000001", 250, 600, 100, 1000);
    main.openCommand(zm::MainCommandId::Plant2Receipt);
    main.openCommand(zm::MainCommandId::Plant2Receipt);
    const QList<zm::Plant2ReceiptWindow*> opened = main.findChildren<zm::Plant2ReceiptWindow*>();
    ASSERT_EQ(opened.size(), 2);
    dialogs->expectDone();
    QPointer<zm::ReceiptWindow> withLines = opened[0];
    QPointer<zm::ReceiptWindow> empty = opened[1];
    pull(withLines, {"DV0000001"});
    dialogs->expectDone();

    // No: the program goes on, with the screen and its lines.
    dialogs->expect(zm::MsgKind::Confirmation, question(withLines), zm::No);
    EXPECT_FALSE(main.close());
    dialogs->expectDone();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ended.count(), 0);
    ASSERT_FALSE(withLines.isNull());
    EXPECT_TRUE(withLines->isVisible());
    EXPECT_GT(withLines->tab(SandTab)->lineCount(), 0);

    // Yes: the screens close and the program ends; the empty screen asked nothing.
    dialogs->expect(zm::MsgKind::Confirmation, question(withLines), zm::Yes);
    EXPECT_TRUE(main.close());
    dialogs->expectDone();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(dialogs->shown().size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(withLines.isNull());
    EXPECT_TRUE(empty.isNull() || !empty->isVisible());
}
