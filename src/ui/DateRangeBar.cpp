#include "DateRangeBar.h"

#include "core/DateTexts.h"
#include "ui/Dialogs.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zm {

void limitToStoredDates(QDateEdit* edit) {
    edit->setDateRange(firstStoredDate(), lastStoredDate());
    edit->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QDateEdit* makeDateField(const QString& name, QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    limitToStoredDates(edit);
    edit->setDate(QDate::currentDate());
    return edit;
}

QString reversedRangeText() {
    return QStringLiteral("วันที่สิ้นสุดอยู่ก่อนวันที่เริ่มต้น กรุณาเลือกช่วงวันที่ใหม่");
}

DateRangeBar::DateRangeBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DateRangeBar"));
    firstLabel_ = new QLabel(QStringLiteral("ค้นหา วันที่"), this);
    firstLabel_->setObjectName(QStringLiteral("LblFirstDate"));
    first_ = makeDateField(QString(), this);
    secondLabel_ = new QLabel(QStringLiteral("ถึงวันที่"), this);
    secondLabel_->setObjectName(QStringLiteral("LblSecondDate"));
    second_ = makeDateField(QString(), this);
    button_ = new QPushButton(QStringLiteral("ค้นหา"), this);
    firstLabel_->setBuddy(first_);
    secondLabel_->setBuddy(second_);
    setNames(QStringLiteral("Dtp1"), QStringLiteral("Dtp2"), QStringLiteral("BtnFind"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(firstLabel_);
    layout->addWidget(first_);
    layout->addSpacing(8);
    layout->addWidget(secondLabel_);
    layout->addWidget(second_);
    layout->addSpacing(8);
    layout->addWidget(button_);
    layout->addStretch(1);

    connect(button_, &QPushButton::clicked, this, &DateRangeBar::requestSearch);
}

void DateRangeBar::setCaptions(const QString& first, const QString& second, const QString& button) {
    firstLabel_->setText(first);
    secondLabel_->setText(second);
    button_->setText(button);
}

void DateRangeBar::setNames(const QString& firstDate, const QString& secondDate,
                            const QString& button) {
    first_->setObjectName(firstDate);
    second_->setObjectName(secondDate);
    button_->setObjectName(button);
}

void DateRangeBar::requestSearch() {
    if (secondDate() < firstDate()) {
        showWarning(reversedRangeText());
        return;
    }
    emit searchRequested();
}

QDate DateRangeBar::firstDate() const {
    return first_->date();
}

QDate DateRangeBar::secondDate() const {
    return second_->date();
}

void DateRangeBar::setDates(const QDate& first, const QDate& second) {
    first_->setDate(first);
    second_->setDate(second);
}

void DateRangeBar::resetToToday() {
    setDates(QDate::currentDate(), QDate::currentDate());
}

QDateTime DateRangeBar::rangeStart() const {
    return dayStart(firstDate());
}

QDateTime DateRangeBar::rangeEnd() const {
    return dayEnd(secondDate());
}

} // namespace zm
