// The grid's cell editors.

#include "GridDelegate.h"

#include "DateRangeBar.h"
#include "GridViewModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace zm {

// Both pointers are kept, not owned, so the view model and the setting must outlive the delegate.
GridDelegate::GridDelegate(const GridViewModel* grid, const bool* enterMovesNext, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid), enterMovesNext_(enterMovesNext) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // View column 0 has no grid column behind it, so grid column 0 sits in view column 1; column 0
    // gets no editor.
    const int col = index.column() - 1;
    if (col < 0)
        return nullptr;
    switch (grid_->editorOf(col)) {
    case GridViewModel::Editor::Lookup: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("GridLookupEditor"));
        // The name is what the user sees, the code travels as the item's data; setEditorData() and
        // setModelData() work with the code.
        for (const auto& item : grid_->lookupOf(col).items)
            box->addItem(item.second, item.first);
        return box;
    }
    case GridViewModel::Editor::Date: {
        return makeDateField(QStringLiteral("GridDateEditor"), parent);
    }
    case GridViewModel::Editor::Text:
        // Text leaves the switch for the line editor below.
        break;
    }
    auto* line = new QLineEdit(parent);
    line->setObjectName(QStringLiteral("GridTextEditor"));
    line->setFrame(false);
    // The editor takes the cell's own alignment, so a right-aligned number doesn't jump to the
    // left when editing starts.
    line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    Q_UNUSED(option);
    return line;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant v = index.data(Qt::EditRole);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A code that isn't in the list gives index -1, which shows no selection.
        box->setCurrentIndex(box->findData(v.toString()));
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // A date field can't be blank, so a cell without a valid date starts at today.
        date->setDate(v.toDate().isValid() ? v.toDate() : QDate::currentDate());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(v.toString());
        // With everything selected, the first key typed replaces the old value.
        line->selectAll();
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // With nothing chosen the model is left alone, so a code unknown to the list survives an
        // edit that is opened and closed.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentData(), Qt::EditRole);
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        model->setData(index, date->date(), Qt::EditRole);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
    }
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    // The setting is read through the pointer, so a change works even on an editor already open.
    if (*enterMovesNext_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* editor = qobject_cast<QWidget*>(object)) {
                // The value is committed before the editor closes, since closing alone stores
                // nothing. EditNextItem then asks the view to open the next cell's editor.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                // The key is used up here, so the base class doesn't handle Enter a second time.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace zm
