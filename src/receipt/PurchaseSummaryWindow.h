#pragma once
// Sand and stone purchase summaries: one screen, configured twice. It lists,
// per AP invoice of the ERP, the quantity of one item bought from one
// supplier in a date range, and sends that list into a summary table of the
// report database, replacing what the table held for the range.
//
// SandSummaryWindow (SandForm, "ระบบดึงข้อมูลทราย"): the sand supplier, item
// 5550000003000, sand_report. StoneSummaryWindow (StoneForm): the stone
// supplier, item 5550000003001 (stone 3/4), stone_report. The suppliers are
// the installation's default receipt suppliers (ZM.ini). The ribbon opens both
// modally ("ทราย", "หิน").

#include "receipt/PurchaseSummarySend.h"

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
    QString windowName;  // "SandForm"
    QString header;      // "ระบบดึงข้อมูลทราย"
    bool stoneSupplier;  // the installation's stone supplier rather than the sand one
    QString itemCode;    // the bought item of the invoice lines
    QString reportTable; // the summary table of the report database

    static PurchaseSummaryKind sand();
    static PurchaseSummaryKind stone();
};

class PurchaseSummaryWindow : public QDialog {
    Q_OBJECT
public:
    PurchaseSummaryWindow(const PurchaseSummaryKind& kind, QWidget* parent = nullptr);

    HeaderStrip* header;
    DateRangeBar* searchBar; // "ค้นหา วันที่" Dtp1 "ถึงวันที่" Dtp2, BtnFind "ค้นหา"
    QTabWidget* pages;
    QWidget* documentsTab;     // "รายการเอกสาร"
    DataGrid* summaryGrid;     // the summary, read only
    QProgressBar* progressBar; // shown only while sending
    QPushButton* sendButton;   // "ส่งข้อมูล"
    QPushButton* exitButton;   // "ออก"

    const PurchaseSummaryKind& kind() const { return kind_; }
    // The supplier code the summary is read for (from ZM.ini, afresh).
    QString supplierCode() const;

    // "ค้นหา": the summary of the dates shown, newest invoice date first. A
    // failure goes to the default error display.
    void search();
    // "ส่งข้อมูล": replaces the report table's rows of the searched range by
    // the summary, all in one transaction of the report database
    // (PurchaseSummarySend).
    void send();

    // The range of the last successful search; invalid dates before one.
    QDate searchedFrom() const { return searchedFrom_; }
    QDate searchedTo() const { return searchedTo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What "ส่งข้อมูล" sends: the listed summary and the range it was read for.
    PurchaseSummarySendRequest sendRequest() const;

    PurchaseSummaryKind kind_;
    QDate searchedFrom_, searchedTo_;
    bool shownOnce_ = false;
};

} // namespace zm
