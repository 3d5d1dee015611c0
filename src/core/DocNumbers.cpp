#include "DocNumbers.h"

namespace zm {

std::optional<QString> followingDocNo(const QString& sandNumber, int step, QString* errorText) {
    const QString counter = sandNumber.mid(7, 4);
    bool digitsOnly = !counter.isEmpty();
    for (QChar c : counter)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitsOnly) {
        if (errorText)
            *errorText = QStringLiteral("'%1' is not a valid integer value").arg(counter);
        return std::nullopt;
    }
    const qint64 next = counter.toLongLong() + step;
    if (errorText)
        errorText->clear();
    return sandNumber.left(7) + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

QString numbersGaveWayText(const QStringList& shown) {
    if (shown.isEmpty())
        return {};
    return QStringLiteral("\nเลขที่ ") + shown.join(QStringLiteral(", ")) +
           QStringLiteral(" ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป");
}

} // namespace zm
