#pragma once
// What the screens of a table of stored records share (the products, the
// users): the list window of every row with "เพิ่ม", "แก้ไข" and "ปิด", and the
// dialog that edits one row with "ลบ", "บันทึก" and "ปิด". Each screen makes its
// own controls, in its own order (the order of their tab stops), and hands
// them here to be laid out and wired the same way.

#include <QString>

#include <functional>

class QAction;
class QDialog;
class QFormLayout;
class QObject;
class QPushButton;
class QWidget;

namespace zm {

class DataGrid;
class HeaderStrip;

// Names screen, puts title in its caption and makes the header strip that
// shows the title on top. Called first, so that the strip comes before the
// screen's own controls.
HeaderStrip* makeTitledHeader(QDialog* screen, const QString& objectName, const QString& title);

enum class RecordButton {
    Add,    // "เพิ่ม", BtnAdd
    Edit,   // "แก้ไข", BtnEdit
    Save,   // "บันทึก", BtnSave
    Delete, // "ลบ", BtnDelete
    Close,  // "ปิด", BtnClose
};

// One of the screens' buttons (makeButton, 80 wide).
QPushButton* makeRecordButton(RecordButton which, QWidget* screen);

// "แก้ไข" (MnuEdit) in grid's context menu, owned by screen.
QAction* addEditAction(DataGrid* grid, QObject* screen);

struct RecordListParts {
    HeaderStrip* header;
    DataGrid* grid;
    QWidget* navigator; // under the grid; null for none
    QAction* editAction;
    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* closeButton;
};

struct RecordListActions {
    QString keyField; // the column whose value a click on a row hands to remember
    std::function<void(const QString&)> remember;
    std::function<void()> edit; // a double click, the menu's and the button's "แก้ไข"
    std::function<void()> add;  // "เพิ่ม"
};

// The header on top, the grid (with its navigator) taking the height, the
// buttons at the bottom right; "ปิด" rejects the window.
void layOutRecordList(QDialog* window, const RecordListParts& parts,
                      const RecordListActions& actions);

struct RecordEditorParts {
    HeaderStrip* header;
    QFormLayout* form; // the row's fields, made and filled by the dialog
    QPushButton* deleteButton;
    QPushButton* saveButton;
    QPushButton* closeButton;
};

// The header on top, the form, and below it "ลบ" at the left and "บันทึก",
// "ปิด" at the right; the dialog keeps the size its contents need. "บันทึก"
// calls save, "ลบ" remove, "ปิด" rejects the dialog.
void layOutRecordEditor(QDialog* dialog, const RecordEditorParts& parts,
                        const std::function<void()>& save, const std::function<void()>& remove);

} // namespace zm
