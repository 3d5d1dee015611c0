/*
 * Builds a small modal form around four integer spin boxes, a date and a status, and turns it back
 * into one set of figures when it is accepted. For a line being edited, setValues goes between
 * construction and display: it remembers each exact quantity beside the rounded number shown. save
 * then compares the two through quantityOf, so decimals survive a box whose number has not
 * changed. The whole numbers go into edited and the exact ones into quantities_, both before the
 * dialog closes. Cancelling leaves both untouched.
 */
#include "PlanLineDialog.h"

#include "PlanCodeTables.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "ui/BusyPointer.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace zm {

// The floor of 0 rules out negative input, and the ceiling is the largest int, because QSpinBox
// holds no decimals and nothing wider.
static QSpinBox* quantityBox(const QString& name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, std::numeric_limits<int>::max());
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

PlanLineDialog::PlanLineDialog(QWidget* parent, const std::optional<GridLookup>& statuses)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MenufacPlanDetailItemForm"));
    setWindowTitle(QStringLiteral("รายละเอียด"));

    headerStrip = new HeaderStrip(QStringLiteral("แผนการผลิต"), this);
    orderQtyBox = quantityBox(QStringLiteral("SpOrderQty"), this);
    inStockQtyBox = quantityBox(QStringLiteral("SpInStockQty"), this);
    sentQtyBox = quantityBox(QStringLiteral("SpSendQty"), this);
    producedQtyBox = quantityBox(QStringLiteral("SpMenuFacQty"), this);
    dueDateEdit = makeDateField(QStringLiteral("DtpDueDate"), this);
    statusBox = new QComboBox(this);
    statusBox->setObjectName(QStringLiteral("CboStatus"));

    saveButton = new QPushButton(QStringLiteral("บันทึก"), this);
    saveButton->setObjectName(QStringLiteral("BtnSave"));
    cancelButton = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    // Enter belongs to the field chain, not to a default button.
    saveButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("จำนวนสั่ง"), orderQtyBox);
    form->addRow(QStringLiteral("InStock"), inStockQtyBox);
    form->addRow(QStringLiteral("ส่งแล้ว"), sentQtyBox);
    form->addRow(QStringLiteral("ผลิตเพิ่ม"), producedQtyBox);
    form->addRow(QStringLiteral("กำหนดส่ง"), dueDateEdit);
    form->addRow(QStringLiteral("สถานะ"), statusBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(headerStrip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body);

    // The in-stock box is left out, so Enter there is not redirected. eventFilter casts whatever
    // it watches to QSpinBox, so install it on nothing else without changing that cast.
    for (QSpinBox* box : {orderQtyBox, sentQtyBox, producedQtyBox})
        box->installEventFilter(this);

    connect(saveButton, &QPushButton::clicked, this, &PlanLineDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // With statuses handed over, the constructor ends here without touching the database. Anything
    // both cases need, such as the connections above, has to come before this return.
    if (statuses) {
        fillCodeBox(statusBox, *statuses);
        if (statusBox->count() > 0)
            statusBox->setCurrentIndex(0);
        return;
    }
    // The error text is carried out of the block so that the message box opens after BusyScope has
    // ended, not under a busy pointer.
    QString failure;
    {
        BusyScope busy;
        try {
            fillCodeBox(statusBox, loadCodeTable(dataModule->reportConnection,
                                                 QStringLiteral("zm_plan_status"),
                                                 QStringLiteral("plan_status_id"),
                                                 QStringLiteral("plan_status_name")));
            if (statusBox->count() > 0)
                statusBox->setCurrentIndex(0);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showError(failure);
}

// Call this before the dialog is used for an existing line. Without it prefilled_ stays empty, and
// save takes the box values as they are.
void PlanLineDialog::setValues(Money orderQty, Money inStockQty, Money sentQty, Money producedQty,
                               const QDate& dueDate, int status) {
    const Money exact[] = {orderQty, inStockQty, sentQty, producedQty};
    QSpinBox* boxes[] = {orderQtyBox, inStockQtyBox, sentQtyBox, producedQtyBox};
    for (int i = 0; i < 4; ++i) {
        // The exact figure is stored next to its rounded display: 12.25 shows as 12, and the 12.25
        // waits in prefilled_ for quantityOf. The index order here must match the one save uses.
        prefilled_[i] = exact[i];
        boxes[i]->setValue(int(exact[i].roundToWhole()));
    }
    // A line without a valid due date leaves the date the field already shows.
    if (dueDate.isValid())
        dueDateEdit->setDate(dueDate);
    selectCode(statusBox, status);
}

// Selecting the first quantity on display lets the first typed digit replace it instead of being
// added to it.
void PlanLineDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    orderQtyBox->setFocus();
    orderQtyBox->selectAll();
}

bool PlanLineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The last branch covers the produced box, the one remaining watched widget, and leads
            // on to the due date.
            QWidget* next = watched == orderQtyBox  ? static_cast<QWidget*>(sentQtyBox)
                            : watched == sentQtyBox ? static_cast<QWidget*>(producedQtyBox)
                                                    : static_cast<QWidget*>(dueDateEdit);
            // Commits the typed text to the box's value before focus moves on.
            static_cast<QSpinBox*>(watched)->interpretText();
            next->setFocus();
            if (auto* box = qobject_cast<QSpinBox*>(next))
                box->selectAll();
            // Reporting the key as handled keeps Enter from also reaching the spin box and the
            // dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PlanLineDialog::save() {
    // Text still being typed is not yet the box's value, so each box is made to read it before any
    // figure is taken.
    for (QSpinBox* box : {orderQtyBox, inStockQtyBox, sentQtyBox, producedQtyBox})
        box->interpretText();
    quantities_ = {quantityOf(orderQtyBox, prefilled_[0]), quantityOf(inStockQtyBox, prefilled_[1]),
                   quantityOf(sentQtyBox, prefilled_[2]),
                   quantityOf(producedQtyBox, prefilled_[3])};
    // From here edited receives the boxes' whole numbers, so a line of 12.25 has 12 in
    // edited.orderQty and 12.25 in quantities().order.
    edited.status = chosenCode(statusBox);
    edited.orderQty = orderQtyBox->value();
    edited.inStockQty = inStockQtyBox->value();
    edited.sentQty = sentQtyBox->value();
    edited.producedQty = producedQtyBox->value();
    // The due date is stored as midnight at the start of the chosen day.
    edited.dueDate = QDateTime(dueDateEdit->date(), QTime(0, 0));
    accept();
}

// Compares by number, not by whether the box was touched: with 12.25 pre-filled, a box at 12 gives
// 12.25 and a box at 13 gives 13. Going to 13 and back to 12 gives 12.25 again.
Money PlanLineDialog::quantityOf(const QSpinBox* box, std::optional<Money> prefilled) const {
    if (prefilled && box->value() == prefilled->roundToWhole())
        return *prefilled;
    return Money::fromInt(box->value());
}

} // namespace zm
