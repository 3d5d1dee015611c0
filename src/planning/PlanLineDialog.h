#pragma once
// The quantities dialog of a plan line ("รายละเอียด"): the four whole-number
// quantities, the line's due date and its status. "บันทึก" hands them to
// its member edited (orderQty, inStockQty, sentQty, producedQty, dueDate and
// status), keeps the exact quantities in quantities() and closes with OK.
// Editing a line whose quantities carry decimals (typed into the grid) keeps
// them: a box left at the whole number it was pre-filled with hands back the
// line's exact figure.
//
// Enter walks "จำนวนสั่ง" -> "ส่งแล้ว" -> "ผลิตเพิ่ม" -> "กำหนดส่ง", the order in
// which the planners read the figures off an order; "InStock" is reached with
// the mouse or Tab only.

#include "core/Money.h"
#include "data/PickerChoices.h"
#include "ui/DataGrid.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QSpinBox;

namespace zm {

class HeaderStrip;

class PlanLineDialog : public QDialog {
    Q_OBJECT
public:
    // Offers the plan statuses given; without them it reads them itself (a
    // failure shows its text; the drop-down then stays empty). The plan entry
    // dialog hands over the ones it read, so adding or editing a line does
    // not read the table again.
    explicit PlanLineDialog(QWidget* parent = nullptr,
                            const std::optional<GridLookup>& statuses = std::nullopt);

    // The figures "บันทึก" took.
    EditedPlanLine edited;

    HeaderStrip* headerStrip;
    QSpinBox* orderQtyBox;    // "จำนวนสั่ง"
    QSpinBox* inStockQtyBox;  // "InStock"
    QSpinBox* sentQtyBox;     // "ส่งแล้ว"
    QSpinBox* producedQtyBox; // "ผลิตเพิ่ม"
    QDateEdit* dueDateEdit;   // "กำหนดส่ง"
    QComboBox* statusBox;     // "สถานะ"
    QPushButton* saveButton;
    QPushButton* cancelButton;

    // Fills the fields from a line that is being edited.
    void setValues(Money orderQty, Money inStockQty, Money sentQty, Money producedQty,
                   const QDate& dueDate, int status);

    void save();

    // The quantities "บันทึก" took, exact.
    struct Quantities {
        Money order, inStock, sent, produced;
    };
    const Quantities& quantities() const { return quantities_; }

private:
    // A box's quantity: the exact pre-filled figure while the box still shows
    // its whole number, the box's value otherwise.
    Money quantityOf(const QSpinBox* box, std::optional<Money> prefilled) const;

    std::optional<Money> prefilled_[4]; // order, in stock, sent, produced
    Quantities quantities_;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zm
