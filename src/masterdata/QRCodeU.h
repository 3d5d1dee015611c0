#pragma once
// QR-code labels of finished goods (QRCodeForm): the ERP's finished-goods
// documents of a date range, the label lines the ERP's procedure Finishgood
// prepares for one document, and printing a label for every line straight
// to the label printer, without a print dialog. The ribbon opens it modally
// ("พิมพ์ QR Code").
//
// The label printer is an installation value (ZM.ini LabelPrinterName,
// "TSC TTP-244 Pro" by default). A name ending in ".pdf" is a file: the
// labels are written into it as they would print, one page a label.

#include "ui/qr/QrLabel.h"

#include <QDialog>
#include <QList>

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

class TQRCodeForm : public QDialog {
    Q_OBJECT
public:
    explicit TQRCodeForm(QWidget* parent = nullptr);

    HeaderStrip* Header;       // "ค้นหารายการ"
    DateRangeBar* SearchBar;   // Dtp1, Dtp2, BtnFind ("ค้นหา")
    QTabWidget* PageControl;   // the two tabs below
    QWidget* TabDocuments;     // "รายการ"
    QWidget* TabLines;         // "รายละเอียด"
    DataGrid* cxGrid1;         // documents
    DataGrid* cxGrid2;         // label lines
    QAction* MnuPrint;         // "พิมพ์" in the lines' context menu
    QLabel* LblCopies;         // "จำนวน"
    QSpinBox* SpCopies;        // copies of the whole set, 1 at the start
    QPushButton* BtnSetCopies; // "ระบุ"
    QPushButton* BtnPrint;     // "พิมพ์"
    QPushButton* BtnClose;     // "ปิด"

    // "ค้นหา": the finished-goods documents dated from the first to the second
    // date, oldest first. A failure goes to the default error display.
    void Load_Documents();
    // The label lines of the current document (Finishgood); nothing happens
    // when the document list is empty. A failure goes to the default error
    // display and leaves the lines as they were; false then.
    bool Load_Lines();
    // "ระบุ": asks for the number of copies; Cancel gives 0.
    void BtnSetCopiesClick();
    // "พิมพ์", the lines' menu and a double click on a line: one label for
    // every loaded line, the whole set as many times as the copies say.
    void Print();

    // The labels of the loaded lines, in line order, as they are printed.
    QList<qr::LabelData> Prepare_Labels() const;

    // The document number whose lines are loaded (empty before any).
    const QString& linesDocNo() const { return linesDocNo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString linesDocNo_;
    bool placed_ = false;
};

} // namespace zm
