#pragma once
// The program's clock at a chosen local time of day on a day that UTC has
// not reached yet (or has already left): the process's time zone becomes one
// whose offset puts "now" at that local time, on another date than UTC's,
// until this object ends. That is the users' situation in Thailand before
// 07:00, at whatever hour the suite runs: a date taken from UTC instead of
// local time is then another day.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTest>

#include <ctime>

namespace zmtest {

class LocalClockAt {
public:
    explicit LocalClockAt(QTime localTime)
        : saved_(qgetenv("TZ")), hadTz_(qEnvironmentVariableIsSet("TZ")) {
        constexpr qint64 day = 24 * 3600;
        // Near UTC's midnight the dates would meet within the test: wait it out.
        while (QDateTime::currentDateTimeUtc().time().secsTo(QTime(23, 59, 59)) < 60)
            QTest::qWait(1000);
        const qint64 utc = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000;
        const qint64 local = localTime.msecsSinceStartOfDay() / 1000;
        // Ahead of UTC into its next day, or behind it into its day before.
        const qint64 offset = utc >= local ? local + day - utc : local - day - utc;
        // POSIX zones count west of Greenwich as positive.
        const qint64 west = -offset;
        const qint64 a = west < 0 ? -west : west;
        const QByteArray zone = QByteArray("ZMT") + (west < 0 ? "-" : "+") +
                                QByteArray::number(a / 3600) + ':' +
                                QByteArray::number(a / 60 % 60).rightJustified(2, '0') + ':' +
                                QByteArray::number(a % 60).rightJustified(2, '0');
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalClockAt() {
        if (hadTz_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalClockAt(const LocalClockAt&) = delete;
    LocalClockAt& operator=(const LocalClockAt&) = delete;

    // Local today differs from UTC's today (what the test relies on).
    static bool datesDiffer() {
        return QDate::currentDate() != QDateTime::currentDateTimeUtc().date();
    }

private:
    QByteArray saved_;
    bool hadTz_;
};

} // namespace zmtest
