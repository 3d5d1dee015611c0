#pragma once
// QR-code labels of finished goods: the ERP's finished-goods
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

class QrLabelWindow : public QDialog {
    Q_OBJECT
public:
    explicit QrLabelWindow(QWidget* parent = nullptr);

    HeaderStrip* header;          // "ค้นหารายการ"
    DateRangeBar* searchBar;      // the two dates and "ค้นหา"
    QTabWidget* tabs;             // the two tabs below
    QWidget* documentsTab;        // "รายการ"
    QWidget* linesTab;            // "รายละเอียด"
    DataGrid* documentGrid;       // documents
    DataGrid* lineGrid;           // label lines
    QAction* printAction;         // "พิมพ์" in the lines' context menu
    QLabel* copiesLabel;          // "จำนวน"
    QSpinBox* copiesSpinBox;      // copies of the whole set, 1 at the start
    QPushButton* askCopiesButton; // "ระบุ"
    QPushButton* printButton;     // "พิมพ์"
    QPushButton* closeButton;     // "ปิด"

    // "ค้นหา": the finished-goods documents dated from the first to the second
    // date, oldest first. A failure goes to the default error display.
    void loadDocuments();
    // The label lines of the current document (Finishgood); nothing happens
    // when the document list is empty. A failure goes to the default error
    // display and leaves the lines as they were; false then.
    bool loadLines();
    // "ระบุ": asks for the number of copies; Cancel gives 0.
    void askCopies();
    // "พิมพ์", the lines' menu and a double click on a line: one label for
    // every loaded line, the whole set as many times as the copies say.
    void printLabels();

    // The labels of the loaded lines, in line order, as they are printed
    // (with the company's name from ZM.ini, or the one given).
    QList<qr::LabelData> lineLabels() const;
    QList<qr::LabelData> lineLabels(const QString& companyName) const;

    // The document number whose lines are loaded (empty before any).
    const QString& linesDocNo() const { return linesDocNo_; }

private:
    QString linesDocNo_;
};

} // namespace zm
