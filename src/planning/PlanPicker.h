#pragma once
// What the plan's two pickers (products and customers) share: a fixed,
// centred dialog with a title band, a grid with an always-shown search box,
// "เลือก" and "ยกเลิก", and a one-shot timer that runs the picker's query one
// second after the dialog is first drawn, so the dialog appears at once
// and fills itself a moment later.

#include "data/PickerChoices.h"

#include <QDialog>
#include <QSqlQuery>
#include <QString>

class QPushButton;
class QTimer;

namespace zm {

class DataGrid;
class HeaderStrip;

class PlanPicker : public QDialog {
    Q_OBJECT
public:
    HeaderStrip* headerStrip;
    DataGrid* choiceGrid;
    QPushButton* chooseButton; // "เลือก"
    QPushButton* cancelButton; // "ยกเลิก"
    QTimer* firstLoadTimer;

    // Runs the picker's query into the grid. A failure shows its text and
    // leaves the grid as it was.
    void loadChoices();

    // Double-click and "เลือก": hands the focused row to the picker choices
    // (choice) and closes with OK. "เลือก" closes with OK also
    // when the list is empty; picked() then tells the caller that nothing
    // was chosen.
    void chooseFocusedRow();
    void choose();

    // Whether chooseFocusedRow handed a row over since the dialog was created.
    bool picked() const { return picked_; }
    // The row taken: code, name (and unit for products).
    PickedCodeName choice;

    // A code to focus once the rows have arrived (the line being edited).
    void setPreferredCode(const QString& code) { preferredCode_ = code; }

protected:
    PlanPicker(const QString& name, const QString& title, QWidget* parent);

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
