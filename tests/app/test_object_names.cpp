// The objectName of every window, dialog and picker and of their named
// controls are the automation names that tests and any UI automation find
// widgets by. Whatever the C++ classes and members are called, the tree of
// those names stays as recorded in object_names.txt.
//
// After a deliberate change of a name, write the file anew with
//   ZM_WRITE_OBJECT_NAMES=1 build/tests/app_test_object_names
// and review the difference.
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
#include "session/ConnectionSetupDialog.h"
#include "session/LoginDialog.h"
#include "session/UserDialog.h"
#include "session/UserListWindow.h"
#include "ui/DateRangeBar.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using namespace zmtest;

namespace {

// The nearest Qt class of an object: what the control is, apart from our
// own class names.
QString qtClassOf(const QObject* o) {
    const QMetaObject* m = o->metaObject();
    while (m && !QByteArray(m->className()).startsWith('Q'))
        m = m->superClass();
    return m ? QString::fromLatin1(m->className()) : QString();
}

bool isNamedControl(const QObject* o) {
    if (!o->isWidgetType() && !qobject_cast<const QAction*>(o))
        return false;
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith("qt_");
}

// One line per named widget or action, indented by its depth among named
// ones; unnamed containers are passed through.
void dumpChildren(const QObject* parent, int depth, QStringList& out) {
    for (const QObject* child : parent->children()) {
        if (isNamedControl(child)) {
            out << QString(depth * 2, ' ') + child->objectName() + " " + qtClassOf(child);
            dumpChildren(child, depth + 1, out);
        } else {
            dumpChildren(child, depth, out);
        }
    }
}

QStringList treeOf(const QWidget& top) {
    QStringList out{top.objectName() + " " + qtClassOf(&top)};
    dumpChildren(&top, 1, out);
    return out;
}

class ObjectNames : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        dialogs->allowAny(zm::Ok); // screens may report what their first load finds
    }
};

template <class Screen> std::function<QWidget*()> make() {
    return [] { return new Screen(nullptr); };
}

// Every window, dialog and picker but the main window, each made as its
// command makes it.
QList<std::function<QWidget*()>> everyScreen(zm::DataModule& module, TestOutbox& outbox) {
    return {
        make<zm::LoginDialog>(),
        [&module] { return new zm::ConnectionDialog(module.plantConnection, nullptr); },
        [&module] { return new zm::ConnectionSetupDialog(module, {}, nullptr); },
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
}

TEST_F(ObjectNames, EveryScreenKeepsItsRecordedTreeOfNames) {
    TestOutbox outbox;
    QList<std::function<QWidget*()>> screens{
        [] {
            auto* w = new zm::MainWindow(nullptr);
            w->loginTimer->stop();
            return w;
        },
    };
    screens << everyScreen(*module, outbox);

    QStringList actual;
    for (const auto& create : screens) {
        std::unique_ptr<QWidget> w(create());
        actual << treeOf(*w) << QString();
    }

    const QString path =
        QString::fromUtf8(qgetenv("ZM_SOURCE_ROOT")) + "/tests/app/object_names.txt";
    if (qEnvironmentVariableIsSet("ZM_WRITE_OBJECT_NAMES")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.join('\n').toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split('\n');
    // Line by line, so a difference names the first control that moved.
    const qsizetype n = std::min(expected.size(), actual.size());
    for (qsizetype i = 0; i < n; ++i)
        ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

bool latinOnly(const QString& text) {
    for (QChar c : text)
        if (c.isLetter() && c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F)
            return false;
    return true;
}

// Every window, dialog and picker shows a Thai caption: none shows its
// automation name (its objectName) or a caption of Latin letters only, and
// every date field keeps to the dates the databases store. The main window
// is apart: its caption is the program's version.
TEST_F(ObjectNames, EveryScreenHasAThaiCaptionAndStoredDatesOnly) {
    TestOutbox outbox;
    const QList<std::function<QWidget*()>> screens = everyScreen(*module, outbox);

    QStringList wrong;
    for (const auto& create : screens) {
        std::unique_ptr<QWidget> w(create());
        const QString title = w->windowTitle().trimmed();
        if (title.isEmpty() || title == w->objectName() || latinOnly(title))
            wrong << w->objectName() + ": \"" + title + "\"";
        for (const QDateEdit* edit : w->findChildren<QDateEdit*>())
            if (edit->minimumDate() != zm::firstStoredDate() ||
                edit->maximumDate() != zm::lastStoredDate())
                wrong << w->objectName() + "/" + edit->objectName() + ": " +
                             edit->minimumDate().toString(Qt::ISODate) + " .. " +
                             edit->maximumDate().toString(Qt::ISODate);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    EXPECT_EQ(screens.size(), 37);
}

} // namespace
