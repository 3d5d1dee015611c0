#pragma once
// The issue screens' docket picker, written once for both plants: a date
// range, a search, a list with tick boxes and "เลือก", which hands the ticked
// rows' keys back in pickedKeys (in the order they were ticked) and
// closes with OK. Each plant's picker (Plant2IssueBatchPicker,
// Plant1IssueBatchPicker) gives its caption, its statement and its columns.

#include "data/Connection.h"
#include "data/Sql.h"
#include "ui/DataGrid.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QPushButton;

namespace zm {
class DateRangeBar;
class HeaderStrip;
} // namespace zm

namespace zm::issue {

class IssueBatchPicker : public QDialog {
    Q_OBJECT
public:
    // Lists the rows of the chosen day range ("ค้นหา").
    void search();
    // Hands the ticked rows' keys back and closes with OK ("เลือก").
    void chooseTicked();
    // Shows the picker modally (runModal): the keys handed back when "เลือก"
    // closed it, nothing when it was closed without a choice.
    std::optional<QString> pickKeys();

    DataGrid* grid() const { return grid_; }
    QPushButton* chooseButton = nullptr;
    QPushButton* closeButton = nullptr;
    // The ticked rows' keys after "เลือก" (core/KeyList.h's hand-over form).
    QString pickedKeys;

    struct Setup {
        QString formName; // object name
        QString title;    // the title band, also the window caption
        QString keyField; // the field whose values go into pickedKeys
        QList<GridColumn> columns;
    };

protected:
    IssueBatchPicker(const Setup& setup, QWidget* parent);

    // Runs the plant's search statement for a day range and returns the
    // executed query.
    virtual QSqlQuery searchRange(const QDateTime& from, const QDateTime& to) = 0;

    void showEvent(QShowEvent* event) override;

private:
    Setup setup_;
    HeaderStrip* header_ = nullptr;
    DateRangeBar* dates_ = nullptr;
    DataGrid* grid_ = nullptr;
};

} // namespace zm::issue
