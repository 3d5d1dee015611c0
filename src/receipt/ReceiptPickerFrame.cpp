/*
 * Builds the widgets shared by the receipt pickers and lays them out on the given dialog. Only the
 * close button is connected here; each picker connects okButton and, where present, dates itself.
 */
#include "receipt/ReceiptPickerFrame.h"

#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zm {

ReceiptPickerFrame::ReceiptPickerFrame(QDialog* picker, const QString& title, Bar bar) {
    header = new HeaderStrip(title, picker);
    header->setObjectName("HeaderStrip");
    if (bar == Bar::DateRange) {
        dates = new DateRangeBar(picker);
        dates->setObjectName("DateRangeBar");
    }
    // Qt's default tab order follows creation order, so the grid is made after the date bar and
    // before the buttons.
    grid = new DataGrid(picker);
    grid->setObjectName("cxGrid1");
    okButton = new QPushButton(QStringLiteral("เลือก"), picker);
    okButton->setObjectName("BtnOK");
    closeButton = new QPushButton(QStringLiteral("ปิด"), picker);
    closeButton->setObjectName("BtnClose");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(picker);
    layout->addWidget(header);
    // dates stays null without Bar::DateRange, so code using it must know which bar was asked for.
    if (dates)
        layout->addWidget(dates);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    QObject::connect(closeButton, &QPushButton::clicked, picker, &QDialog::reject);
}

} // namespace zm
