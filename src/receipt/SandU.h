#pragma once
// Sand and stone purchase summaries: one screen, configured twice. It lists,
// per AP invoice of the ERP, the quantity of one item bought from one
// supplier in a date range, and sends that list into a summary table of the
// report database, replacing what the table held for the range.
//
// TSandForm (SandForm, "ระบบดึงข้อมูลทราย"): the sand supplier, item
// 5550000003000, sand_report. TStoneForm (StoneU.h): the stone supplier,
// item 5550000003001 (stone 3/4), stone_report. The suppliers are the
// installation's default receipt suppliers (ZM.ini). The ribbon opens both
// modally ("ทราย", "หิน").

#include <QDate>
#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

// What tells the two summaries apart.
struct PurchaseSummaryKind {
    QString formName;    // "SandForm"
    QString header;      // "ระบบดึงข้อมูลทราย"
    bool stoneSupplier;  // the installation's stone supplier rather than the sand one
    QString itemCode;    // the bought item of the invoice lines
    QString reportTable; // the summary table of the report database

    static PurchaseSummaryKind sand();
    static PurchaseSummaryKind stone();
};

class TPurchaseSummaryForm : public QDialog {
    Q_OBJECT
public:
    TPurchaseSummaryForm(const PurchaseSummaryKind& kind, QWidget* parent = nullptr);

    HeaderStrip* Header;
    DateRangeBar* SearchBar; // "ค้นหา วันที่" Dtp1 "ถึงวันที่" Dtp2, BtnFind "ค้นหา"
    QTabWidget* PageControl;
    QWidget* TabDocuments;      // "รายการเอกสาร"
    DataGrid* cxGrid1;          // the summary, read only
    QProgressBar* ProgressBar1; // shown only while sending
    QPushButton* BtnSend;       // "ส่งข้อมูล"
    QPushButton* BtnExit;       // "ออก"

    const PurchaseSummaryKind& kind() const { return kind_; }
    // The supplier code the summary is read for (from ZM.ini, afresh).
    QString supplierCode() const;

    // "ค้นหา": the summary of the dates shown, newest invoice date first. A
    // failure goes to the default error display.
    void BtnFindClick();
    // "ส่งข้อมูล": replaces the report table's rows of the searched range by
    // the summary, all in one transaction of the report database.
    void BtnSendClick();

    // The range of the last successful search; invalid dates before one.
    QDate searchedFrom() const { return searchedFrom_; }
    QDate searchedTo() const { return searchedTo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Send_data();

    PurchaseSummaryKind kind_;
    QDate searchedFrom_, searchedTo_;
    bool shownOnce_ = false;
};

class TSandForm : public TPurchaseSummaryForm {
    Q_OBJECT
public:
    explicit TSandForm(QWidget* parent = nullptr);
};

} // namespace zm
