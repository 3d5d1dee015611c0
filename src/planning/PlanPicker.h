#pragma once
// What the plan's two pickers (products and customers) share: a fixed,
// centred dialog with a title band, a grid with an always-shown search box,
// "เลือก" and "ยกเลิก", and a one-shot timer that runs the picker's query one
// second after the dialog is first drawn, so the dialog appears at once
// and fills itself a moment later.

#include <QDialog>
#include <QSqlQuery>
#include <QString>

class QPushButton;
class QTimer;

namespace zm {

class DataGrid;
class HeaderStrip;

class TPlanPickerForm : public QDialog {
    Q_OBJECT
public:
    HeaderStrip* Header;
    DataGrid* cxGrid1;
    QPushButton* BtnOK;     // "เลือก"
    QPushButton* BtnCancel; // "ยกเลิก"
    QTimer* Timer1;

    // Runs the picker's query into the grid. A failure shows its text and
    // leaves the grid as it was.
    void Load_data();

    // Double-click and "เลือก": hands the focused row to the selection
    // globals and closes with OK. "เลือก" closes with OK also when the list is
    // empty; picked() then tells the caller that nothing was chosen.
    void Load_Item();
    void BtnOKClick();

    // Whether Load_Item handed a row over since the dialog was created.
    bool picked() const { return picked_; }

    // A code to focus once the rows have arrived (the line being edited).
    void setPreferredCode(const QString& code) { preferredCode_ = code; }

protected:
    TPlanPickerForm(const QString& formName, const QString& title, QWidget* parent);

    // The executed query of the picker's rows. Throws DbError.
    virtual QSqlQuery runQuery() = 0;
    // Copies the focused row into the picker choices.
    virtual void takeRow(int row) = 0;

    void showEvent(QShowEvent* event) override;

private:
    bool picked_ = false;
    bool shownOnce_ = false;
    QString preferredCode_;
};

} // namespace zm
