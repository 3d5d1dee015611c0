/*
 * Runs the part of picking that the plan's pickers share: show the dialog, load the rows a second
 * later, and hand over the focused one. A derived picker adds the grid columns and supplies
 * runQuery and takeRow, which loadChoices and chooseFocusedRow call. The picked row travels in
 * choice, and picked_ tells whether there is one. The flag is not reset here, so each pick needs a
 * fresh dialog.
 */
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

PlanPicker::PlanPicker(const QString& name, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);

    headerStrip = new HeaderStrip(title, this);

    choiceGrid = new DataGrid(this);
    choiceGrid->setObjectName(QStringLiteral("cxGrid1"));
    choiceGrid->setFindPanelVisible(true);
    choiceGrid->setColumnsFitWidth(true);

    chooseButton = new QPushButton(QStringLiteral("เลือก"), this);
    chooseButton->setObjectName(QStringLiteral("BtnOK"));
    cancelButton = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    // Enter in the search box filters; it must not choose a row by itself.
    chooseButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(chooseButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(headerStrip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(choiceGrid, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    setFixedSize(640, 480);

    // Loading from the timer also means that runQuery, which is pure virtual here, is called after
    // the derived constructor has finished.
    firstLoadTimer = new QTimer(this);
    firstLoadTimer->setObjectName(QStringLiteral("Timer1"));
    firstLoadTimer->setSingleShot(true);
    firstLoadTimer->setInterval(1000);
    connect(firstLoadTimer, &QTimer::timeout, this, &PlanPicker::loadChoices);

    connect(chooseButton, &QPushButton::clicked, this, &PlanPicker::choose);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(choiceGrid, &DataGrid::rowDoubleClicked, this, [this](int) { chooseFocusedRow(); });
}

// Only the first show starts the load; a later one keeps the rows already there.
void PlanPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        firstLoadTimer->start();
    }
}

void PlanPicker::loadChoices() {
    QString failure;
    {
        BusyScope busy;
        try {
            QSqlQuery q = runQuery();
            choiceGrid->model()->loadFrom(q);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    // Looks for an exact match on the code and focuses the first one: with "A1", "A2" in the grid
    // and "A2" preferred, row 1 gets the focus. Without a match the focus is left alone. This has
    // to follow loadFrom, as there are no rows to search before it.
    if (!preferredCode_.isEmpty()) {
        const QVariantList codes = choiceGrid->model()->columnValues(QStringLiteral("code"));
        for (int r = 0; r < codes.size(); ++r) {
            if (codes.at(r).toString() == preferredCode_) {
                choiceGrid->setCurrentRow(r);
                break;
            }
        }
    }
}

// Without a focused row this does nothing and the dialog stays open. Otherwise takeRow comes
// before accept, so choice is filled by the time the caller regains control.
void PlanPicker::chooseFocusedRow() {
    const int row = choiceGrid->currentRow();
    if (choiceGrid->rowCount() > 0 && row >= 0) {
        takeRow(row);
        picked_ = true;
        accept();
    }
}

// After a successful pick the dialog is already accepted, and picked_ prevents a second accept.
// Without one it still closes with OK, so callers must check picked() before they use choice.
void PlanPicker::choose() {
    chooseFocusedRow();
    if (!picked_)
        accept();
}

} // namespace zm
