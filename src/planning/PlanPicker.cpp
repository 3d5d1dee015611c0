#include "PlanPicker.h"

#include "data/DbError.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace zm {

TPlanPickerForm::TPlanPickerForm(const QString& formName, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(title);

    Header = new HeaderStrip(title, this);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setFindPanelVisible(true);
    cxGrid1->setColumnsFitWidth(true);

    BtnOK = new QPushButton(QStringLiteral("เลือก"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter in the search box filters; it must not choose a row by itself.
    BtnOK->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(cxGrid1, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    setFixedSize(640, 480);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Load_data();
    });

    connect(BtnOK, &QPushButton::clicked, this, &TPlanPickerForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this](int) { Load_Item(); });
}

void TPlanPickerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        Timer1->start();
    }
}

void TPlanPickerForm::Load_data() {
    QString failure;
    {
        BusyScope busy;
        try {
            QSqlQuery q = runQuery();
            cxGrid1->model()->loadFrom(q);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    if (!preferredCode_.isEmpty()) {
        const QVariantList codes = cxGrid1->model()->columnValues(QStringLiteral("code"));
        for (int r = 0; r < codes.size(); ++r) {
            if (codes.at(r).toString() == preferredCode_) {
                cxGrid1->setCurrentRow(r);
                break;
            }
        }
    }
}

void TPlanPickerForm::Load_Item() {
    const int row = cxGrid1->currentRow();
    if (cxGrid1->rowCount() > 0 && row >= 0) {
        takeRow(row);
        picked_ = true;
        accept();
    }
}

void TPlanPickerForm::BtnOKClick() {
    Load_Item();
    if (!picked_)
        accept();
}

} // namespace zm
