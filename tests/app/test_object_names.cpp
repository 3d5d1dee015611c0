// The objectName of every window, dialog and picker and of their named
// controls are the automation names that tests and any UI automation find
// widgets by. Whatever the C++ classes and members are called, the tree of
// those names stays as recorded in object_names.txt.
//
// After a deliberate change of a name, write the file anew with
//   ZM_WRITE_OBJECT_NAMES=1 build/tests/app_test_object_names
// and review the difference.
#include "support/DataModuleFixture.h"

#include "app/MainU.h"
#include "issue/FindPlant1BatchU.h"
#include "issue/FindPlant2BatchU.h"
#include "issue/ICPlantU.h"
#include "issue/ICU.h"
#include "masterdata/FormulaListWindow.h"
#include "masterdata/ProductDialog.h"
#include "masterdata/ProductListWindow.h"
#include "masterdata/QrLabelWindow.h"
#include "orders/FindPOOrderU.h"
#include "orders/FindSaleOrderU.h"
#include "orders/PLVSOU.h"
#include "orders/PODetailU.h"
#include "orders/SOU.h"
#include "orders/ZMPODetailU.h"
#include "orders/ZelmoranPOU.h"
#include "planning/FindBCARCodeU.h"
#include "planning/FindBCItemsU.h"
#include "planning/MenufacPlanDetailItemU.h"
#include "planning/MenufacPlanEntryU.h"
#include "planning/MenufacPlanU.h"
#include "plant/MaterialUseWindow.h"
#include "plant/Plant1DataWindow.h"
#include "plant/Plant2DataWindow.h"
#include "receipt/FindApcodeU.h"
#include "receipt/FindGRBatch2U.h"
#include "receipt/FindGRBatchU.h"
#include "receipt/FindPOu.h"
#include "receipt/GR2U.h"
#include "receipt/GRU.h"
#include "receipt/SandU.h"
#include "receipt/StoneU.h"
#include "session/ConnectDialog.h"
#include "session/LoginU.h"
#include "session/UserEdit.h"
#include "session/UserU.h"

#include <QAction>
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

TEST_F(ObjectNames, EveryScreenKeepsItsRecordedTreeOfNames) {
    const QList<std::function<QWidget*()>> screens = {
        [] {
            auto* w = new zm::TMainForm(nullptr);
            w->StartTimer->stop();
            return w;
        },
        make<zm::TLoginForm>(),
        [this] { return new zm::TConnectDialog(module->plantConnection, nullptr); },
        make<zm::TUserForm>(),
        make<zm::TUserEditForm>(),
        make<zm::Plant1DataWindow>(),
        make<zm::Plant2DataWindow>(),
        make<zm::MaterialUseWindow>(),
        make<zm::TGR2Form>(),
        make<zm::TGRForm>(),
        make<zm::TFindPOForm>(),
        make<zm::TFindApcodeForm>(),
        make<zm::TFindGRBatchForm>(),
        make<zm::TFindGRBatch2Form>(),
        make<zm::TSandForm>(),
        make<zm::TStoneForm>(),
        make<zm::TICForm>(),
        make<zm::TICPlantForm>(),
        make<zm::TFindPlant1BatchForm>(),
        make<zm::TFindPlant2BatchForm>(),
        make<zm::TSOForm>(),
        make<zm::TPLVDetailForm>(),
        make<zm::TFindSaleOrderForm>(),
        make<zm::TZelmoranPOForm>(),
        make<zm::TZMPODetailForm>(),
        make<zm::TPODetailForm>(),
        make<zm::TFindPOOrderForm>(),
        make<zm::TMenufacPlanForm>(),
        make<zm::TMenufacPlanEntryForm>(),
        make<zm::TMenufacPlanDetailItemForm>(),
        make<zm::TFindBCItemsForm>(),
        make<zm::TFindBCARCodeForm>(),
        make<zm::ProductListWindow>(),
        make<zm::ProductDialog>(),
        make<zm::FormulaListWindow>(),
        make<zm::QrLabelWindow>(),
    };

    QStringList actual;
    for (const auto& create : screens) {
        std::unique_ptr<QWidget> w(create());
        actual << treeOf(*w) << QString();
    }

    const QString path = QString::fromUtf8(qgetenv("ZM_SOURCE_ROOT")) + "/tests/app/object_names.txt";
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

} // namespace
