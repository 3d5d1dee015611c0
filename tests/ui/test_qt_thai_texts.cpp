// Qt's own buttons and dialogs speak Thai once the program's catalogue is
// installed: the boxes of the Dialogs seam as production shows them, the
// save-file dialog and the report preview, read from the real widgets.
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"
#include "ui/QtTranslation.h"
#include "ui/report/Report.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

#include <functional>

// GoogleTest finds this through argument-dependent lookup, so it has to stand in QString's own
// global namespace, outside the unnamed one below. Failed comparisons then print the Thai text in
// quotes.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class QtThaiTexts : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test reads English texts
    // merely because the catalogue did not load.
    void SetUp() override {
        ASSERT_TRUE(zm::installQtThaiTexts());
        // The Qt dialogs, not a scripted stand-in.
        zm::Dialogs::install(nullptr);
    }
    // The handler set by the report preview test captures that test's local variables by
    // reference, so it has to be gone once the test ends.
    void TearDown() override { zm::setModalHandler(nullptr); }

    // Runs act on the modal dialog that show() opens, from inside its own
    // event loop, as a user would meet it.
    static void whileModal(const std::function<void()>& show,
                           const std::function<void(QWidget&)>& act) {
        // show() blocks in the dialog's own event loop, so the timer below is what gets control
        // back while the dialog is open.
        bool acted = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Ticks that come before the dialog is up find no modal widget and wait for the next
            // one.
            if (!modal || acted)
                return;
            // Set before act() runs, because act() may process events itself and a further tick
            // must not start it a second time.
            acted = true;
            act(*modal);
        });
        poll.start();
        show();
        EXPECT_TRUE(acted) << "no dialog was shown";
    }
};

// Letters of the Latin alphabet, where a text left untranslated shows.
bool hasLatinLetters(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

TEST_F(QtThaiTexts, AYesNoQuestionOfTheProgramAnswersWithThaiButtons) {
    QStringList shown;
    // Starts as a value the question does not offer, so the final check shows that the answer came
    // from the click.
    zm::Button answer = zm::NoButton;
    whileModal(
        [&] {
            answer = zm::Dialogs::current().message(zm::MsgKind::Confirmation, "ยืนยันการบันทึก",
                                                    zm::Yes | zm::No);
        },
        [&](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "ยืนยันการบันทึก");
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "ใช่");
            EXPECT_EQ(box->button(QMessageBox::No)->text(), "ไม่ใช่");
            // The click closes the box and ends its event loop; message() then returns and the
            // checks after whileModal() can run.
            box->button(QMessageBox::No)->click();
        });
    EXPECT_EQ(answer, zm::No);
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(QtThaiTexts, EveryStandardButtonOfABoxIsThai) {
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QMessageBox::Ok, "ตกลง"},        {QMessageBox::Cancel, "ยกเลิก"},
        {QMessageBox::Yes, "ใช่"},         {QMessageBox::No, "ไม่ใช่"},
        {QMessageBox::Save, "บันทึก"},      {QMessageBox::Close, "ปิด"},
        {QMessageBox::Open, "เปิด"},       {QMessageBox::Retry, "ลองใหม่"},
        {QMessageBox::Discard, "ไม่บันทึก"},
    };
    for (const auto& c : cases) {
        // The box is not shown: setStandardButtons() creates the button with its text, so reading
        // it needs no event loop.
        QMessageBox box;
        box.setStandardButtons(c.button);
        EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text));
    }
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), "ตกลง");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "ยกเลิก");
}

TEST_F(QtThaiTexts, TheSaveFileDialogOfTheProgramIsThai) {
    // A text that is not empty, so the last check proves that cancelling returned an empty name.
    QString chosen = "not asked";
    whileModal(
        [&] {
            chosen = zm::Dialogs::current().saveFileName("ส่งออก Excel", QDir::tempPath(),
                                                         "Excel 97-2003|*.xls", "xls");
        },
        [&](QWidget& w) {
            // The cast and the object names looked up below need Qt's own widget dialog; a native
            // system dialog has none of these child widgets.
            auto* dialog = qobject_cast<QFileDialog*>(&w);
            ASSERT_NE(dialog, nullptr);
            const struct {
                const char* label;
                const char* text;
            } labels[] = {{"lookInLabel", "ค้นหาใน:"},
                          {"fileNameLabel", "ชื่อไฟล์:"},
                          {"fileTypeLabel", "ชนิดไฟล์:"}};
            for (const auto& l : labels) {
                auto* label = dialog->findChild<QLabel*>(l.label);
                ASSERT_NE(label, nullptr) << l.label;
                // The ampersand marks the keyboard shortcut and is no part of the visible wording.
                EXPECT_EQ(label->text().remove('&'), QString::fromUtf8(l.text)) << l.label;
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            QStringList texts;
            for (QAbstractButton* b : buttons->buttons())
                texts << b->text().remove('&');
            // The order of the buttons depends on the platform's style, so both are compared in
            // sorted order.
            texts.sort();
            EXPECT_EQ(texts, QStringList({"บันทึก", "ยกเลิก"}));
            // The tool buttons' hints and the list's column titles too.
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (!b->toolTip().isEmpty())
                    EXPECT_FALSE(hasLatinLetters(b->toolTip())) << b->toolTip().toStdString();
            dialog->reject();
        });
    EXPECT_TRUE(chosen.isEmpty()) << "cancelled";
}

TEST_F(QtThaiTexts, TheReportPreviewsCommandsAreThai) {
    zm::report::Report report(zm::report::PageSetup::a4Landscape());
    report.setDocumentName("รายงาน");
    QStringList untranslated, seen;
    // The handler looks through the dialog and returns 0, the value of QDialog::Rejected, at once,
    // so this test needs no timer.
    zm::setModalHandler([&](QDialog& d) {
        for (auto* bar : d.findChildren<QToolBar*>())
            for (QAction* a : bar->actions()) {
                const QString text = a->text().remove('&');
                // Separators, actions with only an icon and texts with a percent sign hold no
                // wording to translate.
                if (a->isSeparator() || text.isEmpty() || text.contains('%'))
                    continue;
                seen << text;
                // PDF and Excel are names that stay in Latin letters inside a Thai text.
                if (hasLatinLetters(text) && !text.contains("PDF") && !text.contains("Excel"))
                    untranslated << text;
            }
        return 0;
    });
    report.showPreview(nullptr);
    // These two checks also show that toolbars were found at all; with none, the list of
    // untranslated texts would be empty and pass.
    EXPECT_TRUE(seen.contains("หน้าถัดไป")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("พิมพ์")) << seen.join(", ").toStdString();
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(", ").toStdString();
}

} // namespace
