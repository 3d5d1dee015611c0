// The close guard's parts on real widgets: which fields of a form count as
// the user's work, and the question asked before work is thrown away.
#include "ui/CloseGuard.h"
#include "ui/DataGrid.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace {

// A form with one field of every kind, a read-only field and a grid.
struct Form {
    QDialog dialog;
    QLineEdit* text = new QLineEdit(&dialog);
    QLineEdit* shown = new QLineEdit(&dialog);
    QComboBox* choice = new QComboBox(&dialog);
    QComboBox* typed = new QComboBox(&dialog);
    QDateEdit* date = new QDateEdit(QDate(2026, 12, 1), &dialog);
    QSpinBox* number = new QSpinBox(&dialog);
    QCheckBox* tick = new QCheckBox(&dialog);
    QPlainTextEdit* note = new QPlainTextEdit(&dialog);
    zm::DataGrid* grid = new zm::DataGrid(&dialog);

    Form() {
        shown->setReadOnly(true);
        choice->addItems({"a", "b"});
        typed->setEditable(true);
        typed->addItems({"x", "y"});
        date->setCalendarPopup(true);
        grid->setFindPanelVisible(true);
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{text, shown, choice, typed, date, number,
                                                          tick, note, grid})
            layout->addWidget(w);
    }
};

TEST(FieldSnapshot, TellsAChangeOfAnyFieldTheUserCanChangeAndOnlyThose) {
    const struct {
        const char* what;
        std::function<void(Form&)> change;
        bool counts;
    } cases[] = {
        {"typed text", [](Form& f) { f.text->setText("1"); }, true},
        {"another choice", [](Form& f) { f.choice->setCurrentIndex(1); }, true},
        {"text of an editable drop-down", [](Form& f) { f.typed->setEditText("z"); }, true},
        {"a date", [](Form& f) { f.date->setDate(QDate(2026, 12, 2)); }, true},
        {"a number", [](Form& f) { f.number->setValue(3); }, true},
        {"a tick", [](Form& f) { f.tick->setChecked(true); }, true},
        {"a note", [](Form& f) { f.note->setPlainText("n"); }, true},
        {"a shown field", [](Form& f) { f.shown->setText("from the database"); }, false},
        {"the grid's find box",
         [](Form& f) {
             for (QLineEdit* e : f.grid->findChildren<QLineEdit*>())
                 e->setText("find");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form f;
        f.dialog.show();
        zm::FieldSnapshot snapshot;
        EXPECT_FALSE(snapshot.differsFrom(f.dialog)) << "nothing taken yet";
        snapshot.take(f.dialog);
        EXPECT_FALSE(snapshot.differsFrom(f.dialog));
        c.change(f);
        EXPECT_EQ(snapshot.differsFrom(f.dialog), c.counts);
    }
}

class Work final : public QDialog, public zm::UnsavedWork {
public:
    bool unsaved = false;
    bool hasUnsavedWork() const override { return unsaved; }
};

TEST(CloseGuard, AsksOnlyForUnsavedWorkAndTheAnswerDecides) {
    zmtest::ScriptedDialogs dialogs;
    Work work;
    work.setWindowTitle("รับวัตถุดิบ");
    const QString question =
        QString::fromUtf8("หน้าจอ \"รับวัตถุดิบ\" มีรายการที่ยังไม่ได้บันทึก\n"
                          "ถ้าปิดตอนนี้ รายการเหล่านี้จะหายไป ต้องการปิดโดยไม่บันทึกหรือไม่");
    EXPECT_EQ(zm::discardWorkQuestion(work.windowTitle()), question);

    EXPECT_TRUE(zm::mayDiscardWork(work));
    work.unsaved = true;
    dialogs.expect(zm::MsgKind::Confirmation, question, zm::No);
    QCloseEvent kept;
    EXPECT_FALSE(zm::acceptCloseOfWork(work, &kept));
    EXPECT_FALSE(kept.isAccepted());
    dialogs.expect(zm::MsgKind::Confirmation, question, zm::Yes);
    QCloseEvent closed;
    EXPECT_TRUE(zm::acceptCloseOfWork(work, &closed));
    EXPECT_TRUE(closed.isAccepted());
    dialogs.expectDone();

    // A widget that holds no work of its kind always closes.
    QDialog plain;
    EXPECT_TRUE(zm::mayDiscardWork(plain));
    EXPECT_EQ(dialogs.shown().size(), 2);
}

} // namespace
