// The product list, the product editor and the product-to-formula list on
// the plant database: adding, changing and deleting products, the checks of
// the editor in their order, and which product the editor opens.
#include "support/DataModuleFixture.h"

#include "masterdata/FormulaListWindow.h"
#include "masterdata/GridNavigator.h"
#include "masterdata/ProductDialog.h"
#include "masterdata/ProductListWindow.h"
#include "ui/CloseGuard.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace zmtest;
using zm::MsgKind;

namespace {

// Drives the product list, the product editor and the formula list with simulated clicks and keys,
// then checks widgets, message boxes and the rows stored in the plant database. Each test starts
// from the same three products and formulas. A test queues the boxes it expects in dialogs and
// installs its editor script with onEditor before the click that opens the editor, because the
// script runs inside that click. Once the click returns, the test compares the table, the grid and
// the remembered code. The table, the modal handler and the static remembered code are shared
// state, so set-up or tear-down resets them.
class Products : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        dbs().exec(Db::Plant, "delete from items");
        dbs().exec(Db::Plant, "delete from sika_formula");
        // The formula codes skip 3 so that a combo position cannot pass for a code: position 2 is
        // formula 4.
        dbs().exec(Db::Plant, "insert into sika_formula (sika_formular, sika_formular_name, "
                              "skika_value) values (1, 'สูตร 1 (1.0 ลิตร/คิว)', 1.0), "
                              "(2, 'สูตร 2 (1.3 ลิตร/คิว)', 1.3), (4, 'สูตร 4 (1.7 ลิตร/คิว)', 1.7)");
        restock();
    }
    // The three products and nothing remembered.
    static void restock() {
        // Emptying the table first lets a test call this again halfway, as the workstation test
        // does before each of its cases.
        dbs().exec(Db::Plant, "delete from items");
        addItem("RMC-180", "คอนกรีตผสมเสร็จ 180 ksc", 1, "2220000000180");
        addItem("RMC-240", "คอนกรีตผสมเสร็จ 240 ksc", 2, "2220000000240");
        addItem("RMC-320", "คอนกรีตผสมเสร็จ 320 ksc", 4, "2220000000320");
        // The remembered code is static and outlives each window, so without this reset a click in
        // one test would decide which product the next test edits.
        zm::ProductListWindow::setRememberedCode(QString());
    }
    void TearDown() override {
        // The installed handler captures the fixture and often a test's locals by reference. It is
        // removed here so that no later dialog can call it once they are gone.
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
    }

    // The values are bound to the placeholders in column order, so names need no quoting. The
    // QVariant parameters also leave room for NULL in the last two columns.
    static void addItem(const QString& code, const QString& name, const QVariant& formula,
                        const QVariant& vaskel) {
        dbs().exec(Db::Plant,
                   "insert into items (code, Name1, Formular1, VaskelCode) values (?, ?, ?, ?)",
                   {code, name, formula, vaskel});
    }
    static int itemCount() { return dbs().scalar(Db::Plant, "select count(*) from items").toInt(); }
    // code, Name1, Formular1, VaskelCode of a product as text; NULL as "<null>".
    static QStringList stored(const QString& code) {
        // The cast lets the number compare as text, and coalesce keeps NULL apart from empty text:
        // a product saved with an empty ERP box gives "" and not "<null>".
        const auto rows =
            dbs().rows(Db::Plant,
                       "select code, coalesce(Name1, '<null>'), coalesce(cast(Formular1 as char), "
                       "'<null>'), coalesce(VaskelCode, '<null>') from items where code = ?",
                       {code});
        // An absent code gives an empty list, which the tests read as "not stored" through
        // isEmpty().
        if (rows.size() != 1)
            return {};
        QStringList out;
        for (const QVariant& v : rows.first())
            out << v.toString();
        return out;
    }
    // Returns -1 for a code that is not listed. Callers pass the result straight on to clickRow or
    // setCurrentRow, so ask only for codes the list holds.
    static int rowOf(zm::ProductListWindow& list, const QString& code) {
        for (int row = 0; row < list.productGrid->rowCount(); ++row)
            if (list.productGrid->model()->value(row, "code").toString() == code)
                return row;
        return -1;
    }
    // Collects the displayed text in the order of the shown rows, so a comparison covers the order
    // of the list as well as its content.
    static QStringList listed(zm::DataGrid* grid, const QString& field) {
        QStringList out;
        for (int row : grid->shownRows())
            out << grid->cellText(row, field);
        return out;
    }
    // A mouse click on a cell of the list, as the user does it.
    static void clickRow(zm::ProductListWindow& list, int row, bool dbl = false) {
        QTableView* view = list.productGrid->view();
        // visualRect answers in viewport coordinates, which is why the clicks below go to the
        // viewport and not to the view itself.
        const QPoint at = view->visualRect(view->model()->index(row, 2)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // The double click follows the plain click, so the row has already been clicked when the
        // editor opens.
        if (dbl)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // Acts on the editor whenever the list opens it.
    void onEditor(std::function<void(zm::ProductDialog&)> act) {
        // The handler stays installed until it is replaced, so one call can serve several
        // openings. Whatever act captures by reference must outlive the last of them.
        zm::setModalHandler([this, act](QDialog& d) {
            ++editorsOpened;
            // A failed cast is reported with EXPECT and then skipped with the if, because an
            // ASSERT returns no value and cannot be used in a lambda that returns one.
            auto* editor = qobject_cast<zm::ProductDialog*>(&d);
            EXPECT_NE(editor, nullptr);
            if (editor)
                act(*editor);
            // Passes on the result the editor set when a button closed it, so the list goes on as
            // after a real modal run.
            return d.result();
        });
    }
    // "ปิด" on an editor whose boxes were changed: the close question,
    // answered Yes.
    void closeChanged(zm::ProductDialog& d) {
        // Queued before the click because the question comes up inside it. Use this only when a
        // box was changed: an untouched editor asks nothing and would leave the expectation open.
        dialogs->expect(MsgKind::Confirmation, zm::discardWorkQuestion(d.windowTitle()), zm::Yes);
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    }
    // What the editor showed when it opened.
    struct Shown {
        // Texts copied while the editor is open, so that the test can compare them after the click
        // has returned.
        QString code, name, formula, vaskel;
        bool deleteVisible = false;
    };
    void recordEditor(Shown& shown) {
        // Each opening overwrites the caller's Shown, which must outlive the handler. Recording
        // changes no box, so the editor closes without a question and none is queued.
        onEditor([&shown](zm::ProductDialog& d) {
            // The values follow the order of the members in Shown. isVisible() is true only when
            // the parents are visible too, so the editor must already be on screen when the
            // handler runs.
            shown = {d.codeEdit->text(), d.nameEdit->text(), d.formulaCombo->currentText(),
                     d.erpCodeEdit->text(), d.deleteButton->isVisible()};
            QTest::mouseClick(d.closeButton, Qt::LeftButton);
        });
    }
    // formulaIndex is the position in the combo, not the formula code: 0, 1 and 2 stand for
    // formulas 1, 2 and 4, and -1 selects none.
    static void fill(zm::ProductDialog& d, const QString& code, const QString& name,
                     int formulaIndex, const QString& vaskel) {
        d.codeEdit->setText(code);
        d.nameEdit->setText(name);
        d.formulaCombo->setCurrentIndex(formulaIndex);
        d.erpCodeEdit->setText(vaskel);
    }

    // Starts at 0 in each test, as the framework builds a new fixture object for each one. It
    // counts the dialogs that reach the handler installed by onEditor.
    int editorsOpened = 0;
};

} // namespace

TEST_F(Products, ListAndFormulaListShowTheirRows) {
    zm::ProductListWindow list;
    list.show();
    EXPECT_EQ(list.objectName(), "ProductForm");
    EXPECT_EQ(list.header->title(), "รายการสินค้า");
    EXPECT_EQ(list.closeButton->text(), "ปิด");
    EXPECT_EQ(list.addButton->text(), "เพิ่ม");
    EXPECT_EQ(list.editButton->text(), "แก้ไข");
    // An ASSERT, because the loop below indexes the columns and must not run past a shorter list.
    ASSERT_EQ(list.productGrid->columnCount(), 3);
    const QStringList captions = {"รหัส", "ชื่อ", "สูตรน้ำยาเร่ง"};
    const QStringList fields = {"code", "Name1", "Formular1"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list.productGrid->column(c).caption, captions[c]);
        EXPECT_EQ(list.productGrid->column(c).field, fields[c]);
    }
    EXPECT_EQ(listed(list.productGrid, "code"), QStringList({"RMC-180", "RMC-240", "RMC-320"}));
    EXPECT_EQ(listed(list.productGrid, "Formular1"), QStringList({"1", "2", "4"}));
    ASSERT_EQ(list.productGrid->contextMenu()->actions().size(), 1);
    EXPECT_EQ(list.productGrid->contextMenu()->actions()[0]->text(), "แก้ไข");
    QAbstractItemModel* shown = list.productGrid->view()->model();
    // No cell can be edited in place, so changes have to go through the editor and its checks.
    for (int c = 0; c < shown->columnCount(); ++c)
        EXPECT_FALSE(shown->flags(shown->index(0, c)) & Qt::ItemIsEditable) << c;
    // The navigator moves the current row and tells where it is.
    EXPECT_EQ(list.navigator->positionLabel->text(), "1 / 3");
    QTest::mouseClick(list.navigator->lastButton, Qt::LeftButton);
    // Rows count from 0 and the label from 1, so row 2 reads "3 / 3".
    EXPECT_EQ(list.productGrid->currentRow(), 2);
    EXPECT_EQ(list.navigator->positionLabel->text(), "3 / 3");
    EXPECT_FALSE(list.navigator->nextButton->isEnabled());
    QTest::mouseClick(list.navigator->previousButton, Qt::LeftButton);
    EXPECT_EQ(list.productGrid->currentRow(), 1);

    zm::FormulaListWindow sika;
    sika.show();
    EXPECT_EQ(sika.objectName(), "SikaForm");
    EXPECT_EQ(sika.header->title(), "สูตรน้ำยาเร่ง");
    EXPECT_EQ(sika.closeButton->text(), "ปิด");
    ASSERT_EQ(sika.formulaGrid->columnCount(), 3);
    const QStringList sikaFields = {"code", "Name1", "Formular"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(sika.formulaGrid->column(c).caption.isEmpty()) << "headed by the field's name";
        EXPECT_EQ(sika.formulaGrid->column(c).field, sikaFields[c]);
        // The view has one column ahead of the fields, so field c is headed at section c + 1. With
        // no caption set, the header falls back to the field name: section 1 reads "code".
        EXPECT_EQ(sika.formulaGrid->view()->model()->headerData(c + 1, Qt::Horizontal).toString(),
                  sikaFields[c]);
    }
    EXPECT_EQ(
        listed(sika.formulaGrid, "Name1"),
        QStringList({"คอนกรีตผสมเสร็จ 180 ksc", "คอนกรีตผสมเสร็จ 240 ksc", "คอนกรีตผสมเสร็จ 320 ksc"}));
    EXPECT_EQ(listed(sika.formulaGrid, "Formular"), QStringList({"1", "2", "4"}));
    dialogs->expectDone();
}

TEST_F(Products, AddingANewProductWithoutAnErpCodeStoresEmptyText) {
    zm::ProductListWindow list;
    list.show();
    onEditor([&](zm::ProductDialog& d) {
        EXPECT_EQ(d.objectName(), "ProductEditForm");
        EXPECT_EQ(d.header->title(), "ข้อมูลผลิตภัณฑ์");
        EXPECT_FALSE(d.deleteButton->isVisible()) << "a new product has no ลบ";
        EXPECT_TRUE(d.saveButton->isVisible());
        EXPECT_TRUE(d.codeEdit->text().isEmpty());
        EXPECT_EQ(d.formulaCombo->currentIndex(), -1);
        // An ASSERT inside this lambda leaves only the lambda; the test body goes on after the
        // click.
        ASSERT_EQ(d.formulaCombo->count(), 3);
        EXPECT_EQ(d.formulaCombo->itemText(2), "สูตร 4 (1.7 ลิตร/คิว)");
        // Position 2 is formula 4, which the stored row must show below.
        fill(d, "PC-01", "เสาเข็ม I-18 x 6 ม.", 2, "");
        dialogs->expect(MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(editorsOpened, 1);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    // "4" proves that the formula's code is stored and not its position 2, and the last "" that an
    // empty ERP box becomes empty text instead of NULL.
    EXPECT_EQ(stored("PC-01"), QStringList({"PC-01", "เสาเข็ม I-18 x 6 ม.", "4", ""}));
    // PC-01 was added last but is listed first, which pins the order of the list to the code.
    EXPECT_EQ(listed(list.productGrid, "code"),
              QStringList({"PC-01", "RMC-180", "RMC-240", "RMC-320"}))
        << "the list is read again when the editor closes";

    // "ปิด" closes without storing; "No" to the question stores nothing.
    onEditor([&](zm::ProductDialog& d) {
        fill(d, "PC-02", "ท่อ", 0, "X");
        dialogs->expect(MsgKind::Confirmation, "ยืยยันการบันทึก", zm::No);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
        // Answering No leaves the editor open with its boxes still changed, so closing it brings
        // up the close question.
        EXPECT_TRUE(d.isVisible());
        closeChanged(d);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    // The three products of the set-up and PC-01; PC-02 was never stored.
    EXPECT_EQ(itemCount(), 4);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(Products, EmptyCodeNameOrFormulaIsRefusedInThatOrder) {
    // formula is a combo position, -1 for none. Each message belongs to the first check that
    // fails: with everything empty the code is reported, with N-1 and no name the name, and the
    // formula only when both are filled. The spacing in the messages is compared exactly.
    const struct {
        QString code, name;
        int formula;
        QString message;
    } cases[] = {
        {"", "", -1, "รหัส  ต้องไม่เป็นค่าว่าง "},     {"", "ชื่อ", 0, "รหัส  ต้องไม่เป็นค่าว่าง "},
        {"N-1", "", -1, "ชื่อ  ต้องไม่เป็นค่าว่าง "},   {"N-1", "", 1, "ชื่อ  ต้องไม่เป็นค่าว่าง "},
        {"N-1", "ชื่อ", -1, "สูตร ต้องไม่เป็นค่าว่าง "},
    };
    zm::ProductListWindow list;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        bool stillOpen = false;
        onEditor([&](zm::ProductDialog& d) {
            // "V" also makes sure a box was changed. In the first case it is the only change, and
            // closeChanged relies on it to get its question.
            fill(d, c.code, c.name, c.formula, "V");
            dialogs->expect(MsgKind::Error, c.message);
            QTest::mouseClick(d.saveButton, Qt::LeftButton);
            // Only the error was queued, so this shows that the refusal comes without the save
            // question. It has to run before closeChanged queues the close question.
            dialogs->expectDone();
            stillOpen = d.isVisible();
            closeChanged(d);
        });
        QTest::mouseClick(list.addButton, Qt::LeftButton);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(itemCount(), 3);
        EXPECT_TRUE(stored("N-1").isEmpty());
    }
    // The same checks guard an existing product: nothing of it changes.
    onEditor([&](zm::ProductDialog& d) {
        d.nameEdit->clear();
        dialogs->expect(MsgKind::Error, "ชื่อ  ต้องไม่เป็นค่าว่าง ");
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
        closeChanged(d);
    });
    // Nothing was clicked in this list, so the editor opens the current row, which is the first
    // one, RMC-180.
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(stored("RMC-180"),
              QStringList({"RMC-180", "คอนกรีตผสมเสร็จ 180 ksc", "1", "2220000000180"}));
}

TEST_F(Products, TheEditorOpensTheCurrentRowUntilARowIsClicked) {
    Shown shown;
    {
        zm::ProductListWindow list;
        list.show();
        // Moved with the keyboard, not clicked: the current row is edited.
        list.productGrid->view()->setFocus();
        QTest::keyClick(list.productGrid->view(), Qt::Key_Down);
        ASSERT_EQ(list.productGrid->currentRow(), 1);
        // This one handler serves the four openings in this block and the one from the second
        // list, each overwriting shown.
        recordEditor(shown);
        QTest::mouseClick(list.editButton, Qt::LeftButton);
        EXPECT_EQ(shown.code, "RMC-240");
        EXPECT_EQ(shown.name, "คอนกรีตผสมเสร็จ 240 ksc");
        EXPECT_EQ(shown.formula, "สูตร 2 (1.3 ลิตร/คิว)");
        EXPECT_EQ(shown.vaskel, "2220000000240");
        EXPECT_TRUE(shown.deleteVisible);

        // After a click the clicked product, wherever the keyboard went since.
        clickRow(list, rowOf(list, "RMC-320"));
        EXPECT_EQ(zm::ProductListWindow::rememberedCode(), "RMC-320");
        QTest::keyClick(list.productGrid->view(), Qt::Key_Up);
        QTest::keyClick(list.productGrid->view(), Qt::Key_Up);
        // The current row is now RMC-180 while RMC-320 is remembered. The two must differ, or the
        // next check could not tell which of them the editor followed.
        ASSERT_EQ(list.productGrid->currentRow(), 0);
        QTest::mouseClick(list.editButton, Qt::LeftButton);
        EXPECT_EQ(shown.code, "RMC-320");
        // The menu and a double click open the editor the same way.
        list.productGrid->contextMenu()->actions()[0]->trigger();
        EXPECT_EQ(shown.code, "RMC-320");
        clickRow(list, rowOf(list, "RMC-180"), true);
        EXPECT_EQ(shown.code, "RMC-180");
        // Two edit clicks, the menu and the double click. The plain click inside clickRow opens
        // nothing.
        EXPECT_EQ(editorsOpened, 4);
    }
    // The remembered product outlives the list.
    zm::ProductListWindow again;
    again.show();
    ASSERT_EQ(again.productGrid->currentRow(), 0);
    // Row 0 is RMC-180, the remembered product itself. Moving to RMC-320 makes the check show that
    // the remembered code wins over the current row.
    again.productGrid->setCurrentRow(2);
    QTest::mouseClick(again.editButton, Qt::LeftButton);
    EXPECT_EQ(shown.code, "RMC-180");
    dialogs->expectDone();
}

TEST_F(Products, EditingChangesTheRowAndItsKey) {
    zm::ProductListWindow list;
    list.show();
    clickRow(list, rowOf(list, "RMC-240"));
    onEditor([&](zm::ProductDialog& d) {
        // Changes all four fields, the key included, so the save must find the row under its old
        // code RMC-240. Position 0 is formula 1.
        fill(d, "RMC-245", "คอนกรีตผสมเสร็จ 245 ksc", 0, "");
        dialogs->expect(MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
        QTest::mouseClick(d.saveButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(stored("RMC-240").isEmpty());
    EXPECT_EQ(stored("RMC-245"), QStringList({"RMC-245", "คอนกรีตผสมเสร็จ 245 ksc", "1", ""}));
    // Still three: the row was updated under its new code, not added beside the old one.
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(listed(list.productGrid, "code"), QStringList({"RMC-180", "RMC-245", "RMC-320"}));
    // The remembered product follows its new code: the next edit opens it.
    EXPECT_EQ(zm::ProductListWindow::rememberedCode(), "RMC-245");
    Shown shown;
    recordEditor(shown);
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    EXPECT_EQ(shown.code, "RMC-245");
    dialogs->expectDone();
}

TEST_F(Products, SavingOverAProductAnotherWorkstationChangedSaysSoAndStoresNothing) {
    // The message names the code under which the editor was opened, whether that product was
    // renamed or deleted since.
    const QString gone = "ไม่สามารถบันทึกข้อมูลได้ ไม่พบสินค้ารหัส RMC-240 แล้ว (เครื่องอื่นเปลี่ยนรหัสหรือลบไป) "
                         "จึงไม่ได้บันทึกสิ่งใด";
    struct Case {
        const char* what;
        const char* otherWorkstation; // run while the editor is open
        const char* message;          // empty: the save closes the editor
        const char* remembered;       // the remembered code afterwards
        QStringList rows;             // codes stored afterwards
    };
    // The "x" only marks that an error is expected; the text compared is gone. In the first two
    // cases the remembered code ends up empty, because RMC-240 no longer exists.
    const QList<Case> cases = {
        {"renamed elsewhere",
         "update items set code = 'RMC-241' where code = 'RMC-240'",
         "x",
         "",
         {"RMC-180", "RMC-241", "RMC-320"}},
        {"deleted elsewhere",
         "delete from items where code = 'RMC-240'",
         "x",
         "",
         {"RMC-180", "RMC-320"}},
        // A server that counts only changed rows reports none here.
        {"saved unchanged", nullptr, "", "RMC-240", {"RMC-180", "RMC-240", "RMC-320"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have renamed or removed RMC-240. This runs before the list is built,
        // so that the list reads the fresh rows.
        restock();
        zm::ProductListWindow list;
        list.show();
        clickRow(list, rowOf(list, "RMC-240"));
        bool stillOpen = false;
        onEditor([&](zm::ProductDialog& d) {
            // Runs after the editor has loaded RMC-240 and before it saves, which is the moment
            // another workstation could interfere. The other case fills in the values already
            // stored, so the save changes nothing and must still succeed.
            if (c.otherWorkstation)
                dbs().exec(Db::Plant, c.otherWorkstation);
            else
                fill(d, "RMC-240", "คอนกรีตผสมเสร็จ 240 ksc", 1, "2220000000240");
            dialogs->expect(MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
            // The error comes after the save question is answered Yes, so it is queued second.
            if (*c.message)
                dialogs->expect(MsgKind::Error, gone);
            QTest::mouseClick(d.saveButton, Qt::LeftButton);
            stillOpen = d.isVisible();
            // No close question is queued: the editor stays open only in the cases that touched no
            // box.
            if (stillOpen)
                QTest::mouseClick(d.closeButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.editButton, Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_EQ(stillOpen, *c.message != 0) << "the editor stays open only to say so";
        EXPECT_EQ(zm::ProductListWindow::rememberedCode(), c.remembered);
        EXPECT_EQ(listed(list.productGrid, "code"), c.rows);
        EXPECT_EQ(stored("RMC-241").isEmpty(), QString(c.what) != "renamed elsewhere");
        // The renamed row keeps its name, formula and ERP code, so the refused save wrote nothing
        // to it under the new code either.
        if (!stored("RMC-241").isEmpty())
            EXPECT_EQ(stored("RMC-241"),
                      QStringList({"RMC-241", "คอนกรีตผสมเสร็จ 240 ksc", "2", "2220000000240"}));
        EXPECT_FALSE(zm::BusyPointer::isBusy());
    }
}

TEST_F(Products, ADuplicateCodeIsRefusedWithTheDatabasesText) {
    zm::ProductListWindow list;
    list.show();
    QString duplicate;
    {
        // What the database says about a second RMC-240.
        QSqlQuery q(dbs().connection(Db::Plant));
        // Learns the server's own wording by provoking the same error directly, so the test does
        // not depend on a fixed text. It needs code to be a unique key.
        ASSERT_FALSE(q.exec("insert into items (code, Name1) values ('RMC-240', 'x')"));
        duplicate = q.lastError().databaseText();
        ASSERT_FALSE(duplicate.isEmpty());
    }
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const QList<Case> cases = {
        {"new product", [&] { QTest::mouseClick(list.addButton, Qt::LeftButton); }},
        {"renamed product",
         [&] {
             // The click makes RMC-180 the remembered product, so the editor opens it and fill
             // then tries to rename it to RMC-240.
             clickRow(list, rowOf(list, "RMC-180"));
             QTest::mouseClick(list.editButton, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillOpen = false;
        onEditor([&](zm::ProductDialog& d) {
            fill(d, "RMC-240", "ซ้ำ", 2, "V-1");
            dialogs->expect(MsgKind::Confirmation, "ยืยยันการบันทึก", zm::Yes);
            // Only the fixed start is matched here; the full text, with the database's part, is
            // compared after the editor has closed.
            dialogs->expectPrefix(MsgKind::Error, "ไม่สามารถบันทึกข้อมูลได้ ");
            QTest::mouseClick(d.saveButton, Qt::LeftButton);
            dialogs->expectDone();
            stillOpen = d.isVisible();
            closeChanged(d);
        });
        c.open();
        EXPECT_TRUE(stillOpen) << "the editor stays open";
        // The refusal, before the close question.
        QString refusal;
        // shown() holds the questions too, so only errors count, and a later one replaces an
        // earlier one. That leaves the refusal of the current case.
        for (const ShownBox& box : dialogs->shown())
            if (box.kind == MsgKind::Error)
                refusal = box.text;
        EXPECT_EQ(refusal, "ไม่สามารถบันทึกข้อมูลได้ " + duplicate);
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        // Neither the product that owns the code nor the one that was to be renamed has changed.
        EXPECT_EQ(stored("RMC-240"),
                  QStringList({"RMC-240", "คอนกรีตผสมเสร็จ 240 ksc", "2", "2220000000240"}));
        EXPECT_EQ(stored("RMC-180"),
                  QStringList({"RMC-180", "คอนกรีตผสมเสร็จ 180 ksc", "1", "2220000000180"}));
        EXPECT_EQ(itemCount(), 3);
    }
}

TEST_F(Products, DeletingAsksFirst) {
    zm::ProductListWindow list;
    list.show();
    clickRow(list, rowOf(list, "RMC-320"));
    // No comes first, because the product must still exist for the Yes round. It stays remembered,
    // so both rounds open RMC-320 without another click.
    for (zm::Button answer : {zm::No, zm::Yes}) {
        onEditor([&](zm::ProductDialog& d) {
            ASSERT_TRUE(d.deleteButton->isVisible());
            EXPECT_EQ(d.deleteButton->text(), "ลบ");
            dialogs->expect(MsgKind::Confirmation, "ยืยยันการลบ", answer);
            QTest::mouseClick(d.deleteButton, Qt::LeftButton);
            // After No the editor is still open and has to be closed here. No box was changed, so
            // it asks nothing.
            if (d.isVisible())
                QTest::mouseClick(d.closeButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.editButton, Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_EQ(stored("RMC-320").isEmpty(), answer == zm::Yes);
    }
    EXPECT_EQ(listed(list.productGrid, "code"), QStringList({"RMC-180", "RMC-240"}));
    EXPECT_FALSE(zm::BusyPointer::isBusy());

    // The deleted product is no longer remembered: editing opens the current row.
    EXPECT_EQ(zm::ProductListWindow::rememberedCode(), "");
    // With nothing remembered, the current row decides. It is set explicitly because the deletion
    // changed the list.
    list.productGrid->setCurrentRow(rowOf(list, "RMC-240"));
    Shown shown;
    recordEditor(shown);
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(shown.code, "RMC-240");
    EXPECT_EQ(editorsOpened, 3);

    // A product another workstation deleted meanwhile: the delete says so.
    clickRow(list, rowOf(list, "RMC-180"));
    onEditor([&](zm::ProductDialog& d) {
        // Removes the row while the editor shows it, so the delete that follows finds nothing. The
        // editor then reports it and stays open.
        dbs().exec(Db::Plant, "delete from items where code = 'RMC-180'");
        dialogs->expect(MsgKind::Confirmation, "ยืยยันการลบ", zm::Yes);
        dialogs->expect(MsgKind::Error, "ไม่สามารถลบข้อมูลได้ ไม่พบสินค้ารหัส RMC-180 แล้ว "
                                        "(เครื่องอื่นเปลี่ยนรหัสหรือลบไป) จึงไม่ได้บันทึกสิ่งใด");
        QTest::mouseClick(d.deleteButton, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
    });
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(zm::ProductListWindow::rememberedCode(), "");
}

TEST_F(Products, AnUnreachablePlantDatabaseIsReportedByTheOperation) {
    zm::ProductListWindow list;
    list.show();
    // With the table renamed, the connection still works but statements that name sika_formula
    // fail. The items table is not touched.
    dbs().exec(Db::Plant, "rename table sika_formula to sika_formula_gone");
    dialogs->expectPrefix(MsgKind::Error, "ไม่สามารถบันทึกข้อมูลได้ ");
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    // Each expectation is queued just before its click, which ties the save wording to adding and
    // the edit wording to editing.
    dialogs->expectPrefix(MsgKind::Error, "ไม่สามารถแก้ไขข้อมูลได้ ");
    QTest::mouseClick(list.editButton, Qt::LeftButton);
    // Renamed back before the checks. Only EXPECT is used in this test, so a failed check cannot
    // skip this step and leave later tests without the table.
    dbs().exec(Db::Plant, "rename table sika_formula_gone to sika_formula");
    dialogs->expectDone();
    EXPECT_EQ(editorsOpened, 0);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    // The table name can only come from the database's error, so finding it shows that the text
    // was passed on to the user.
    for (const ShownBox& b : dialogs->shown())
        EXPECT_TRUE(b.text.contains("sika_formula")) << b.text.toStdString();
}

// A product changed and not saved is not thrown away without a question:
// No keeps the editor and what was typed, Yes closes; an untouched editor
// closes at once.
TEST_F(Products, ChangedBoxesAskBeforeTheEditorClosesAndAnUntouchedOneClosesAtOnce) {
    zm::ProductListWindow list;
    bool keptAfterNo = false;
    onEditor([&](zm::ProductDialog& d) {
        d.nameEdit->setText("ท่อใหม่");
        dialogs->expect(MsgKind::Confirmation, zm::discardWorkQuestion(d.windowTitle()), zm::No);
        // Escape must ask the same question as the close button.
        QTest::keyClick(d.nameEdit, Qt::Key_Escape);
        // Checked inside the handler, before closeChanged closes the editor. The name is still
        // changed after No, so the question comes a second time and is answered Yes.
        keptAfterNo = d.isVisible() && d.nameEdit->text() == "ท่อใหม่";
        closeChanged(d);
    });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(keptAfterNo);

    // No box is expected here, as nothing was typed.
    onEditor([&](zm::ProductDialog& d) { QTest::mouseClick(d.closeButton, Qt::LeftButton); });
    QTest::mouseClick(list.addButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(editorsOpened, 2);
}
