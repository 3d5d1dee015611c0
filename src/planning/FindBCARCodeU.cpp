#include "FindBCARCodeU.h"

#include "data/DataModule.h"
#include "data/PickerChoices.h"
#include "ui/DataGrid.h"

namespace zm {

TFindBCARCodeForm::TFindBCARCodeForm(QWidget* parent)
    : TPlanPickerForm(QStringLiteral("FindBCARCodeForm"), QStringLiteral("ค้นหารหัสลูกหนี้"), parent) {
    cxGrid1->addColumn(QStringLiteral("รหัส"), QStringLiteral("code"));
    cxGrid1->addColumn(QStringLiteral("ชื่อลูกหนี้"), QStringLiteral("name1"));
}

QString TFindBCARCodeForm::customerQuery() {
    // The marks travel as bound values: Thai literals in a SQL Server
    // statement would need the N'' form to survive a non-Thai code page.
    return QStringLiteral("select code, name1 from bcar "
                          "where name1 not like :cancelled and name1 not like :unused "
                          "order by code");
}

QSqlQuery TFindBCARCodeForm::runQuery() {
    return runSql(dataModule->erpConnection, customerQuery(),
                  {{QStringLiteral(":cancelled"), QStringLiteral("%(ยกเลิก)%")},
                   {QStringLiteral(":unused"), QStringLiteral("%(ไม่ใช้)%")}});
}

void TFindBCARCodeForm::takeRow(int row) {
    const GridModel* m = cxGrid1->model();
    pickedPlanCustomer.code = m->value(row, QStringLiteral("code")).toString();
    pickedPlanCustomer.name = m->value(row, QStringLiteral("name1")).toString();
}

} // namespace zm
