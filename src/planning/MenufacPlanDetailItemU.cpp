/*
 * Edits the figures of one plan line in a modal dialog. The constructor builds the fields and
 * fills the status list from the report database, setValues can then put in an existing line, and
 * BtnSaveClick copies the fields to the shared editedPlanLine before accepting. Nothing is written
 * to the database here, and Cancel leaves editedPlanLine as it was.
 */
#include "MenufacPlanDetailItemU.h"

#include "PlanCodeTables.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/PickerChoices.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace zm {

// The range starts at 0, so a negative quantity cannot be entered, and ends at the largest int,
// the type that value() returns.
static QSpinBox* quantityBox(const QString& name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, std::numeric_limits<int>::max());
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

TMenufacPlanDetailItemForm::TMenufacPlanDetailItemForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MenufacPlanDetailItemForm"));
    setWindowTitle(QStringLiteral("รายละเอียด"));

    Header = new HeaderStrip(QStringLiteral("แผนการผลิต"), this);
    SpOrderQty = quantityBox(QStringLiteral("SpOrderQty"), this);
    SpInStockQty = quantityBox(QStringLiteral("SpInStockQty"), this);
    SpSendQty = quantityBox(QStringLiteral("SpSendQty"), this);
    SpMenuFacQty = quantityBox(QStringLiteral("SpMenuFacQty"), this);
    DtpDueDate = new QDateEdit(QDate::currentDate(), this);
    DtpDueDate->setObjectName(QStringLiteral("DtpDueDate"));
    DtpDueDate->setCalendarPopup(true);
    DtpDueDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CboStatus = new QComboBox(this);
    CboStatus->setObjectName(QStringLiteral("CboStatus"));

    BtnSave = new QPushButton(QStringLiteral("บันทึก"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnCancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter belongs to the field chain, not to a default button.
    BtnSave->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("จำนวนสั่ง"), SpOrderQty);
    form->addRow(QStringLiteral("InStock"), SpInStockQty);
    form->addRow(QStringLiteral("ส่งแล้ว"), SpSendQty);
    form->addRow(QStringLiteral("ผลิตเพิ่ม"), SpMenuFacQty);
    form->addRow(QStringLiteral("กำหนดส่ง"), DtpDueDate);
    form->addRow(QStringLiteral("สถานะ"), CboStatus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body);

    // eventFilter relies on this list: it casts the watched object to QSpinBox on Enter and treats
    // one that is neither SpOrderQty nor SpSendQty as SpMenuFacQty.
    for (QSpinBox* box : {SpOrderQty, SpSendQty, SpMenuFacQty})
        box->installEventFilter(this);

    connect(BtnSave, &QPushButton::clicked, this, &TMenufacPlanDetailItemForm::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The text is kept until the inner block ends, so that BusyScope is finished before the
    // message box opens.
    QString failure;
    {
        BusyScope busy;
        try {
            fillCodeBox(CboStatus,
                        loadCodeTable(dataModule->reportConnection, QStringLiteral("zm_plan_status"),
                                      QStringLiteral("plan_status_id"),
                                      QStringLiteral("plan_status_name")));
            if (CboStatus->count() > 0)
                CboStatus->setCurrentIndex(0);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showError(failure);
}

void TMenufacPlanDetailItemForm::setValues(qint64 orderQty, qint64 inStockQty, qint64 sendQty,
                                           qint64 menuFacQty, const QDate& dueDate, int status) {
    // setValue clamps to the range of the box, so a stored -5 shows as 0 and would also be saved
    // as 0.
    SpOrderQty->setValue(int(orderQty));
    SpInStockQty->setValue(int(inStockQty));
    SpSendQty->setValue(int(sendQty));
    SpMenuFacQty->setValue(int(menuFacQty));
    // A line without a valid due date keeps the date already in the field, which in a new dialog
    // is today.
    if (dueDate.isValid())
        DtpDueDate->setDate(dueDate);
    selectCode(CboStatus, status);
}

// Runs at each show and selects the whole order quantity, so that typing replaces it at once.
void TMenufacPlanDetailItemForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SpOrderQty->setFocus();
    SpOrderQty->selectAll();
}

bool TMenufacPlanDetailItemForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The casts give the branches one type, since QSpinBox and QDateEdit differ. Enter in
            // SpSendQty leads to SpMenuFacQty, and Enter in SpMenuFacQty leads to DtpDueDate,
            // where the chain ends.
            QWidget* next = watched == SpOrderQty  ? static_cast<QWidget*>(SpSendQty)
                            : watched == SpSendQty ? static_cast<QWidget*>(SpMenuFacQty)
                                                   : static_cast<QWidget*>(DtpDueDate);
            static_cast<QSpinBox*>(watched)->interpretText();
            next->setFocus();
            // DtpDueDate is not a QSpinBox, so the cast yields null and nothing is selected there.
            if (auto* box = qobject_cast<QSpinBox*>(next))
                box->selectAll();
            // Consumes the key, so that neither the box nor the dialog acts on Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMenufacPlanDetailItemForm::BtnSaveClick() {
    // Text still being typed is turned into a value first, so a 250 entered just before saving is
    // what value() returns below.
    for (QSpinBox* box : {SpOrderQty, SpInStockQty, SpSendQty, SpMenuFacQty})
        box->interpretText();
    editedPlanLine.status = chosenCode(CboStatus);
    editedPlanLine.orderQty = SpOrderQty->value();
    editedPlanLine.inStockQty = SpInStockQty->value();
    editedPlanLine.sentQty = SpSendQty->value();
    editedPlanLine.producedQty = SpMenuFacQty->value();
    // The field holds a date only; it is stored with the time 00:00.
    editedPlanLine.dueDate = QDateTime(DtpDueDate->date(), QTime(0, 0));
    // Accepting comes last, so editedPlanLine is complete by the time the caller sees the result.
    accept();
}

} // namespace zm
