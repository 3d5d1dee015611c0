#pragma once
// The plan print-out: A4 landscape, Thai font AngsanaUPC (20 point title,
// 14 point elsewhere). The page header carries the title with the company's
// name, the logo, the plan's number, dates, kind, urgency and status and
// the column headings; one row per line; a page footer with the print time
// and "หน้า n/m"; the two signature blocks once, after the last line.

#include "ui/report/Report.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

namespace zm {

class Connection;

struct PlanReportLine {
    QString itemCode, itemName, itemUnit, customerName;
    QString orderQty, stockQty, deliverQty, remainQty; // decimal text
};

struct PlanReportData {
    QString docNo;
    QDate planDate, dueDate;
    QString typeName, urgencyName;
    QString statusName; // the status of the first line (zm_plan_item_status); empty without lines
    QList<PlanReportLine> lines;
};

// The report's one query over the report database: the plan with its lines
// (joined on the plan number, which every line carries; plan_id is not filled
// by every program that writes lines), the names of its type and urgency and
// of each line's status, for :plan_id.
QString planReportQuery();

// Reads the data of one plan. Throws DbError.
PlanReportData loadPlanReport(Connection& connection, const QVariant& planId);

// The laid-out report over data (which it copies). companyName and logo are
// the installation's (ZM.ini CompanyName and CompanyLogo); an empty logo
// leaves its place blank. The lines are also its table, which the preview
// exports to Excel.
std::unique_ptr<report::Report> buildPlanReport(const PlanReportData& data,
                                                const QString& companyName, const QImage& logo);

// "พิมพ์" of the entry dialog: reads the plan and shows its print-out in the
// preview (print, PDF). A failure shows its text.
void printPlan(QWidget* parent, const QVariant& planId);

} // namespace zm
