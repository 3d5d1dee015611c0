#pragma once
// The issue screens' docket picker, written once for both plants: a date
// range, a search, a list with tick boxes and "เลือก", which hands the ticked
// rows' keys back in pickedBatchKeys (in the order they were ticked) and
// closes with OK. Each plant's picker (FindPlant2BatchU, FindPlant1BatchU)
// gives its caption, its statement and its columns.

#include "data/Connection.h"
#include "data/Sql.h"
#include "ui/DataGrid.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;

namespace zm {
class DateRangeBar;
class HeaderStrip;
} // namespace zm

namespace zm::issue {

class IssueBatchPicker : public QDialog {
    Q_OBJECT
public:
    // Dockets whose keys it holds (in the pickedBatchKeys form) are left out
    // of the search; empty text leaves none out.
    QString ExceptStr;

    void BtnFindClick();
    void BtnOKClick();

    DateRangeBar* dates() const { return dates_; }
    DataGrid* grid() const { return grid_; }
    QPushButton* BtnOK = nullptr;
    QPushButton* cxButton1 = nullptr;

    struct Setup {
        QString formName; // window caption and object name
        QString title;    // the title band
        QString keyField; // the field whose values go into pickedBatchKeys
        QList<GridColumn> columns;
    };

protected:
    IssueBatchPicker(const Setup& setup, QWidget* parent);

    // The search statement for a day range; condition and values of the
    // exclusion already in params. Runs it and returns the executed query.
    virtual QSqlQuery search(const QDateTime& from, const QDateTime& to,
                             const QStringList& excluded) = 0;

    void showEvent(QShowEvent* event) override;

private:
    Setup setup_;
    HeaderStrip* header_ = nullptr;
    DateRangeBar* dates_ = nullptr;
    DataGrid* grid_ = nullptr;
};

} // namespace zm::issue
