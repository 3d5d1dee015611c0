/*
 * Builds a dialog around one grid of formulas and fills it while constructing. The grid comes
 * first, then the navigator that listens to it, and loadFormulas() last, so the rows arrive in a
 * finished layout.
 */
#include "masterdata/FormulaListWindow.h"

#include "data/DataModule.h"
#include "masterdata/GridNavigator.h"
#include "masterdata/MasterDataKit.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {

FormulaListWindow::FormulaListWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SikaForm"));
    setWindowTitle(QStringLiteral("สูตรน้ำยาเร่ง"));

    header = new HeaderStrip(QStringLiteral("สูตรน้ำยาเร่ง"), this);

    formulaGrid = new DataGrid(this);
    formulaGrid->setObjectName(QStringLiteral("cxGrid1"));
    // The columns go under their field names.
    formulaGrid->addColumn(column(QString(), QStringLiteral("code"), {}, 140));
    // Column names pick fields out of the "select *" result, so renaming a column in the table
    // affects this list even though the SQL names none.
    formulaGrid->addColumn(column(QString(), QStringLiteral("Name1"), {}, 320));
    formulaGrid->addColumn(column(QString(), QStringLiteral("Formular"), {}, 90));
    formulaGrid->setColumnsFitWidth(true);
    // Needs the grid's model to exist, because the navigator connects to it in its constructor.
    navigator = new GridNavigator(formulaGrid, this);

    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this, 80);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(formulaGrid, 1);
    gridBox->addWidget(navigator);
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    // Closing counts as a reject, so a modal run never reports Accepted through this button.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(620, 460);
    centreOnFirstShow(this);
    // A DbError from here leaves the constructor, and the caller gets no window.
    loadFormulas();
}

void FormulaListWindow::loadFormulas() {
    // The scope object ends the busy state on return and also when the query throws.
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, "select * from Item_Sika_formula");
    formulaGrid->model()->loadFrom(q);
}

} // namespace zm
