// Date texts, docket key lists and derived document numbers.
#include "core/DateTexts.h"
#include "core/DocNumbers.h"
#include "core/KeyList.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Sets the program's default locale for one test and puts the old one back.
class DefaultLocale {
public:
    // The initializer copies the current default before the body replaces it; the other way round,
    // the old locale would be lost.
    explicit DefaultLocale(const QLocale& locale) : saved_(QLocale()) {
        QLocale::setDefault(locale);
    }
    // Runs at the end of the enclosing scope, so the old locale also returns when an ASSERT leaves
    // the test early.
    ~DefaultLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

} // namespace

// The time is cut off, never rounded: 23:59:59.999 still belongs to 1 March. Digits stay Western
// even where the default locale has its own.
TEST(DateTexts, SqlDateIgnoresTimeAndLocale) {
    const QLocale locales[] = {
        QLocale(QLocale::Thai, QLocale::Thailand),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Arabic, QLocale::Egypt), // a locale with its own digits
        QLocale::c(),
    };
    const QTime times[] = {QTime(0, 0, 0), QTime(12, 34, 56), QTime(23, 59, 59, 999)};
    for (const QLocale& locale : locales) {
        // Lives for one round of the loop, so the former default is back before the next locale is
        // set.
        DefaultLocale use(locale);
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(zm::formatSqlDate(QDate(2024, 3, 1)), QStringLiteral("2024-03-01"));
        for (const QTime& t : times)
            EXPECT_EQ(zm::formatSqlDate(QDateTime(QDate(2024, 3, 1), t)),
                      QStringLiteral("2024-03-01"));
        EXPECT_EQ(zm::formatSqlDateTime(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9))),
                  QStringLiteral("2024-03-01 07:05:09"));
        // The Buddhist year is the Gregorian year plus 543: 2021 + 543 = 2564.
        EXPECT_EQ(zm::buddhistDateText(QDate(2021, 8, 15)), QStringLiteral("15/08/2564"));
    }
    // Years below 1000 are padded to four digits. An invalid date gives empty text.
    EXPECT_EQ(zm::formatSqlDate(QDate(999, 12, 31)), QStringLiteral("0999-12-31"));
    EXPECT_EQ(zm::formatSqlDate(QDate()), QString());
    EXPECT_EQ(zm::formatSqlDate(QDateTime()), QString());
}

// The end of a day is its last whole second, 23:59:59, not midnight of the next day. The text and
// QDateTime forms must name the same moment.
TEST(DateTexts, DayRangeIncludesBothEnds) {
    const QDate day(2024, 2, 29);
    EXPECT_EQ(zm::dayStart(day), QDateTime(day, QTime(0, 0, 0)));
    EXPECT_EQ(zm::dayEnd(day), QDateTime(day, QTime(23, 59, 59)));
    EXPECT_EQ(zm::dayStartText(day), QStringLiteral("2024-02-29 00:00:00"));
    EXPECT_EQ(zm::dayEndText(day), QStringLiteral("2024-02-29 23:59:59"));
    EXPECT_EQ(zm::formatSqlDateTime(zm::dayEnd(day)), zm::dayEndText(day));
    EXPECT_EQ(zm::dayStartText(QDate()), QString());
}

TEST(DateTexts, BuddhistAndGregorianDayMonthYear) {
    struct Case {
        QDate date;
        const char* buddhist;
        const char* gregorian;
    };
    // Only the year number is shifted; day and month stay. 29 February 2024 shows this: 2567 is no
    // leap year in the Gregorian calendar, so moving the date itself by 543 years could not keep
    // the 29th.
    const Case cases[] = {
        {QDate(2021, 8, 15), "15/08/2564", "15/08/2021"},
        {QDate(2024, 2, 29), "29/02/2567", "29/02/2024"},
        {QDate(2024, 3, 1), "01/03/2567", "01/03/2024"},
        {QDate(2000, 1, 1), "01/01/2543", "01/01/2000"},
        {QDate(1999, 12, 31), "31/12/2542", "31/12/1999"},
        {QDate(), "", ""},
    };
    DefaultLocale use(QLocale(QLocale::Thai, QLocale::Thailand));
    for (const Case& c : cases) {
        EXPECT_EQ(zm::buddhistDateText(c.date), QString::fromUtf8(c.buddhist));
        EXPECT_EQ(zm::dmyText(c.date), QString::fromUtf8(c.gregorian));
    }
}

// Quoting and parsing must be inverse to each other. A quote inside a key is doubled, so a key of
// two quotes becomes six: four for the content and two around it.
TEST(KeyList, QuotesEachKeyAndJoinsWithoutBlanks) {
    struct Case {
        QStringList keys;
        const char* text;
    };
    // A list holding one empty key gives '' while an empty list gives empty text, so the two stay
    // distinct when read back.
    const Case cases[] = {
        {{"SN0009130", "SN0009135"}, "'SN0009130','SN0009135'"},
        {{"O'Brien"}, "'O''Brien'"},
        {{"''"}, "''''''"},
        {{"a,b", " c "}, "'a,b',' c '"},
        {{""}, "''"},
        {{}, ""},
        {{QStringLiteral("ดีพี 1")}, "'ดีพี 1'"},
    };
    for (const Case& c : cases) {
        const QString text = zm::quoteKeys(c.keys);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        bool ok = false;
        EXPECT_EQ(zm::parseKeys(text, &ok), c.keys) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    EXPECT_EQ(zm::quoteKey(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(KeyList, ParsesWhatUsersTypeToo) {
    struct Case {
        const char* text;
        QStringList keys;
        bool wellFormed;
    };
    // Unquoted keys are accepted, blanks around a key are dropped, and empty places between commas
    // are skipped. Malformed text still yields keys but clears the flag: an unclosed quote runs to
    // the end, and text after a closing quote is joined on, so 'a'x gives ax.
    const Case cases[] = {
        {"", {}, true},
        {"   ", {}, true},
        {" 'A' , 'B' ", {"A", "B"}, true},
        {"'A',,'B',", {"A", "B"}, true},
        {"A, B ,C", {"A", "B", "C"}, true},
        {"'it''s','x'", {"it's", "x"}, true},
        {"'a, b'", {"a, b"}, true},
        {"'open", {"open"}, false},
        {"'a'x,'b'", {"ax", "b"}, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so a parser that never sets the flag
        // fails.
        bool ok = !c.wellFormed;
        EXPECT_EQ(zm::parseKeys(QString::fromUtf8(c.text), &ok), c.keys) << c.text;
        EXPECT_EQ(ok, c.wellFormed) << c.text;
    }
}

TEST(KeyList, RemovesRemarkPrefixesIgnoringCase) {
    struct Case {
        const char* text;
        const char* part;
        const char* result;
    };
    // Every occurrence is removed whatever its case, and the blank at the end of the prefix goes
    // with it. An empty part must leave the text as it is.
    const Case cases[] = {
        {"แพล้นท์ 2 DP 'A',แพล้นท์ 2 dp 'B'", "แพล้นท์ 2 DP ", "'A','B'"},
        {"'A','B'", "แพล้นท์ 2 DP ", "'A','B'"},
        {"แพล้นท์ 1 No 'X'", "แพล้นท์ 1 NO ", "'X'"},
        {"abc", "", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zm::removeAllIgnoreCase(QString::fromUtf8(c.text), QString::fromUtf8(c.part)),
                  QString::fromUtf8(c.result))
            << c.text;
}

TEST(DocNumbers, StoneNumbersFollowTheSandNumber) {
    struct Case {
        const char* sand;
        const char* first;
        const char* second;
    };
    // The first seven characters are kept, the next four are read as a number, and the offset is
    // added. The result is padded to at least four digits but may grow: 9999 + 1 gives 10000.
    const Case cases[] = {
        {"GR6701-0099", "GR6701-0100", "GR6701-0101"},
        {"GR6701-9999", "GR6701-10000", "GR6701-10001"},
        {"GR6701-0000", "GR6701-0001", "GR6701-0002"},
        {"GR6701-9998", "GR6701-9999", "GR6701-10000"},
        {"GR6701-0099X", "GR6701-0100", "GR6701-0101"}, // only characters 8 to 11 count
        {"GR6701-99", "GR6701-0100", "GR6701-0101"},    // a short number is read as far as it goes
    };
    for (const Case& c : cases) {
        // Starts filled, so the test notices if a successful call doesn't clear it.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(zm::followingDocNo(QString::fromLatin1(c.sand), 1, &error),
                  QString::fromLatin1(c.first));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(zm::followingDocNo(QString::fromLatin1(c.sand), 2),
                  QString::fromLatin1(c.second));
    }
}

TEST(DocNumbers, NonDigitsGiveTheConversionError) {
    struct Case {
        const char* sand;
        const char* error;
    };
    // The message quotes just the four-character slice, not the whole number. The slice must
    // consist of digits: " 099" and "-001" are refused although common integer parsers accept
    // them, and an empty slice is an error, not zero.
    const Case cases[] = {
        {"GR6701-00A1", "'00A1' is not a valid integer value"},
        {"GR6701- 099", "' 099' is not a valid integer value"},
        {"GR6701-", "'' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"GR6701--001", "'-001' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(zm::followingDocNo(QString::fromLatin1(c.sand), 1, &error).has_value())
            << c.sand;
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
}
