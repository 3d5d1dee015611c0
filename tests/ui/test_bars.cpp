// The date-range search bar and the header strip, as real widgets.
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"

#include "support/ScriptedDialogs.h"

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

TEST(DateRangeBar, ARangeThatEndsBeforeItStartsIsToldAndNotSearched) {
    zmtest::ScriptedDialogs dialogs;
    zm::DateRangeBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy search(&bar, &zm::DateRangeBar::searchRequested);
    const struct {
        QDate first, second;
        bool searched;
    } cases[] = {
        {QDate(2026, 12, 5), QDate(2026, 12, 4), false},
        {QDate(2027, 1, 1), QDate(2026, 12, 31), false},
        {QDate(2026, 12, 5), QDate(2026, 12, 5), true}, // one day is a range
        {QDate(2026, 12, 4), QDate(2026, 12, 5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString());
        search.clear();
        bar.setDates(c.first, c.second);
        if (!c.searched)
            dialogs.expect(zm::MsgKind::Warning, "วันที่สิ้นสุดอยู่ก่อนวันที่เริ่มต้น กรุณาเลือกช่วงวันที่ใหม่");
        QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
        dialogs.expectDone();
        EXPECT_EQ(search.count(), c.searched ? 1 : 0);
        // The dates stay as the user set them, to be put right.
        EXPECT_EQ(bar.firstDate(), c.first);
        EXPECT_EQ(bar.secondDate(), c.second);
    }
    EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST(DateRangeBar, DatesOutsideWhatTheDatabasesStoreAreRefusedAtEntry) {
    zm::DateRangeBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    for (QDateEdit* edit : {bar.firstEdit(), bar.secondEdit()}) {
        EXPECT_EQ(edit->minimumDate(), QDate(1753, 1, 1));
        EXPECT_EQ(edit->maximumDate(), QDate(9999, 12, 31));
    }
    const QDate before(2026, 12, 5);
    const struct {
        const char* typedYear;
        QDate expected;
    } cases[] = {
        {"0100", before},             // no silent 1752-09-14 or 1753-01-01
        {"1752", before},             // the year before SQL Server's datetime starts
        {"1753", QDate(1753, 12, 5)}, // its first year
        {"2031", QDate(2031, 12, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedYear);
        QDateEdit* edit = bar.firstEdit();
        edit->setDate(before);
        edit->setFocus();
        edit->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(edit, c.typedYear);
        // Leaving the field (as clicking "ค้นหา" does) settles what was typed.
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->date(), c.expected) << edit->text().toStdString();
        EXPECT_EQ(edit->text(), c.expected.toString("dd/MM/yyyy"));
    }
    // Set from code, a date out of range does not slip in either.
    bar.secondEdit()->setDate(QDate(2026, 1, 2));
    bar.secondEdit()->setDate(QDate(100, 1, 1));
    EXPECT_NE(bar.secondDate(), QDate(1752, 9, 14));
    EXPECT_GE(bar.secondDate(), QDate(1753, 1, 1));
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
