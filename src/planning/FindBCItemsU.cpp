/*
 * Lets the user pick an ERP item for a plan line. runQuery takes its statement from itemQuery and
 * binds the optional name from the installation settings, the grid shows code, name and unit, and
 * takeRow copies the chosen row to pickedPlanProduct.
 */
#include "FindBCItemsU.h"

#include "data/DataModule.h"
#include "data/PickerChoices.h"
#include "data/Settings.h"
#include "ui/DataGrid.h"

namespace zm {

TFindBCItemsForm::TFindBCItemsForm(QWidget* parent)
    : TPlanPickerForm(QStringLiteral("FindBCItemsForm"), QStringLiteral("ค้นหารหัสสินค้า"), parent) {
    cxGrid1->addColumn(QStringLiteral("รหัส"), QStringLiteral("code"));
    cxGrid1->addColumn(QStringLiteral("ชื่อ-สกุล"), QStringLiteral("itemname"));
    cxGrid1->addColumn(QStringLiteral("หน่วยนับ"), QStringLiteral("unitname"));
    cxGrid1->setFindPlaceholder(QStringLiteral("ใส่รหัส"));
    cxGrid1->setFindDelay(100);
}

// Lists only codes that begin with 111, so 1110 is found and 2111 is not. The left join keeps
// items whose unit code has no match; their unitname is null.
QString TFindBCItemsForm::itemQuery(bool withNameCondition) {
    return QStringLiteral(
               "select bcitem.code, bcitem.name1 as itemname, BCItemUnit.Name as unitname "
               "from bcitem left join BCItemUnit on bcitem.defstkunitcode = BCItemUnit.Code "
               "where bcitem.Code like '111%'") +
           (withNameCondition ? QStringLiteral(" and bcitem.name1 = :name") : QString()) +
           QStringLiteral(" order by bcitem.Name1");
}

QSqlQuery TFindBCItemsForm::runQuery() {
    const QString name = Installation::load().planItemNameFilter;
    SqlParams params;
    // The :name placeholder is in the statement only when a name is set, so the value is bound
    // under the same test.
    if (!name.isEmpty())
        params.insert(QStringLiteral(":name"), name);
    return runSql(dataModule->erpConnection, itemQuery(!name.isEmpty()), params);
}

void TFindBCItemsForm::takeRow(int row) {
    const GridModel* m = cxGrid1->model();
    pickedPlanProduct.code = m->value(row, QStringLiteral("code")).toString();
    pickedPlanProduct.name = m->value(row, QStringLiteral("itemname")).toString();
    pickedPlanProduct.unit = m->value(row, QStringLiteral("unitname")).toString();
}

} // namespace zm
