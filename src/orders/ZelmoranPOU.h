#pragma once
// TZelmoranPOForm: the production purchase orders copied for the partner,
// with the commands to copy another one from the ERP ("เพิ่ม", or a click on
// the tool group's header), to delete a copy ("ลบ") and to view one
// ("เรียกดู"). Its list stays empty until "ค้นหา".

#include <QDialog>

class QAction;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class TZelmoranPOForm : public QDialog {
    Q_OBJECT
public:
    explicit TZelmoranPOForm(QWidget* parent = nullptr);

    // "ค้นหา": the copies dated within the range, newest first.
    void Load_data();
    // "เพิ่ม": the ERP PO finder; the list is read again after a copy.
    void BtnAddClick();
    // "ลบ": deletes the current copy with its lines.
    void BtnDeleteClick();
    // "เรียกดู": the current copy's detail.
    void BtnViewClick();
    // The context menu's "ส่ง Line" and "ส่ง Slack": the current copy's
    // announcement once more.
    void ResendLine();
    void ResendSlack();

    DateRangeBar* DateBar;
    QTabWidget* PageControl;
    DataGrid* GridPO;
    DataGrid* GridLines;
    QPushButton* GrpToolsHeader;
    QPushButton* BtnAdd;
    QPushButton* BtnDelete;
    QPushButton* BtnView;
    QPushButton* BtnExit;
    QAction* ActSendLine;
    QAction* ActSendSlack;

private:
    // Loads the lines of a copy into the detail tab; throws DbError.
    int loadLines(const QString& docno);
    void showCurrentLines();
};

} // namespace zm
