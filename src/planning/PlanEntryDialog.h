#pragma once
// The plan entry dialog ("แผนการผลิต"): one production plan, its header row
// in zm_plan and its lines in zm_plan_detail of the report database. The plan
// list prepares it with openNewPlan (a new plan with its defaults, "ลบ"
// disabled) or openStoredPlan (a stored plan, "ลบ" enabled) and shows it
// modally; it closes with OK after a save or a delete and with Cancel
// otherwise, when nothing was stored.
//
// The lines are a working set in memory: added through the product picker,
// the customer picker and the quantities dialog, edited in place in the
// grid, removed through the navigator. They reach the database only when
// the plan is saved (PlanSave: header, lines and the plan-number counter in
// one transaction) or deleted (PlanDelete); the screen then shows the number
// the plan was saved under.

#include "planning/PlanSave.h"
#include "ui/CloseGuard.h"
#include "ui/DataGrid.h"
#include "ui/UnsavedWorkDialog.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zm {

class GridModel;
class HeaderStrip;

class PlanEntryDialog : public UnsavedWorkDialog {
    Q_OBJECT
public:
    // Reads the code tables (a failure shows its text).
    explicit PlanEntryDialog(QWidget* parent = nullptr);
    ~PlanEntryDialog() override;

    HeaderStrip* headerStrip;
    QPushButton* addLineButton;  // "เพิ่ม": add a line
    QLineEdit* planNumberEdit;   // "รหัสแผน"
    QToolButton* findPlanButton; // the search button beside the number; it does nothing
    QDateEdit* planDateEdit;     // "วันที่"
    QComboBox* urgencyBox;       // "ความเร่งด่วน"
    QDateEdit* dueDateEdit;      // "กำหนดเสร็จ"
    QDateEdit* completeDateEdit; // "วันที่เสร็จสิ้น"
    QComboBox* planTypeBox;      // "ประเภทงาน"
    QComboBox* statusBox;        // "สถานะ"
    QWidget* lineNavigator;
    QToolButton* firstLineButton;
    QToolButton* previousLineButton;
    QToolButton* nextLineButton;
    QToolButton* lastLineButton;
    QToolButton* removeLineButton; // removes the focused line from the working set
    DataGrid* lineGrid;            // the lines
    QPushButton* saveButton;       // "บันทึก"
    QPushButton* cancelButton;     // "ยกเลิก"
    QPushButton* deleteButton;     // "ลบ"
    QPushButton* printButton;      // "พิมพ์"

    // A new plan under a number (the one serialNumber offered): today's dates,
    // status, kind and urgency 1, the session's user as creator.
    void openNewPlan(const QString& docNo);
    // A stored plan and its lines. Throws DbError (or std::runtime_error
    // when no plan has that number).
    void openStoredPlan(const QString& docNo);

    bool isNewPlan() const { return isNew_; }
    // The plan number shown in "รหัสแผน".
    QString docNo() const;
    // The working set of lines, in grid order.
    GridModel* lines() const;

    // "เพิ่ม": product, customer and quantities, then a new line at the end.
    // A line whose picking is stopped at any step is dropped at once.
    void addLine();
    // A double-click on a line: the same three steps, each showing the
    // line's values, change that line in place; stopping leaves it as it was.
    void editLine(int row);
    void save();
    void deletePlan();
    // "พิมพ์": the stored plan's print-out; a new plan must be saved first.
    void print();

    // Header fields or lines changed since the plan was opened.
    bool hasUnsavedWork() const override;
    // "ยกเลิก", Escape and the window's close button: asks first when
    // something changed.
    void reject() override;

private:
    void showHeader();
    void readHeader();
    void loadLines(const QString& docNo);
    void commitGridEdit();
    // What "บันทึก" stores: the header as the fields show it, this save's
    // user and time, the working set and the lines as loaded.
    PlanSaveRequest saveRequest();

    PlanHeader header_;
    bool isNew_ = true;
    // The stored lines as loaded, by plan_detail_id: what the save compares
    // the working set with to find changed and removed lines.
    QHash<qlonglong, QVariantList> storedLines_;
    // The plan statuses as read when the dialog was built, for the line
    // dialog; none when reading them failed, and the line dialog then tries
    // again itself.
    std::optional<GridLookup> planStatuses_;
    // The header fields and the lines as opened; no lines before a plan
    // was opened.
    FieldSnapshot openedFields_;
    std::optional<QVariantList> openedLines_;
    QVariantList lineSnapshot() const;
    void rememberOpenedWork();
};

} // namespace zm
