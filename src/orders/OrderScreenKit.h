#pragma once
// What the partner-order and production-order screens share: the grid
// columns and the lines tab they all show, the forms of the values their
// copies bind, the read-only header fields and the buttons of the detail
// dialogs and pickers, how a failed read is shown, and the announcements in
// the two chat channels.

#include "ui/DataGrid.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zm::orders {

// "เซลโมราน (SO)": the ERP sale-order number, which must stand out (bold red
// text on a grey cell, bold header).
GridColumn saleOrderColumn(const QString& field = QStringLiteral("zm_saleorder"));

// The nine columns of an order's lines. The last one, "รหัสลูกหนี้", shows
// codeField (arcode of sale-order lines, apcode of purchase-order lines).
struct LineFields {
    QString docno = QStringLiteral("docno");
    QString docdate = QStringLiteral("docdate");
    QString itemcode = QStringLiteral("itemcode");
    QString itemname = QStringLiteral("itemname");
    QString qty = QStringLiteral("qty");
    QString price = QStringLiteral("price");
    QString discount = QStringLiteral("discountamount");
    QString amount = QStringLiteral("amount");
    QString codeField = QStringLiteral("apcode");
    QString codeCaption = QStringLiteral("รหัสลูกหนี้");
};
void addLineColumns(DataGrid& grid, const LineFields& fields = {});

// The tab "รายละเอียด" of tabs: an order's lines (GridLines) in the nine
// columns of fields. whenShown, when given, runs every time the user turns to
// the tab, so that it shows the lines of the order chosen in the list.
DataGrid* addLinesTab(QTabWidget* tabs, const LineFields& fields = {},
                      const std::function<void()>& whenShown = {});

// The five columns of the pickers' list of ERP orders, each field as the
// ERP's table spells it; "รหัสเจ้าหนี้" shows code.
struct OrderListFields {
    QString docno;
    QString docdate;
    QString code;
    QString description;
    QString total;
};
void addOrderListColumns(DataGrid& grid, const OrderListFields& fields);

// Whether grid has a current row for a command to act on.
bool hasCurrentRow(const DataGrid& grid);

// Values as the copies bind them. Rows of other systems may hold nulls where
// our columns require a value: a missing text is bound as empty text and a
// missing amount as zero, as the copies have always stored them; a missing
// date stays null.
QVariant asText(const QVariant& v);
// The date, the time dropped, as a typed value (the columns are dates).
QVariant asDate(const QVariant& v);
// An exact decimal number (amounts and quantities never pass through double).
QVariant asNumber(const QVariant& v);
// A whole number; a value that is not one is stored as null.
QVariant asInteger(const QVariant& v);

// How the detail dialogs show a header value.
QString displayDate(const QVariant& v);
QString displayAmount(const QVariant& v); // "#,##0.00"
QString displayPlain(const QVariant& v);

// Fills grid from the rows that query gives and says how many it found
// ("พบ N แถว" or "ไม่พบข้อมูล"); a failure is shown with its text. The busy
// pointer is on while it reads.
void searchOrders(DataGrid& grid, const std::function<QSqlQuery()>& query);

// Runs work; a failure is shown with its text, the busy pointer normal again
// for the box. Returns false after such a failure.
bool runShowingFailure(const std::function<void()>& work);
// Fills grid from the rows that query gives, a failure shown as above.
bool fillShowingFailure(DataGrid& grid, const std::function<QSqlQuery()>& query);

// The values of a header query's first row; without a row every value reads
// as null. Moves query onto that row.
class FirstRowValues {
public:
    explicit FirstRowValues(QSqlQuery& query);
    QVariant operator()(const char* field) const;

private:
    QSqlQuery& query_;
    bool found_;
};

// A read-only field with its caption in a form.
QLineEdit* addReadOnlyField(QFormLayout* form, const QString& caption, const QString& objectName);
// The same for a multi-line remark, its caption above it.
QPlainTextEdit* addReadOnlyRemark(QFormLayout* form, const QString& caption,
                                  const QString& objectName);

// A dialog's "ปิด" (BtnClose), which closes it as rejected.
QPushButton* makeCloseButton(QDialog* dialog);
// A picker's "เลือก" (BtnOK), left to the caller to wire, and "ยกเลิก"
// (BtnCancel), which closes the picker as rejected.
struct PickerButtons {
    QPushButton* choose;
    QPushButton* cancel;
};
PickerButtons makePickerButtons(QDialog* picker);
// The buttons in a row of their own, at its right end.
QHBoxLayout* buttonRowAtRight(std::initializer_list<QPushButton*> buttons);

// The announcements. LINE's texts quote the numbers; Slack's do not.
QString soChosenLineText(const QString& so, const QString& po);
QString soChosenSlackText(const QString& so, const QString& po);
QString soCancelledLineText(const QString& so, const QString& po);
QString soCancelledSlackText(const QString& so, const QString& po);
QString poAddedLineText(const QString& po);
QString poAddedSlackText(const QString& po);

// Runs send (one or more chat announcements). What cannot even be queued is
// shown as an error, with the busy pointer normal again, by a text that names
// no credential. Returns false after such a failure.
bool sendShowingFailure(const std::function<void()>& send);

// Queues the LINE text, then the Slack text, in the chat outbox and returns
// at once: they are sent in the background, in that order, and a failure to
// deliver is told on the main window without a box (the announcement waits
// and is retried). The change the texts announce has been committed before
// and stays. Returns false when they could not be queued.
bool announce(const QString& lineText, const QString& slackText);

} // namespace zm::orders
