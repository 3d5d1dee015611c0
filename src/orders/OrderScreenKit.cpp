/*
 * Holds what the order screens have in common: running database and chat work with errors shown,
 * filling grids, turning query values into typed or display values, building columns, fields and
 * buttons, and wording the chat messages. Work is passed in as functions, so a screen supplies
 * only its query or action and the wrappers here do the catching. The wrappers return true for
 * success, and by the time they return false the user has already seen the message.
 */
#include "orders/OrderScreenKit.h"

#include "core/DateTexts.h"
#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/ChatNotify.h"
#include "data/DataModule.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace zm::orders {

// Turns an exception into a message box and false, so callers must not report the failure again.
// Exceptions not derived from std::exception pass through.
bool runShowingFailure(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        // A caller's BusyScope may still be open at this point, as in searchOrders, so the pointer
        // is put back by hand before the box waits for the user.
        BusyPointer::reset();
        showError(errorText(e));
    }
    return false;
}

void searchOrders(DataGrid& grid, const std::function<QSqlQuery()>& query) {
    BusyScope busy;
    int n = 0;
    // The row count leaves the lambda through the captured n. On failure the function ends here,
    // so that an error is not followed by the message that nothing was found.
    if (!runShowingFailure([&] {
            QSqlQuery q = query();
            n = grid.model()->loadFrom(q);
        }))
        return;
    // The scope lasts until the function ends, which is after the message box closes, so the
    // pointer must be reset before it.
    BusyPointer::reset();
    if (n > 0)
        showInfo(QStringLiteral("พบ ") + QString::number(n) + QStringLiteral(" แถว"));
    else
        showInfo(QStringLiteral("ไม่พบข้อมูล"));
}

// The quiet counterpart of searchOrders: no busy pointer and no row count, only a message on
// failure.
bool fillShowingFailure(DataGrid& grid, const std::function<QSqlQuery()>& query) {
    return runShowingFailure([&] {
        QSqlQuery q = query();
        grid.model()->loadFrom(q);
    });
}

// Steps the query to its first row, so the query must have been run and not yet stepped; otherwise
// the first row would be passed over.
FirstRowValues::FirstRowValues(QSqlQuery& query) : query_(query), found_(query.next()) {}

// Without a row each field reads as an invalid variant, which counts as null, so the conversions
// below take a missing row like a row of nulls.
QVariant FirstRowValues::operator()(const char* field) const {
    return found_ ? query_.value(field) : QVariant();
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

// The field names come from the caller because the screens read different tables, and the last
// column takes its caption from there too. Only the total gets the amount format.
void addLineColumns(DataGrid& grid, const LineFields& f) {
    const QString amount = QString::fromLatin1(kAmountFormat);
    for (const GridColumn& c :
         {column(QStringLiteral("เลขที่เอกสาร"), f.docno),
          column(QStringLiteral("วันที่เอกสาร"), f.docdate),
          column(QStringLiteral("รหัสสินค้า"), f.itemcode),
          column(QStringLiteral("ชื่อสินค้า"), f.itemname), column(QStringLiteral("จำนวน"), f.qty),
          column(QStringLiteral("ราคา"), f.price), column(QStringLiteral("ส่วนลด"), f.discount),
          column(QStringLiteral("มูลค่ารวม"), f.amount, amount), column(f.codeCaption, f.codeField)})
        grid.addColumn(c);
}

DataGrid* addLinesTab(QTabWidget* tabs, const LineFields& fields,
                      const std::function<void()>& whenShown) {
    auto* grid = new DataGrid(tabs);
    grid->setObjectName(QStringLiteral("GridLines"));
    addLineColumns(*grid, fields);
    tabs->addTab(grid, QStringLiteral("รายละเอียด"));
    // Connected after addTab, because the first page added to an empty tab widget becomes current
    // at once and would set off whenShown during construction. It then runs each time the tab is
    // selected, not just the first time. The lambda keeps its own copy of whenShown, but whatever
    // that refers to must live as long as the tabs.
    if (whenShown)
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                         [tabs, grid, whenShown](int index) {
                             if (tabs->widget(index) == grid)
                                 whenShown();
                         });
    return grid;
}

void addOrderListColumns(DataGrid& grid, const OrderListFields& f) {
    const QString amount = QString::fromLatin1(kAmountFormat);
    for (const GridColumn& c : {column(QStringLiteral("เลขที่เอกสาร"), f.docno),
                                column(QStringLiteral("วันที่เอกสาร"), f.docdate),
                                column(QStringLiteral("รหัสเจ้าหนี้"), f.code),
                                column(QStringLiteral("คำอธิบาย"), f.description),
                                column(QStringLiteral("ยอดรวม"), f.total, amount)})
        grid.addColumn(c);
}

// Asks for both, so that a filled grid without a selected row also counts as having none.
bool hasCurrentRow(const DataGrid& grid) {
    return grid.rowCount() > 0 && grid.currentRow() >= 0;
}

// Null is tested first because a typed null, such as one from a number column, can otherwise
// convert to text like "0".
QVariant asText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Gives either a valid date or a null that still has the date type, so the result keeps its type
// when bound to a statement. The time of day is dropped.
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
    // "2024-03-05 14:30:00" is cut to "2024-03-05" and read as that day; "05/03/2024" doesn't fit
    // the pattern and gives the null date.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(d) : none;
}

QVariant asNumber(const QVariant& v) {
    return Money::fromVariant(v).toVariant();
}

// Accepts only whole values and never rounds a fraction away. "12" is read directly; "12.00" fails
// that but equals its rounded value and gives 12; "12.5" differs from its rounded value and gives
// a null of integer type.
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

// Unlike asDate, this leaves text as it came, so a date in an unknown form is still shown and not
// lost.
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
    // A value that can't be read as an amount is shown as its own text, so odd data stays visible.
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
    // The buddy is set by hand because addRow makes that link only when it creates the label
    // itself. Here the label and the box each get a row of their own, so the box can use the full
    // width.
    label->setBuddy(edit);
    form->addRow(label);
    form->addRow(edit);
    return edit;
}

QPushButton* makeCloseButton(QDialog* dialog) {
    auto* close = new QPushButton(QStringLiteral("ปิด"), dialog);
    close->setObjectName(QStringLiteral("BtnClose"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return close;
}

// Only the cancel button is connected. The choose button is left for the picker to connect, since
// its work comes before closing.
PickerButtons makePickerButtons(QDialog* picker) {
    auto* choose = new QPushButton(QStringLiteral("เลือก"), picker);
    choose->setObjectName(QStringLiteral("BtnOK"));
    auto* cancel = new QPushButton(QStringLiteral("ยกเลิก"), picker);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    QObject::connect(cancel, &QPushButton::clicked, picker, &QDialog::reject);
    return {choose, cancel};
}

// The stretch in front takes up the spare width and pushes the buttons right, in the order given.
// The row has no parent yet, so the caller must add it to a layout.
QHBoxLayout* buttonRowAtRight(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// The LINE wording puts quotes around the numbers and the Slack wording below does not: SO1 and
// PO2 read 'SO1' and 'PO2' here.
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

// LINE goes first, and an exception there skips Slack. False can therefore also mean that the LINE
// message went out and only Slack failed, so a second call may post to LINE twice.
bool announce(const QString& lineText, const QString& slackText) {
    return sendShowingFailure([&] {
        dataModule->sendLineNotification(lineText);
        dataModule->sendSlackNotification(slackText);
    });
}

} // namespace zm::orders
