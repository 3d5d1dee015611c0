// The user list and the user dialog: adding, changing and deleting rows of
// the plant database's users, always storing a salted hash.
#include "support/DataModuleFixture.h"

#include "session/PasswordHash.h"
#include "session/UserDialog.h"
#include "ui/CloseGuard.h"
#include "session/UserListWindow.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace zmtest;

namespace {

// Every test starts from the same three rows, so the counts of 3 further down refer to SetUp.
// Message boxes are announced with dialogs->expect before the click that raises them, while the
// user dialog itself goes through the handler set by onEditDialog.
class Users : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        // The table is emptied first, so the names and counts the tests compare are exactly those
        // of the rows added next.
        dbs().exec(Db::Plant, "delete from users");
        addUser("demo", zm::PasswordHash::hash("demo1234"), "ผู้ใช้ทดลอง", QVariant());
        // This row alone holds its password as plain text and has a role. The edit test relies on
        // both: a save must turn the text into a hash and leave the 7 as it is.
        addUser("legacy", "old-Secret", "สมชาย ใจดี", 7);
        addUser("somsri", zm::PasswordHash::hash("x"), "สมศรี มีสุข", QVariant());
        // The remembered name is static and outlives any window. Left over from an earlier test,
        // it would decide which row "แก้ไข" opens.
        zm::UserListWindow::setRememberedUserName(QString());
        dialogs->expectDone();
    }
    void TearDown() override {
        // The handler holds this fixture and lambdas that refer to locals of the finished test
        // body, so it must be gone before anything else could open a dialog.
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
    }

    // Stores password exactly as given, so the caller decides whether the row holds a hash or
    // plain text. The values are bound to placeholders and need no quoting.
    static void addUser(const QString& name, const QString& password, const QString& full,
                        const QVariant& role) {
        dbs().exec(Db::Plant,
                   "insert into users (user_name, password, fullname, role) values (?, ?, ?, ?)",
                   {name, password, full, role});
    }
    // Reads the table directly, because the list's model has no password field to ask.
    static QString storedPassword(const QString& name) {
        return dbs()
            .scalar(Db::Plant, "select password from users where user_name = ?", {name})
            .toString();
    }
    // Counts the rows of the table, not those the list shows, so a row written by mistake is
    // noticed even if the list was not refreshed.
    static int userCount() { return dbs().scalar(Db::Plant, "select count(*) from users").toInt(); }

    // The user names the list shows, top to bottom.
    static QStringList listed(zm::UserListWindow& list) {
        QStringList out;
        for (int row : list.userGrid->shownRows())
            out << list.userGrid->cellText(row, "user_name");
        return out;
    }
    // Gives -1 when no row has that name. The callers hand the result straight to clickRow or
    // setCurrentRow, so name must be one the list holds at that moment.
    static int rowOf(zm::UserListWindow& list, const QString& name) {
        for (int row = 0; row < list.userGrid->rowCount(); ++row)
            if (list.userGrid->model()->value(row, "user_name").toString() == name)
                return row;
        return -1;
    }
    // Clicks a cell of the grid as the user does.
    static void clickRow(zm::UserListWindow& list, int row, bool dbl = false) {
        QTableView* view = list.userGrid->view();
        // The click lands in the middle of the full name cell, column 2. visualRect needs a view
        // that has been laid out, which is why tests using this helper show the list and wait
        // until it is exposed; plain button clicks work on a list that was never shown.
        const QModelIndex index = view->model()->index(row, 2);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // The plain click has already been delivered at the same point, so the row counts as
        // clicked before the double click reaches it.
        if (dbl)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // Runs the user dialog through act whenever the list opens it.
    void onEditDialog(std::function<void(zm::UserDialog&)> act) {
        // The handler takes the place of the dialog's own loop: act works the widgets, and the
        // result those clicks left goes back to whoever opened the dialog. It stays installed for
        // later openings until another onEditDialog or TearDown replaces it, so act is copied into
        // it.
        zm::setModalHandler([this, act](QDialog& d) {
            ++dialogsOpened;
            auto* edit = qobject_cast<zm::UserDialog*>(&d);
            // ASSERT_NE needs a function returning void and this lambda returns the result, so a
            // dialog of another type is reported here and then skipped by the test below.
            EXPECT_NE(edit, nullptr);
            if (edit)
                act(*edit);
            return d.result();
        });
    }

    // Setting text this way counts as typing for the close question. A dialog filled with anything
    // and not saved therefore has to be closed with closeTyped; three empty strings leave it
    // untouched.
    static void fill(zm::UserDialog& d, const QString& user, const QString& password,
                     const QString& full) {
        d.userNameEdit->setText(user);
        d.passwordEdit->setText(password);
        d.fullNameEdit->setText(full);
    }

    // "ปิด" on a dialog whose fields were typed into: the close question,
    // answered Yes.
    void closeTyped(zm::UserDialog& d) {
        // The question appears during the click, so its answer must be waiting beforehand. The
        // text comes from the same function the program offers, built on the dialog's title.
        dialogs->expect(zm::MsgKind::Confirmation, zm::discardWorkQuestion(d.windowTitle()),
                        zm::Yes);
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    }

    // Counts every modal dialog that reaches the handler. GoogleTest makes a new fixture object
    // for each test, so it starts at 0.
    int dialogsOpened = 0;
};

} // namespace

TEST_F(Users, ListShowsEveryAccountWithoutPasswords) {
    zm::UserListWindow list;
    list.show();
    EXPECT_EQ(list.objectName(), "UserForm");
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8("รายชื่อผู้ใช้งาน"));
    EXPECT_EQ(list.header->title(), "รายชื่อผู้ใช้งาน");
    EXPECT_EQ(list.addButton->text(), "เพิ่ม");
    EXPECT_EQ(list.editButton->text(), "แก้ไข");
    EXPECT_EQ(list.closeButton->text(), "ปิด");
    ASSERT_EQ(list.userGrid->columnCount(), 3);
    EXPECT_EQ(list.userGrid->column(0).caption, "ลำดับ");
    EXPECT_EQ(list.userGrid->column(0).field, "ID");
    EXPECT_EQ(list.userGrid->column(1).caption, "ชื่อผู้ใช้");
    EXPECT_EQ(list.userGrid->column(1).field, "user_name");
    EXPECT_EQ(list.userGrid->column(2).caption, "ชื่อ - สกุล");
    EXPECT_EQ(list.userGrid->column(2).field, "fullname");
    EXPECT_EQ(listed(list), QStringList({"demo", "legacy", "somsri"}));
    EXPECT_EQ(list.userGrid->cellText(1, "fullname"), "สมชาย ใจดี");
    // The password must be missing from the model altogether; a hidden column would still carry it
    // into the window.
    EXPECT_FALSE(list.userGrid->model()->hasField("password"));
    ASSERT_EQ(list.userGrid->contextMenu()->actions().size(), 1);
    EXPECT_EQ(list.userGrid->contextMenu()->actions()[0]->text(), "แก้ไข");
    // Read-only.
    QAbstractItemModel* shown = list.userGrid->view()->model();
    for (int c = 0; c < shown->columnCount(); ++c)
        EXPECT_FALSE(shown->flags(shown->index(0, c)) & Qt::ItemIsEditable) << c;
}

TEST_F(Users, AddingStoresAFreshHashAndTheNewRowIsListed) {
    zm::UserListWindow list;
    list.show();
    // The lambda runs inside the click on "เพิ่ม" further down. When that click returns, the
    // dialog is finished and its effects can be checked.
    onEditDialog([&](zm::UserDialog& d) {
        EXPECT_EQ(d.objectName(), "UserEditForm");
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("ข้อมูลผู้ใช้งาน"));
        EXPECT_EQ(d.header->title(), "ข้อมูลผู้ใช้งาน");
        // A user being added has no row yet, so there is nothing to delete.
        EXPECT_FALSE(d.deleteButton->isVisible());
        EXPECT_TRUE(d.userNameEdit->text().isEmpty());
        EXPECT_TRUE(d.passwordEdit->text().isEmpty());
        fill(d, "wichai", "ฟ้าใส 99'", "วิชัย ทองดี");
        // The mask has one star per UTF-16 unit, and the Thai tone mark counts as one: 5 for the
        // word, 1 for the space, 2 for the digits and 1 for the quote make 9.
        EXPECT_EQ(d.passwordEdit->displayText(), QString(9, '*'));
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(dialogsOpened, 1);
    // The busy pointer must have been taken back by the time the save is over.
    EXPECT_FALSE(zm::BusyPointer::isBusy());

    const auto row = dbs().rows(
        Db::Plant, "select password, fullname, role from users where user_name = ?", {"wichai"});
    ASSERT_EQ(row.size(), 1);
    const QString stored = row[0][0].toString();
    // The stored text carries its own salt, so it cannot be compared with a second hash of the
    // same password. The prefix shows the kind of hash, and verify shows that it belongs to what
    // was typed.
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    EXPECT_TRUE(zm::PasswordHash::verify(stored, "ฟ้าใส 99'"));
    EXPECT_EQ(row[0][1].toString(), "วิชัย ทองดี");
    EXPECT_TRUE(row[0][2].isNull());
    EXPECT_EQ(listed(list), QStringList({"demo", "legacy", "somsri", "wichai"}));
    // Looks through all message texts shown so far: none may repeat the password.
    EXPECT_FALSE(dialogs->texts().join('\n').contains("ฟ้าใส"));
}

TEST_F(Users, EmptyFieldsAreRefusedInOrderAndNothingIsStored) {
    // The fields are checked in the order user name, password, full name, and only the first empty
    // one is named. With "u" and two empty fields the message is about the password, not the full
    // name. The space at the end of each message is part of the compared text.
    const struct {
        QString user, password, full, message;
    } cases[] = {
        {"", "", "", "Username ต้องไม่เป็นค่าว่าง "},   {"", "p", "n", "Username ต้องไม่เป็นค่าว่าง "},
        {"u", "", "", "Password ต้องไม่เป็นค่าว่าง "},  {"u", "", "n", "Password ต้องไม่เป็นค่าว่าง "},
        {"u", "p", "", "ชื่อ - สกุล ต้องไม่เป็นค่าว่าง "},
    };
    zm::UserListWindow list;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        bool stillOpen = false;
        onEditDialog([&](zm::UserDialog& d) {
            fill(d, c.user, c.password, c.full);
            // Only an error is expected and no save question, so the fields must be checked before
            // the user is asked to confirm.
            dialogs->expect(zm::MsgKind::Error, c.message);
            QTest::mouseClick(d.saveButton, Qt::LeftButton);
            dialogs->expectDone();
            // Noted while the handler runs, because the dialog belongs to the code that opened it
            // and may be gone once the click on "เพิ่ม" returns.
            stillOpen = d.isVisible();
            // In the first case nothing was typed, so the dialog closes without asking. Expecting
            // a question there would leave it unanswered and fail the test.
            if ((c.user + c.password + c.full).isEmpty())
                QTest::mouseClick(d.closeButton, Qt::LeftButton);
            else
                closeTyped(d);
        });
        QTest::mouseClick(list.addButton, Qt::LeftButton);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(userCount(), 3);
    }
    dialogs->expectDone();
}

TEST_F(Users, SpacesCountAsContent) {
    zm::UserListWindow list;
    onEditDialog([&](zm::UserDialog& d) {
        // Just an empty field is refused. A single space passes, and it is hashed without
        // trimming, since verify below accepts exactly " ".
        fill(d, "space", " ", " ");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(zm::PasswordHash::verify(storedPassword("space"), " "));
}

TEST_F(Users, NoToTheSaveQuestionStoresNothingAndKeepsTheDialogOpen) {
    zm::UserListWindow list;
    bool stillOpen = false;
    onEditDialog([&](zm::UserDialog& d) {
        fill(d, "new", "pw", "ชื่อ");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::No);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
        // Both halves matter: a dialog that stayed open but lost its text would make the user type
        // it all again.
        stillOpen = d.isVisible() && d.userNameEdit->text() == "new";
        closeTyped(d);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(userCount(), 3);
}

TEST_F(Users, EditingTheClickedUserReplacesALegacyPasswordWithAHashAndKeepsTheRole) {
    zm::UserListWindow list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    clickRow(list, rowOf(list, "legacy"));
    // The click alone sets the remembered name, before "แก้ไข" is pressed, and opens no dialog.
    EXPECT_EQ(zm::UserListWindow::rememberedUserName(), "legacy");
    onEditDialog([&](zm::UserDialog& d) {
        EXPECT_TRUE(d.deleteButton->isVisible());
        EXPECT_EQ(d.deleteButton->text(), "ลบ");
        EXPECT_EQ(d.userNameEdit->text(), "legacy");
        EXPECT_EQ(d.fullNameEdit->text(), "สมชาย ใจดี");
        // The stored value is never shown, not even masked.
        EXPECT_TRUE(d.passwordEdit->text().isEmpty());
        // Saving needs the password typed again.
        dialogs->expect(zm::MsgKind::Error, "Password ต้องไม่เป็นค่าว่าง ");
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
        dialogs->expectDone();
        d.fullNameEdit->setText("สมชาย ใจดีมาก");
        // The password is the same as before, yet the stored value must change, because the plain
        // text gives way to a hash.
        d.passwordEdit->setText("old-Secret");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(dialogsOpened, 1);

    const auto row = dbs().rows(
        Db::Plant, "select password, fullname, role from users where user_name = ?", {"legacy"});
    ASSERT_EQ(row.size(), 1);
    EXPECT_NE(row[0][0].toString(), "old-Secret");
    EXPECT_TRUE(zm::PasswordHash::verify(row[0][0].toString(), "old-Secret"));
    EXPECT_EQ(row[0][1].toString(), "สมชาย ใจดีมาก");
    // The role set by SetUp must survive a save that changes the other columns.
    EXPECT_EQ(row[0][2].toInt(), 7);
    EXPECT_EQ(userCount(), 3);
    // The row is looked up again because the list is read anew after the save.
    EXPECT_EQ(list.userGrid->cellText(rowOf(list, "legacy"), "fullname"), "สมชาย ใจดีมาก");
}

TEST_F(Users, EverySaveSaltsAfresh) {
    zm::UserListWindow list;
    // Setting the name directly has the effect of a click on the row, so the list need not be
    // shown.
    zm::UserListWindow::setRememberedUserName("demo");
    QStringList stored;
    for (int i = 0; i < 2; ++i) {
        onEditDialog([&](zm::UserDialog& d) {
            d.passwordEdit->setText("same");
            dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
            QTest::mouseClick(d.saveButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.editButton, Qt::LeftButton);
        // Taken inside the loop, as the second save overwrites the first hash.
        stored << storedPassword("demo");
    }
    dialogs->expectDone();
    // The same password is saved twice. Each hash draws its own salt, so the texts differ although
    // both verify.
    EXPECT_NE(stored[0], stored[1]);
    EXPECT_TRUE(zm::PasswordHash::verify(stored[0], "same"));
    EXPECT_TRUE(zm::PasswordHash::verify(stored[1], "same"));
}

TEST_F(Users, WithoutAClickTheFocusedRowIsEditedAndTheNameCarriesOverToTheNextList) {
    {
        // This list is destroyed at the end of the block, so the name can reach the second list
        // only through the static remembered name.
        zm::UserListWindow list;
        list.show();
        // Moving the focus is not a click and remembers nothing. As SetUp cleared the name,
        // "แก้ไข" falls back to the focused row and remembers that one.
        list.userGrid->setCurrentRow(rowOf(list, "somsri"));
        onEditDialog([&](zm::UserDialog& d) {
            EXPECT_EQ(d.userNameEdit->text(), "somsri");
            QTest::mouseClick(d.closeButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.editButton, Qt::LeftButton);
    }
    EXPECT_EQ(zm::UserListWindow::rememberedUserName(), "somsri");
    zm::UserListWindow again;
    again.show();
    // The focus is on "demo" while "somsri" is still remembered. The remembered name wins, as the
    // dialog below shows.
    again.userGrid->setCurrentRow(rowOf(again, "demo"));
    onEditDialog([&](zm::UserDialog& d) {
        EXPECT_EQ(d.userNameEdit->text(), "somsri");
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    });
    QTest::mouseClick(again.editButton, Qt::LeftButton);
    EXPECT_EQ(dialogsOpened, 2);
    dialogs->expectDone();
}

TEST_F(Users, DoubleClickAndTheContextMenuEditTheRow) {
    zm::UserListWindow list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QStringList edited;
    onEditDialog([&](zm::UserDialog& d) {
        edited << d.userNameEdit->text();
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    });
    // The double click opens the dialog by itself and adds "somsri" to edited. The single click
    // after it only picks "demo" for the menu action, so exactly two names are collected.
    clickRow(list, rowOf(list, "somsri"), true);
    clickRow(list, rowOf(list, "demo"));
    list.editAction->trigger();
    EXPECT_EQ(edited, QStringList({"somsri", "demo"}));
    dialogs->expectDone();
}

TEST_F(Users, DeletingAsksAndNoKeepsTheUserAndTheDialogOpen) {
    zm::UserListWindow list;
    zm::UserListWindow::setRememberedUserName("somsri");
    bool openAfterNo = false;
    onEditDialog([&](zm::UserDialog& d) {
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการลบ", zm::No);
        QTest::mouseClick(d.deleteButton, Qt::LeftButton);
        // Checked between the two presses, to be sure the first question was really asked and
        // answered No before the row is counted.
        dialogs->expectDone();
        openAfterNo = d.isVisible();
        EXPECT_EQ(userCount(), 3);
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการลบ", zm::Yes);
        QTest::mouseClick(d.deleteButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(userCount(), 2);
    // The list is read again after the delete, even though this window was never shown.
    EXPECT_EQ(listed(list), QStringList({"demo", "legacy"}));
}

TEST_F(Users, DuplicateNameIsRefusedByTheDatabaseAndTheDialogKeepsTheTypedValues) {
    zm::UserListWindow list;
    bool kept = false;
    onEditDialog([&](zm::UserDialog& d) {
        fill(d, "demo", "pw", "ซ้ำ");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        // The save question comes first and the error second, so the duplicate is found by the
        // insert itself and not by a check beforehand. Only the start of the text is compared,
        // because the database words the rest.
        dialogs->expectPrefix(zm::MsgKind::Error, "ไม่สามารถบันทึกข้อมูลได้ Duplicate entry");
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
        dialogs->expectDone();
        kept = d.isVisible() && d.userNameEdit->text() == "demo" &&
               d.passwordEdit->text() == "pw" && d.fullNameEdit->text() == "ซ้ำ";
        // A failed save must take the busy pointer back as well.
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        closeTyped(d);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    EXPECT_TRUE(kept);
    EXPECT_EQ(userCount(), 3);
    // The existing "demo" must not have been overwritten by the refused row.
    EXPECT_EQ(dbs().scalar(Db::Plant, "select fullname from users where user_name = 'demo'"),
              "ผู้ใช้ทดลอง");
}

TEST_F(Users, QuotesInValuesAreStoredAsTyped) {
    zm::UserListWindow list;
    // Pasted into the statement, this name would end the insert and empty the table. Bound as a
    // value it is plain text, and the count goes from 3 to 4.
    const QString name = "x'); delete from users; --";
    onEditDialog([&](zm::UserDialog& d) {
        fill(d, name, "p", "O'Brien \"อ้วน\"");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(userCount(), 4);
    EXPECT_EQ(dbs().scalar(Db::Plant, "select fullname from users where user_name = ?", {name}),
              "O'Brien \"อ้วน\"");
}

TEST_F(Users, UnreadableTableShowsTheEditAndAddFailures) {
    zm::UserListWindow list;
    zm::UserListWindow::setRememberedUserName("demo");
    // The list was built while the table existed, so only the queries behind the two buttons fail.
    dbs().exec(Db::Plant, "rename table users to users_away");
    // Both buttons must find the failure before opening anything, so this handler fails the test
    // if it is ever called.
    onEditDialog([&](zm::UserDialog&) { ADD_FAILURE() << "no dialog without its row"; });
    dialogs->expectPrefix(zm::MsgKind::Error, "ไม่สามารถแก้ไขข้อมูลได้ ");
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    dialogs->expectPrefix(zm::MsgKind::Error, "ไม่สามารถบันทึกข้อมูลได้ ");
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    // The table gets its name back here because SetUp of the next test deletes from users.
    dbs().exec(Db::Plant, "rename table users_away to users");
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_EQ(dialogs->shown().size(), 2);
    // The message must be longer than its fixed beginning, meaning that a reason follows it.
    EXPECT_GT(dialogs->shown()[0].text.size(), QString("ไม่สามารถแก้ไขข้อมูลได้ ").size());
}

TEST_F(Users, FailedDeleteIsReported) {
    zm::UserListWindow list;
    zm::UserListWindow::setRememberedUserName("legacy");
    onEditDialog([&](zm::UserDialog& d) {
        // Deleting needs the table; it is gone by the time "ลบ" is pressed.
        dbs().exec(Db::Plant, "rename table users to users_away");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการลบ", zm::Yes);
        dialogs->expectPrefix(zm::MsgKind::Error, "ไม่สามารถลบข้อมูลได้ ");
        QTest::mouseClick(d.deleteButton, Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_TRUE(d.isVisible());
        // Put back before the dialog closes, so the list and the count below find the table again.
        // The failed delete is not typed work, and "ปิด" asks nothing.
        dbs().exec(Db::Plant, "rename table users_away to users");
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(userCount(), 3);
}

// Another workstation deletes the user while the dialog is open: the save
// says the user is gone and brings nothing back; "แก้ไข" then says so too,
// instead of opening an empty dialog.
TEST_F(Users, SavingOverAUserDeletedElsewhereIsToldAndStoresNothing) {
    zm::UserListWindow list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    clickRow(list, rowOf(list, "legacy"));
    // The message names the user as it was when the dialog opened, "legacy", and not the "legacy2"
    // typed later.
    const QString gone = "ไม่พบผู้ใช้ \"legacy\" ในฐานข้อมูลแล้ว (อาจถูกลบหรือเปลี่ยนชื่อจากเครื่องอื่น)";
    onEditDialog([&](zm::UserDialog& d) {
        dbs().exec(Db::Plant, "delete from users where user_name = 'legacy'");
        // The name is changed too, so the save could bring the user back under either name. The
        // pattern 'legacy%' in the count below covers both.
        fill(d, "legacy2", "pw", "สมชาย ใจดี");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        dialogs->expect(zm::MsgKind::Error, "ไม่สามารถบันทึกข้อมูลได้ " + gone);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.userNameEdit->text(), "legacy2");
        closeTyped(d);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(dbs()
                  .scalar(Db::Plant, "select count(*) from users where user_name like 'legacy%'")
                  .toInt(),
              0);
    // The list is read again although the save failed, so the user deleted elsewhere disappears
    // from it.
    EXPECT_EQ(listed(list), QStringList({"demo", "somsri"}));

    // "แก้ไข" on the name still remembered: told, no dialog; the next one
    // takes the focused row.
    onEditDialog([&](zm::UserDialog&) { ADD_FAILURE() << "a dialog without its row"; });
    dialogs->expect(zm::MsgKind::Error, "ไม่สามารถแก้ไขข้อมูลได้ " + gone);
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(dialogsOpened, 1);
    // Focus counts only when no name is remembered, so the refused edit just before must have
    // forgotten "legacy". Otherwise this press would report the missing user again.
    list.userGrid->setCurrentRow(rowOf(list, "somsri"));
    onEditDialog([&](zm::UserDialog& d) {
        EXPECT_EQ(d.userNameEdit->text(), "somsri");
        EXPECT_TRUE(d.deleteButton->isVisible());
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    EXPECT_EQ(dialogsOpened, 2);
    dialogs->expectDone();
}

// After a rename "แก้ไข" opens the renamed user, with "ลบ"; after a delete of
// a user another workstation had deleted first, the delete says so.
TEST_F(Users, AfterARenameEditOpensTheRenamedUser) {
    zm::UserListWindow list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    clickRow(list, rowOf(list, "somsri"));
    onEditDialog([&](zm::UserDialog& d) {
        // The password is given as well, since no save is accepted without one, even when only the
        // name changes.
        fill(d, "somsri.m", "pw", "สมศรี มีสุข");
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(listed(list), QStringList({"demo", "legacy", "somsri.m"}));
    // The remembered name must follow the rename. With "somsri" kept, the next "แก้ไข" would look
    // for a user that no longer exists.
    EXPECT_EQ(zm::UserListWindow::rememberedUserName(), "somsri.m");

    onEditDialog([&](zm::UserDialog& d) {
        EXPECT_EQ(d.userNameEdit->text(), "somsri.m");
        EXPECT_EQ(d.fullNameEdit->text(), "สมศรี มีสุข");
        EXPECT_TRUE(d.isEditing());
        EXPECT_TRUE(d.deleteButton->isVisible());
        // Meanwhile another workstation deletes it.
        dbs().exec(Db::Plant, "delete from users where user_name = 'somsri.m'");
        // The question is asked first, and only the delete itself finds that no row is left. The
        // dialog then ends without a click on "ปิด".
        dialogs->expect(zm::MsgKind::Confirmation, "ยืยยันการลบ", zm::Yes);
        dialogs->expect(zm::MsgKind::Error, "ไม่สามารถลบข้อมูลได้ ไม่พบผู้ใช้ \"somsri.m\" ในฐานข้อมูลแล้ว "
                                            "(อาจถูกลบหรือเปลี่ยนชื่อจากเครื่องอื่น)");
        QTest::mouseClick(d.deleteButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(dialogsOpened, 2);
    EXPECT_EQ(listed(list), QStringList({"demo", "legacy"}));
    // Once the user is gone the name is forgotten, so the next "แก้ไข" takes the focused row
    // instead of failing.
    EXPECT_TRUE(zm::UserListWindow::rememberedUserName().isEmpty());
}

// A user typed into and not saved is not thrown away without a question:
// "ปิด", Escape and the close button ask; No keeps the dialog and what was
// typed, Yes closes. An untouched dialog closes at once.
TEST_F(Users, TypedFieldsAskBeforeTheDialogClosesAndAnUntouchedOneClosesAtOnce) {
    zm::UserListWindow list;
    bool keptAfterNo = false;
    onEditDialog([&](zm::UserDialog& d) {
        // One changed field is enough to make the dialog ask.
        d.fullNameEdit->setText("สมหญิง");
        const QString question = zm::discardWorkQuestion(d.windowTitle());
        dialogs->expect(zm::MsgKind::Confirmation, question, zm::No);
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
        dialogs->expect(zm::MsgKind::Confirmation, question, zm::No);
        // Escape is sent to an input field, where the focus would be while typing, so it has to
        // travel from there up to the dialog.
        QTest::keyClick(d.userNameEdit, Qt::Key_Escape);
        dialogs->expectDone();
        keptAfterNo = d.isVisible() && d.fullNameEdit->text() == "สมหญิง";
        // The third question is the first one answered Yes, and it ends the dialog without storing
        // anything.
        closeTyped(d);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(keptAfterNo);
    EXPECT_EQ(userCount(), 3);

    // No answer is prepared here, because an untouched dialog must close without raising a
    // question.
    onEditDialog([&](zm::UserDialog& d) { QTest::mouseClick(d.closeButton, Qt::LeftButton); });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(dialogsOpened, 2);
}
