#pragma once
// The issue screen, written once for both plants (Plant2IssueWindow and
// Plant1IssueWindow give what differs): the two document numbers, the document date, the finished
// product, the remark, the working set's lines, the material list, the
// source rows of the last pull and (Plant 2) the per-item summary; the pull
// through the plant's picker and the all-or-nothing save (IssueSave).
//
// A pull only builds the working set in memory; what is stored in the
// report database changes only when a save commits. While a pull or a save
// runs the screen keeps repainting and shows its progress, and its commands
// (and closing it) wait until it is done.

#include "issue/IssuePlant.h"
#include "ui/CloseGuard.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include "data/Sql.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zm {
class HeaderStrip;
}

namespace zm::issue {

class IssueWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    ~IssueWindow() override;

    // Opens the lookup lists, sets the document date to today and fetches
    // both numbers (run when the screen is first shown).
    void load();
    // The issue number (issueNumberEdit) and the requisition number
    // (requisitionNumberEdit) from the ERP's number functions.
    void fetchIssueNumber();
    void fetchRequisitionNumber();
    // Builds the working set from the dockets in pickedBatchKeys.
    void buildWorkingSet();
    // The dockets this window's picker handed back last (core/KeyList.h's
    // hand-over form); the window's own, never another window's.
    QString pickedBatchKeys;
    // The pull command: the plant's picker, then buildWorkingSet on OK.
    void pull();
    // The save command.
    void save();
    bool isBusy() const { return busy_; }
    // A pulled working set that no save has stored yet.
    bool hasUnsavedWork() const override { return !saved_ && !header_.isEmpty(); }

    // The controls; each carries its given objectName.
    HeaderStrip* titleBand = nullptr;
    QPushButton* pullButton = nullptr; // objectName BtnFind (Plant 2), BtnPullPlant1 (Plant 1)
    QLineEdit* issueNumberEdit = nullptr;
    QToolButton* refreshNumbersButton = nullptr;
    QLineEdit* requisitionNumberEdit = nullptr;
    QDateEdit* docDateEdit = nullptr;
    QComboBox* productPicker =
        nullptr; // the finished product: CboITem (Plant 2), CboItem (Plant 1)
    QLineEdit* remarkEdit = nullptr;
    QTabWidget* tabs = nullptr;
    DataGrid* lineGrid = nullptr;     // tab 1: workingLines()
    DataGrid* materialGrid = nullptr; // tab 2: vwPlantItems
    DataGrid* sourceGrid = nullptr;   // tab 3: sourceRows()
    DataGrid* summaryGrid = nullptr;  // tab 4 (Plant 2 only)
    QProgressBar* progressBar = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;

    // The working set: header list and line list (the line list is the one
    // tab 1 shows) and the source rows of the last pull (tab 3).
    GridModel& workingHeader() { return header_; }
    GridModel& workingLines() const { return *lineGrid->model(); }
    GridModel& sourceRows() const { return *sourceGrid->model(); }
    // The finished product's item code; empty when none is chosen.
    QString productCode() const;

    struct Layout {
        QString formName;
        QString caption;
        QString title;
        QString pullName; // objectName of pullButton
        QString pullCaption;
        QString productName; // objectName of productPicker
        QString linesTabCaption;
        QString lotCaption;              // caption of lot_no on tab 1 (empty: the field name)
        QString warehouseListSql;        // the warehouse lookup list
        QList<GridColumn> sourceColumns; // tab 3
        bool summaryTab = false;
    };

protected:
    IssueWindow(const IssuePlant& plant, const Layout& layout, QWidget* parent);

    // Shows the plant's picker modally; the picked keys when it closed with
    // OK, nothing otherwise.
    virtual std::optional<QString> runPicker() = 0;
    // The rows of the plant's source query for the chosen dockets.
    virtual SqlRows sourceQuery(const QStringList& keys) = 0;
    // Checks and questions before a save (Plant 1); false stops it.
    virtual bool approveSave() { return true; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi(const Layout& layout);
    void loadLookups();
    void loadPlantItems();
    void setBusy(bool busy);
    void showProgress(int done, int total);
    void commitPendingEdit();

    const IssuePlant& plant_;
    QString warehouseListSql_;
    GridModel header_;
    // The requisition number the ERP offered last (opening, refresh, or a
    // save that had to take the next one).
    QString offeredRequisitionNumber_;
    bool loaded_ = false;
    bool busy_ = false;
    bool saved_ = false;
};

} // namespace zm::issue
