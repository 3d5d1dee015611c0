#pragma once
// The grid's cell editors (internal to the grid): a list of names for a
// looked-up column, a date field for dates, a line for the rest; Enter may
// store the cell and move on.

#include <QStyledItemDelegate>

namespace zm {

class GridViewModel;

class GridDelegate final : public QStyledItemDelegate {
public:
    // enterMovesNext is the grid's setting, read at each keystroke.
    GridDelegate(const GridViewModel* grid, const bool* enterMovesNext, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    const GridViewModel* grid_;
    const bool* enterMovesNext_;
};

} // namespace zm
