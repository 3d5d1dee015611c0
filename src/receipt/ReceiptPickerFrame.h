#pragma once
// What the receipt screen's pickers (PurchaseOrderPicker, SupplierPicker,
// ReceiptBatchPicker) are built of around what they list: the title band, the
// grid "cxGrid1" and beneath it the row of "เลือก" (BtnOK) and "ปิด"
// (BtnClose), laid out top to bottom with the grid taking the height. "ปิด"
// closes the picker without a choice; what "เลือก" does is the picker's own.
// The batch pickers have their date range between the band and the grid.

#include <QString>

class QDialog;
class QPushButton;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

struct ReceiptPickerFrame {
    enum class Bar { None, DateRange };

    // Makes the parts as children of picker, in the order they are shown,
    // and lays them out on it.
    ReceiptPickerFrame(QDialog* picker, const QString& title, Bar bar = Bar::None);

    HeaderStrip* header = nullptr;
    DateRangeBar* dates = nullptr; // only with Bar::DateRange
    DataGrid* grid = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace zm
