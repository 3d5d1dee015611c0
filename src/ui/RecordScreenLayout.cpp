/*
 * Builds the shared look and wiring of record list windows and single-record editors. A screen
 * makes its header first, then its own controls, and last passes them in a parts struct to one of
 * the two layout functions, which place them and connect their signals. Nothing is kept here
 * between calls: the connections hold copies of the callbacks, so the structs may be temporaries.
 */
#include "ui/RecordScreenLayout.h"

#include "ui/DataGrid.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zm {

HeaderStrip* makeTitledHeader(QDialog* screen, const QString& objectName, const QString& title) {
    screen->setObjectName(objectName);
    screen->setWindowTitle(title);
    return new HeaderStrip(title, screen);
}

QPushButton* makeRecordButton(RecordButton which, QWidget* screen) {
    switch (which) {
    case RecordButton::Add:
        return makeButton(QStringLiteral("BtnAdd"), QStringLiteral("เพิ่ม"), screen, 80);
    case RecordButton::Edit:
        return makeButton(QStringLiteral("BtnEdit"), QStringLiteral("แก้ไข"), screen, 80);
    case RecordButton::Save:
        return makeButton(QStringLiteral("BtnSave"), QStringLiteral("บันทึก"), screen, 80);
    case RecordButton::Delete:
        return makeButton(QStringLiteral("BtnDelete"), QStringLiteral("ลบ"), screen, 80);
    // Leaves the switch for the return below, which also serves as the result for a value outside
    // the enum.
    case RecordButton::Close:
        break;
    }
    return makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), screen, 80);
}

QAction* addEditAction(DataGrid* grid, QObject* screen) {
    auto* action = new QAction(QStringLiteral("แก้ไข"), screen);
    action->setObjectName(QStringLiteral("MnuEdit"));
    grid->addContextAction(action);
    return action;
}

void layOutRecordList(QDialog* window, const RecordListParts& parts,
                      const RecordListActions& actions) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    // The stretch takes the spare width, which pushes the three buttons to the right.
    buttons->addStretch(1);
    buttons->addWidget(parts.addButton);
    buttons->addWidget(parts.editButton);
    buttons->addWidget(parts.closeButton);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts.header);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(10, 8, 10, 0);
    gridBox->addWidget(parts.grid, 1);
    if (parts.navigator)
        gridBox->addWidget(parts.navigator);
    // Only this entry has a stretch factor, so extra window height goes to the grid and not to the
    // header or buttons.
    layout->addLayout(gridBox, 1);
    layout->addLayout(buttons);

    DataGrid* grid = parts.grid;
    // The lambda runs long after this function returns, so it copies the grid pointer, key and
    // callback instead of referring to parts or actions. An empty remember would throw
    // std::bad_function_call at the first click.
    QObject::connect(
        grid, &DataGrid::cellClicked, window,
        [grid, key = actions.keyField, remember = actions.remember](int row, const QString&) {
            remember(grid->model()->value(row, key).toString());
        });
    // edit is given no row: the signal's arguments are dropped, so the screen relies on what it
    // stored itself, such as the key from remember.
    QObject::connect(grid, &DataGrid::rowDoubleClicked, window, actions.edit);
    QObject::connect(parts.editAction, &QAction::triggered, window, actions.edit);
    QObject::connect(parts.editButton, &QPushButton::clicked, window, actions.edit);
    QObject::connect(parts.addButton, &QPushButton::clicked, window, actions.add);
    QObject::connect(parts.closeButton, &QPushButton::clicked, window, &QDialog::reject);
}

void layOutRecordEditor(QDialog* dialog, const RecordEditorParts& parts,
                        const std::function<void()>& save, const std::function<void()>& remove) {
    parts.form->setContentsMargins(16, 14, 16, 6);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 6, 16, 14);
    buttons->addWidget(parts.deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(parts.saveButton);
    buttons->addWidget(parts.closeButton);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts.header);
    layout->addLayout(parts.form);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it and it follows when the form
    // grows or shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QObject::connect(parts.saveButton, &QPushButton::clicked, dialog, save);
    QObject::connect(parts.deleteButton, &QPushButton::clicked, dialog, remove);
    QObject::connect(parts.closeButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace zm
