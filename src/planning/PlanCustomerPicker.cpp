#include "PlanCustomerPicker.h"

#include "data/DataModule.h"
#include "ui/DataGrid.h"

namespace zm {

PlanCustomerPicker::PlanCustomerPicker(QWidget* parent)
    : PlanPicker(QStringLiteral("FindBCARCodeForm"), QStringLiteral("ค้นหารหัสลูกหนี้"), parent) {
    choiceGrid->addColumn(QStringLiteral("รหัส"), QStringLiteral("code"));
    choiceGrid->addColumn(QStringLiteral("ชื่อลูกหนี้"), QStringLiteral("name1"));
}

QString PlanCustomerPicker::customerQuery() {
    // The marks travel as bound values: Thai literals in a SQL Server
    // statement would need the N'' form to survive a non-Thai code page.
    return QStringLiteral("select code, name1 from bcar "
                          "where name1 not like :cancelled and name1 not like :unused "
                          "order by code");
}

QSqlQuery PlanCustomerPicker::runQuery() {
    return runSql(dataModule->erpConnection, customerQuery(),
                  {{QStringLiteral(":cancelled"), QStringLiteral("%(ยกเลิก)%")},
                   {QStringLiteral(":unused"), QStringLiteral("%(ไม่ใช้)%")}});
}

void PlanCustomerPicker::takeRow(int row) {
    const GridModel* m = choiceGrid->model();
    choice.code = m->value(row, QStringLiteral("code")).toString();
    choice.name = m->value(row, QStringLiteral("name1")).toString();
}

} // namespace zm
