#pragma once
// The quantities dialog of a plan line (MenufacPlanDetailItemForm,
// "รายละเอียด"): the four whole-number quantities, the line's due date and its
// status. "บันทึก" hands them to editedPlanLine.orderQty, editedPlanLine.inStockQty, editedPlanLine.sentQty,
// editedPlanLine.producedQty, editedPlanLine.dueDate and editedPlanLine.status and closes with OK.
//
// Enter walks "จำนวนสั่ง" -> "ส่งแล้ว" -> "ผลิตเพิ่ม" -> "กำหนดส่ง", the order in
// which the planners read the figures off an order; "InStock" is reached with
// the mouse or Tab only.

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QSpinBox;

namespace zm {

class HeaderStrip;

class TMenufacPlanDetailItemForm : public QDialog {
    Q_OBJECT
public:
    // Reads the plan statuses (a failure shows its text; the drop-down then
    // stays empty).
    explicit TMenufacPlanDetailItemForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    QSpinBox* SpOrderQty;   // "จำนวนสั่ง"
    QSpinBox* SpInStockQty; // "InStock"
    QSpinBox* SpSendQty;    // "ส่งแล้ว"
    QSpinBox* SpMenuFacQty; // "ผลิตเพิ่ม"
    QDateEdit* DtpDueDate;  // "กำหนดส่ง"
    QComboBox* CboStatus;   // "สถานะ"
    QPushButton* BtnSave;
    QPushButton* BtnCancel;

    // Fills the fields from a line that is being edited.
    void setValues(qint64 orderQty, qint64 inStockQty, qint64 sendQty, qint64 menuFacQty,
                   const QDate& dueDate, int status);

    void BtnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zm
