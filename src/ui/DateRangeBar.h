#pragma once
// The search bar above most lists: "ค้นหา วันที่" first date "ถึงวันที่"
// second date, and the "ค้นหา" button. Both dates show today until the user
// changes them, dates only (no time), picked from a calendar.
//
// The controls carry the names screens and tests find them by; the defaults
// are Dtp1, Dtp2 and BtnFind, and setNames() gives others.

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;

namespace zm {

// The dates every database of the program stores: SQL Server's datetime
// holds 1753-01-01 to 9999-12-31 (MySQL's DATETIME holds more), so a date
// edit offers that range and nothing outside it.
inline QDate firstStoredDate() {
    return QDate(1753, 1, 1);
}
inline QDate lastStoredDate() {
    return QDate(9999, 12, 31);
}

// Makes edit refuse dates outside the stored range: a year typed outside it
// leaves the date it had, instead of being moved to the nearest end.
void limitToStoredDates(QDateEdit* edit);

// A date field as every screen has it: today's date, dd/MM/yyyy with a
// calendar that drops down, limited to the stored dates.
QDateEdit* makeDateField(const QString& name, QWidget* parent);

// The text shown when a range ends before it starts.
QString reversedRangeText();

class DateRangeBar : public QWidget {
    Q_OBJECT
public:
    explicit DateRangeBar(QWidget* parent = nullptr);

    // Captions for screens that use other words ("วันที่เอกสาร" / "ถึงวันที่",
    // "วันที่เริ่มต้น" / "วันที่สิ้นสุด").
    void setCaptions(const QString& first, const QString& second,
                     const QString& button = QStringLiteral("ค้นหา"));
    void setNames(const QString& firstDate, const QString& secondDate, const QString& button);

    QDate firstDate() const;
    QDate secondDate() const;
    void setDates(const QDate& first, const QDate& second);
    void resetToToday();

    // The range the two dates mean: from 00:00:00 of the first day to
    // 23:59:59 of the second.
    QDateTime rangeStart() const;
    QDateTime rangeEnd() const;

    QDateEdit* firstEdit() const { return first_; }
    QDateEdit* secondEdit() const { return second_; }
    QPushButton* searchButton() const { return button_; }
    QLabel* firstLabel() const { return firstLabel_; }
    QLabel* secondLabel() const { return secondLabel_; }

signals:
    // "ค้นหา" with a range that ends on or after its first day; a reversed
    // range is told (reversedRangeText()) and not searched.
    void searchRequested();

private:
    void requestSearch();

    QLabel* firstLabel_;
    QDateEdit* first_;
    QLabel* secondLabel_;
    QDateEdit* second_;
    QPushButton* button_;
};

} // namespace zm
