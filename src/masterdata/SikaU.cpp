/*
 * Shows the rows of Item_Sika_formula from the plant database in a grid with a navigator and a
 * close button. The constructor builds the window and loads the rows at its end, so the list is
 * filled before the first show; showEvent then centres the window once.
 */
#include "masterdata/SikaU.h"

#include "data/DataModule.h"
#include "masterdata/FormParts.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/HeaderStrip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {

TSikaForm::TSikaForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SikaForm"));
    setWindowTitle(QStringLiteral("สูตรน้ำยาเร่ง"));

    Header = new HeaderStrip(QStringLiteral("สูตรน้ำยาเร่ง"), this);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The columns go under their field names.
    cxGrid1->addColumn(gridColumn(QString(), QStringLiteral("code"), 140));
    cxGrid1->addColumn(gridColumn(QString(), QStringLiteral("Name1"), 320));
    cxGrid1->addColumn(gridColumn(QString(), QStringLiteral("Formular"), 90));
    cxGrid1->setColumnsFitWidth(true);
    Navigator = new GridNavigator(cxGrid1, this);

    BtnClose = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(cxGrid1, 1);
    gridBox->addWidget(Navigator);
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(620, 460);
    // Comes last because Load_data needs cxGrid1. An exception from the query is not caught here
    // and leaves the constructor, so whoever creates the form has to handle it.
    Load_data();
}

// placed_ keeps later shows from moving a window the user has placed elsewhere.
void TSikaForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        centreOnScreen(this);
    }
}

void TSikaForm::Load_data() {
    BusyScope busy;
    // There is no ORDER BY, so the row order is up to the server.
    QSqlQuery q = runSql(dataModule->plantConnection, "select * from Item_Sika_formula");
    cxGrid1->model()->loadFrom(q);
}

} // namespace zm
