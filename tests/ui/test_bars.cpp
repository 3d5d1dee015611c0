// The date-range search bar and the header strip, as real widgets.
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(DateRangeBar, ShowsTheSearchCaptionsAndTodayInBothDates) {
    zm::DateRangeBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    auto* first = bar.findChild<QDateEdit*>("Dtp1");
    auto* second = bar.findChild<QDateEdit*>("Dtp2");
    auto* find = bar.findChild<QPushButton*>("BtnFind");
    ASSERT_TRUE(first && second && find);
    EXPECT_EQ(first->date(), QDate::currentDate());
    EXPECT_EQ(second->date(), QDate::currentDate());
    EXPECT_EQ(find->text(), "ค้นหา");

    // Left to right: caption, date, caption, date, button.
    QList<QWidget*> order = {bar.firstLabel(), first, bar.secondLabel(), second, find};
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->x(), order[i]->x());
    EXPECT_EQ(bar.firstLabel()->text(), "ค้นหา วันที่");
    EXPECT_EQ(bar.secondLabel()->text(), "ถึงวันที่");

    // Dates only, from a calendar, day first.
    for (QDateEdit* d : {first, second}) {
        EXPECT_TRUE(d->calendarPopup());
        EXPECT_EQ(d->displayFormat(), "dd/MM/yyyy");
        EXPECT_FALSE(d->displayedSections() & QDateTimeEdit::HourSection);
    }
    first->setDate(QDate(2026, 12, 1));
    EXPECT_EQ(first->text(), "01/12/2026");
}

TEST(DateRangeBar, TheButtonAsksForASearchOverTheWholeDays) {
    zm::DateRangeBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy search(&bar, &zm::DateRangeBar::searchRequested);
    QDate firstSeen, secondSeen;
    QObject::connect(&bar, &zm::DateRangeBar::searchRequested, &bar, [&] {
        firstSeen = bar.firstDate();
        secondSeen = bar.secondDate();
    });

    bar.firstEdit()->setDate(QDate(2026, 11, 30));
    bar.secondEdit()->setDate(QDate(2026, 12, 20));
    QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
    ASSERT_EQ(search.count(), 1);
    EXPECT_EQ(firstSeen, QDate(2026, 11, 30));
    EXPECT_EQ(secondSeen, QDate(2026, 12, 20));
    EXPECT_EQ(bar.rangeStart(), QDateTime(QDate(2026, 11, 30), QTime(0, 0, 0)));
    EXPECT_EQ(bar.rangeEnd(), QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59)));

    // Typing a date and pressing the button.
    bar.firstEdit()->setFocus();
    bar.firstEdit()->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(bar.firstEdit(), "05");
    QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
    EXPECT_EQ(firstSeen, QDate(2026, 11, 5));

    bar.resetToToday();
    EXPECT_EQ(bar.firstDate(), QDate::currentDate());
    EXPECT_EQ(bar.secondDate(), QDate::currentDate());
}

TEST(DateRangeBar, CaptionsAndNamesCanBeThoseOfOtherScreens) {
    struct Case {
        QString first, second;
    };
    for (const Case& c : {Case{"วันที่เอกสาร", "ถึงวันที่"}, Case{"วันที่เริ่มต้น", "วันที่สิ้นสุด"}}) {
        zm::DateRangeBar bar;
        bar.setCaptions(c.first, c.second);
        bar.setNames("DateEdit1", "DateEdit2", "cxButton1");
        EXPECT_EQ(bar.firstLabel()->text(), c.first);
        EXPECT_EQ(bar.secondLabel()->text(), c.second);
        EXPECT_EQ(bar.findChild<QDateEdit*>("DateEdit1"), bar.firstEdit());
        EXPECT_EQ(bar.findChild<QDateEdit*>("DateEdit2"), bar.secondEdit());
        EXPECT_EQ(bar.findChild<QPushButton*>("cxButton1"), bar.searchButton());
        EXPECT_EQ(bar.findChild<QDateEdit*>("Dtp1"), nullptr);
        EXPECT_EQ(bar.searchButton()->text(), "ค้นหา");
    }
}

TEST(HeaderStrip, ShowsItsTitleOnAColouredBandWithCommandsAtTheRight) {
    QWidget screen;
    screen.resize(700, 300);
    auto* strip = new zm::HeaderStrip("ค้นหารายการผลิต", &screen);
    strip->setObjectName("Panel1");
    strip->resize(700, strip->sizeHint().height());
    auto* add = new QPushButton("เพิ่ม");
    strip->addWidget(add);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    EXPECT_EQ(screen.findChild<zm::HeaderStrip*>("Panel1"), strip);
    EXPECT_EQ(strip->title(), "ค้นหารายการผลิต");
    EXPECT_EQ(strip->titleLabel()->text(), "ค้นหารายการผลิต");
    EXPECT_GT(add->x(), strip->titleLabel()->x() + strip->titleLabel()->width());
    EXPECT_GT(add->x() + add->width(), strip->width() / 2);

    // The band is painted in its colour, behind the title.
    const QImage shot = strip->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(0x46, 0x82, 0xb4));
    strip->setColor(QColor(Qt::yellow));
    const QImage yellow = strip->grab().toImage();
    EXPECT_EQ(QColor(yellow.pixel(2, 2)), QColor(Qt::yellow));

    strip->setTitle("แผนการผลิต");
    EXPECT_EQ(strip->titleLabel()->text(), "แผนการผลิต");
}

} // namespace
