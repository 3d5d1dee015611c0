#include "orders/OrderScreenKit.h"

#include "core/DateTexts.h"
#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/ChatNotify.h"
#include "data/DataModule.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zm::orders {

void searchOrders(DataGrid& grid, const std::function<QSqlQuery()>& query) {
    BusyScope busy;
    try {
        QSqlQuery q = query();
        const int n = grid.model()->loadFrom(q);
        BusyPointer::reset();
        if (n > 0)
            showInfo(QStringLiteral("พบ ") + QString::number(n) + QStringLiteral(" แถว"));
        else
            showInfo(QStringLiteral("ไม่พบข้อมูล"));
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

GridColumn saleOrderColumn(const QString& field) {
    GridColumn c;
    c.caption = QStringLiteral("เซลโมราน (SO)");
    c.field = field;
    c.textColor = QColor(Qt::red);
    c.backColor = QColor(0xd3, 0xd3, 0xd3);
    c.bold = true;
    c.boldHeader = true;
    return c;
}

void addLineColumns(DataGrid& grid, const LineFields& f) {
    grid.addColumn(QStringLiteral("เลขที่เอกสาร"), f.docno);
    grid.addColumn(QStringLiteral("วันที่เอกสาร"), f.docdate);
    grid.addColumn(QStringLiteral("รหัสสินค้า"), f.itemcode);
    grid.addColumn(QStringLiteral("ชื่อสินค้า"), f.itemname);
    grid.addColumn(QStringLiteral("จำนวน"), f.qty);
    grid.addColumn(QStringLiteral("ราคา"), f.price);
    grid.addColumn(QStringLiteral("ส่วนลด"), f.discount);
    grid.addColumn(QStringLiteral("มูลค่ารวม"), f.amount, QString::fromLatin1(kAmountFormat));
    grid.addColumn(f.codeCaption, f.codeField);
}

QVariant asText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QVariant asDate(const QVariant& v) {
    const QVariant none(QMetaType::fromType<QDate>());
    if (v.isNull())
        return none;
    if (v.typeId() == QMetaType::QDate)
        return v;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Text as some drivers give dates: its date part.
    const QString text = v.toString().trimmed();
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(d) : none;
}

QVariant asNumber(const QVariant& v) {
    return Money::fromVariant(v).toVariant();
}

QVariant asInteger(const QVariant& v) {
    if (v.isNull())
        return QVariant(QMetaType::fromType<qlonglong>());
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const Money m = Money::fromVariant(v, &ok);
    if (ok && Money::fromInt(m.roundToWhole()) == m)
        return m.roundToWhole();
    return QVariant(QMetaType::fromType<qlonglong>());
}

QString displayDate(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return dmyText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return dmyText(v.toDateTime().date());
    return v.toString();
}

QString displayAmount(const QVariant& v) {
    if (v.isNull())
        return {};
    bool ok = false;
    const Money m = Money::fromVariant(v, &ok);
    return ok ? NumberFormat(QString::fromLatin1(kAmountFormat)).format(m) : v.toString();
}

QString displayPlain(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QLineEdit* addReadOnlyField(QFormLayout* form, const QString& caption, const QString& objectName) {
    auto* edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    form->addRow(caption, edit);
    return edit;
}

QPlainTextEdit* addReadOnlyRemark(QFormLayout* form, const QString& caption,
                                  const QString& objectName) {
    auto* edit = new QPlainTextEdit(form->parentWidget());
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setMaximumHeight(70);
    auto* label = new QLabel(caption, form->parentWidget());
    label->setBuddy(edit);
    form->addRow(label);
    form->addRow(edit);
    return edit;
}

QString soChosenLineText(const QString& so, const QString& po) {
    return QStringLiteral("ZM ได้เลือก SO: '") + so + QStringLiteral("' สำหรับ PO: '") + po +
           QStringLiteral("' เรียบร้อยแล้ว");
}

QString soChosenSlackText(const QString& so, const QString& po) {
    return QStringLiteral("ZM ได้เลือก SO: ") + so + QStringLiteral(" สำหรับ PO: ") + po +
           QStringLiteral(" เรียบร้อยแล้ว");
}

QString soCancelledLineText(const QString& so, const QString& po) {
    return QStringLiteral("ZM ยกเลิกSO : '") + so + QStringLiteral("' สำหรับ PO: '") + po +
           QStringLiteral("' เรียบร้อยแล้ว");
}

QString soCancelledSlackText(const QString& so, const QString& po) {
    return QStringLiteral("ZM ยกเลิก SO: ") + so + QStringLiteral(" สำหรับ PO: ") + po +
           QStringLiteral(" เรียบร้อยแล้ว");
}

QString poAddedLineText(const QString& po) {
    return QStringLiteral("ZM ได้เพิ่ม '") + po + QStringLiteral("' เข้าในระบบแล้ว กรุณาระบุ SO\"");
}

QString poAddedSlackText(const QString& po) {
    return QStringLiteral("ZM ได้เพิ่ม ") + po + QStringLiteral(" เข้าในระบบแล้ว กรุณาระบุ SO");
}

bool sendShowingFailure(const std::function<void()>& send) {
    try {
        send();
        return true;
    } catch (const ChatError& e) {
        BusyPointer::reset();
        showError(e.text());
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
    return false;
}

bool announce(const QString& lineText, const QString& slackText) {
    return sendShowingFailure([&] {
        dataModule->sendLineNotification(lineText);
        dataModule->sendSlackNotification(slackText);
    });
}

} // namespace zm::orders
