#pragma once
// The issue screen, written once for both plants (ICU for Plant 2, ICPlantU
// for Plant 1): the two document numbers, the document date, the finished
// product, the remark, the working set's lines, the material list, the
// source rows of the last pull and (Plant 2) the per-item summary; the pull
// through the plant's picker and the all-or-nothing save (IssueSave).
//
// A pull only builds the working set in memory; what is stored in the
// report database changes only when a save commits. While a pull or a save
// runs the screen keeps repainting and shows its progress, and its commands
// (and closing it) wait until it is done.

#include "issue/IssuePlant.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QWidget>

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

class IssueScreen : public QWidget {
    Q_OBJECT
public:
    ~IssueScreen() override;

    // Opens the lookup lists, sets the document date to today and fetches
    // both numbers (run when the screen is first shown).
    void Load_data();
    // The issue number (TxtDocno) and the requisition number (TxtDocno2)
    // from the ERP's number functions.
    void Get_ICDoc();
    void Get_IKDoc();
    // Builds the working set from the dockets in pickedBatchKeys.
    void Insert_ICItem();
    // The pull command: the plant's picker, then Insert_ICItem on OK.
    void Pull();
    // The save command.
    void Save();
    bool isBusy() const { return busy_; }

    // Controls, by their given names.
    HeaderStrip* TitleBand = nullptr;
    QPushButton* PullButton = nullptr; // BtnFind (Plant 2), BtnPullPlant1 (Plant 1)
    QLineEdit* TxtDocno = nullptr;
    QToolButton* BtnGetDoc = nullptr;
    QLineEdit* TxtDocno2 = nullptr;
    QDateEdit* DocDate = nullptr;
    QComboBox* ProductBox = nullptr; // CboITem (Plant 2), CboItem (Plant 1)
    QLineEdit* TxtDVRef = nullptr;
    QTabWidget* Tabs = nullptr;
    DataGrid* LinesGrid = nullptr;   // tab 1: QryGridICDetail
    DataGrid* ItemsGrid = nullptr;   // tab 2: vwPlantItems
    DataGrid* PlantGrid = nullptr;   // tab 3: QryBatchRecord
    DataGrid* SummaryGrid = nullptr; // tab 4 (Plant 2 only)
    QProgressBar* Progress = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* cxButton7 = nullptr;

    // The working set: header list and line list (the line list is the one
    // tab 1 shows) and the source rows of the last pull (tab 3).
    GridModel& QryGridIC() { return header_; }
    GridModel& QryGridICDetail() const { return *LinesGrid->model(); }
    GridModel& QryBatchRecord() const { return *PlantGrid->model(); }
    // The finished product's item code; empty when none is chosen.
    QString productCode() const;

    struct Layout {
        QString formName;
        QString caption;
        QString title;
        QString pullName;
        QString pullCaption;
        QString productName;
        QString linesTabCaption;
        QString lotCaption;       // caption of lot_no on tab 1 (empty: the field name)
        QString warehouseListSql; // the warehouse lookup list
        QList<GridColumn> plantColumns;
        bool summaryTab = false;
    };

protected:
    IssueScreen(const IssuePlant& plant, const Layout& layout, QWidget* parent);

    // Shows the plant's picker modally; true when it closed with OK.
    virtual bool runPicker() = 0;
    // Runs the plant's source query for the chosen dockets.
    virtual QSqlQuery sourceQuery(const QStringList& keys) = 0;
    // Checks and questions before a save (Plant 1); false stops it.
    virtual bool approveSave() { return true; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    const IssuePlant& plant() const { return plant_; }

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
    bool loaded_ = false;
    bool busy_ = false;
};

} // namespace zm::issue
