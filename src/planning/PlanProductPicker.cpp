/*
 * Offers products from the ERP database whose code begins with 111, with their unit, for a plan
 * line. The base class decides when runQuery loads the rows and when takeRow copies the focused
 * one into choice. The column names set in the constructor, the aliases in the query and the names
 * takeRow reads must stay the same.
 */
#include "PlanProductPicker.h"

#include "data/DataModule.h"
#include "data/Settings.h"
#include "ui/DataGrid.h"

namespace zm {

PlanProductPicker::PlanProductPicker(QWidget* parent)
    : PlanPicker(QStringLiteral("FindBCItemsForm"), QStringLiteral("ค้นหารหัสสินค้า"), parent) {
    choiceGrid->addColumn(QStringLiteral("รหัส"), QStringLiteral("code"));
    choiceGrid->addColumn(QStringLiteral("ชื่อ-สกุล"), QStringLiteral("itemname"));
    choiceGrid->addColumn(QStringLiteral("หน่วยนับ"), QStringLiteral("unitname"));
    choiceGrid->setFindPlaceholder(QStringLiteral("ใส่รหัส"));
    choiceGrid->setFindDelay(100);
}

// The left join keeps products whose unit code has no match; their unit name is then null. The
// :name placeholder appears only when asked for, so the caller must bind it in exactly that case.
QString PlanProductPicker::productQuery(bool withNameCondition) {
    return QStringLiteral(
               "select bcitem.code, bcitem.name1 as itemname, BCItemUnit.Name as unitname "
               "from bcitem left join BCItemUnit on bcitem.defstkunitcode = BCItemUnit.Code "
               "where bcitem.Code like '111%'") +
           (withNameCondition ? QStringLiteral(" and bcitem.name1 = :name") : QString()) +
           QStringLiteral(" order by bcitem.Name1");
}

// The settings are loaded on each run. An empty name filter lists all products of the code range;
// otherwise the name must equal the filter, and the same test decides both the condition and its
// parameter.
QSqlQuery PlanProductPicker::runQuery() {
    const QString name = Installation::load().planItemNameFilter;
    SqlParams params;
    if (!name.isEmpty())
        params.insert(QStringLiteral(":name"), name);
    return runSql(dataModule->erpConnection, productQuery(!name.isEmpty()), params);
}

// A null unit name becomes an empty string here.
void PlanProductPicker::takeRow(int row) {
    const GridModel* m = choiceGrid->model();
    choice.code = m->value(row, QStringLiteral("code")).toString();
    choice.name = m->value(row, QStringLiteral("itemname")).toString();
    choice.unit = m->value(row, QStringLiteral("unitname")).toString();
}

} // namespace zm
