// Every window, dialog and picker shows a Thai caption: none shows its
// automation name (its objectName) or a caption of Latin letters only, and
// every date field keeps to the dates the databases store. The main window
// is apart: its caption is the program's version.
#include "support/ChatRecorder.h"
#include "support/DataModuleFixture.h"

#include "app/ChatOutboxDialog.h"
#include "app/MainWindow.h"
#include "issue/Plant1IssueBatchPicker.h"
#include "issue/Plant1IssueWindow.h"
#include "issue/Plant2IssueBatchPicker.h"
#include "issue/Plant2IssueWindow.h"
#include "masterdata/FormulaListWindow.h"
#include "masterdata/ProductDialog.h"
#include "masterdata/ProductListWindow.h"
#include "masterdata/QrLabelWindow.h"
#include "orders/PartnerPurchaseOrderDialog.h"
#include "orders/PartnerSaleOrderDialog.h"
#include "orders/ProductionOrderDialog.h"
#include "orders/ProductionOrderWindow.h"
#include "orders/PurchaseOrderCopyPicker.h"
#include "orders/SaleOrderConfirmationWindow.h"
#include "orders/SaleOrderPicker.h"
#include "planning/PlanCustomerPicker.h"
#include "planning/PlanEntryDialog.h"
#include "planning/PlanLineDialog.h"
#include "planning/PlanListWindow.h"
#include "planning/PlanProductPicker.h"
#include "plant/MaterialUseWindow.h"
#include "plant/Plant1DataWindow.h"
#include "plant/Plant2DataWindow.h"
#include "receipt/Plant1ReceiptBatchPicker.h"
#include "receipt/Plant1ReceiptWindow.h"
#include "receipt/Plant2ReceiptBatchPicker.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/PurchaseOrderPicker.h"
#include "receipt/SandSummaryWindow.h"
#include "receipt/StoneSummaryWindow.h"
#include "receipt/SupplierPicker.h"
#include "session/ConnectionDialog.h"
#include "session/LoginDialog.h"
#include "session/UserDialog.h"
#include "session/UserListWindow.h"

#include <QDateEdit>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "ui/DateRangeBar.h"

using namespace zmtest;

namespace {

class WindowTitles : public DataModuleTest {
protected:
    // The base fixture goes first, since the connections and the dialog recorder used after it
    // belong to it.
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        dialogs->allowAny(zm::Ok); // screens may report what their first load finds
    }
};

// Gives back a function that creates the screen, not the screen itself, so nothing is built until
// the loop in the test calls it. The screen gets no parent, so the caller owns it. A Screen type
// used here needs a constructor that accepts a null parent.
template <class Screen> std::function<QWidget*()> make() {
    return [] { return new Screen(nullptr); };
}

// True when the text has no Thai letter at all, so also for an empty text or one of digits and
// signs. One Thai letter is enough for false: "ZM 2" gives true, "ZM รายงาน" false. The range is
// the Unicode block for Thai; isLetter() leaves out its digits and combining vowel and tone marks.
bool latinOnly(const QString& text) {
    for (QChar c : text)
        if (c.isLetter() && c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F)
            return false;
    return true;
}

TEST_F(WindowTitles, EveryScreenHasAThaiCaptionAndStoredDatesOnly) {
    // Declared before the list because the last entry refers to it, and so it also outlives the
    // dialog made from it.
    TestOutbox outbox;
    // Most screens need only a parent and use make; the two that take a further argument have a
    // lambda of their own.
    const QList<std::function<QWidget*()>> screens = {
        make<zm::LoginDialog>(),
        [this] { return new zm::ConnectionDialog(module->plantConnection, nullptr); },
        make<zm::UserListWindow>(),
        make<zm::UserDialog>(),
        make<zm::Plant1DataWindow>(),
        make<zm::Plant2DataWindow>(),
        make<zm::MaterialUseWindow>(),
        make<zm::Plant1ReceiptWindow>(),
        make<zm::Plant2ReceiptWindow>(),
        make<zm::PurchaseOrderPicker>(),
        make<zm::SupplierPicker>(),
        make<zm::Plant2ReceiptBatchPicker>(),
        make<zm::Plant1ReceiptBatchPicker>(),
        make<zm::SandSummaryWindow>(),
        make<zm::StoneSummaryWindow>(),
        make<zm::Plant2IssueWindow>(),
        make<zm::Plant1IssueWindow>(),
        make<zm::Plant1IssueBatchPicker>(),
        make<zm::Plant2IssueBatchPicker>(),
        make<zm::SaleOrderConfirmationWindow>(),
        make<zm::PartnerSaleOrderDialog>(),
        make<zm::SaleOrderPicker>(),
        make<zm::ProductionOrderWindow>(),
        make<zm::ProductionOrderDialog>(),
        make<zm::PartnerPurchaseOrderDialog>(),
        make<zm::PurchaseOrderCopyPicker>(),
        make<zm::PlanListWindow>(),
        make<zm::PlanEntryDialog>(),
        make<zm::PlanLineDialog>(),
        make<zm::PlanProductPicker>(),
        make<zm::PlanCustomerPicker>(),
        make<zm::ProductListWindow>(),
        make<zm::ProductDialog>(),
        make<zm::FormulaListWindow>(),
        make<zm::QrLabelWindow>(),
        [&outbox] { return new zm::ChatOutboxDialog(*outbox.box, nullptr); },
    };

    // Faults are gathered and reported together, so one run names all the windows to be put right.
    QStringList wrong;
    for (const auto& create : screens) {
        // Each window is destroyed, with its child widgets, before the next one is created.
        std::unique_ptr<QWidget> w(create());
        // Trimmed, so that a caption of blanks counts as empty.
        const QString title = w->windowTitle().trimmed();
        if (title.isEmpty() || title == w->objectName() || latinOnly(title))
            wrong << w->objectName() + ": \"" + title + "\"";
        // The search goes down through all levels of child widgets, so a date field inside a panel
        // or bar is found too. Both limits have to match; a field that is off adds a line with its
        // window, its name and its two limits. A window without date fields passes.
        for (const QDateEdit* edit : w->findChildren<QDateEdit*>())
            if (edit->minimumDate() != zm::firstStoredDate() ||
                edit->maximumDate() != zm::lastStoredDate())
                wrong << w->objectName() + "/" + edit->objectName() + ": " +
                             edit->minimumDate().toString(Qt::ISODate) + " .. " +
                             edit->maximumDate().toString(Qt::ISODate);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    // Guards the length of the list: an entry dropped by mistake fails here although all remaining
    // windows pass. Whoever adds or removes a screen above changes this number as well.
    EXPECT_EQ(screens.size(), 36);
}

} // namespace
