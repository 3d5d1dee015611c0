#pragma once
// The issue working set in memory: one header row (icitems) and one line per
// source row and material (icitems_detail), built from the source rows of a
// pull and the plant-item view. Both plants build it here, from their rules
// (IssuePlant); nothing here touches a database except readPlantItems().
//
// Money and quantities are kept as exact decimal text (core Money), so what
// the save writes is what the arithmetic computed.

#include "core/Money.h"
#include "data/Connection.h"
#include "issue/IssuePlant.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <optional>

namespace zm {
class GridModel;
}

namespace zm::issue {

// The columns of icitems and icitems_detail, in the order the pull fills them.
const QStringList& headerFields();
const QStringList& lineFields();
// Gives a model the fields of the header or the line list (and no rows).
void setUpHeaderModel(GridModel& model);
void setUpLineModel(GridModel& model);

// The columns of vwPlantItems a line needs.
struct PlantItem {
    Money amount;       // stock value A
    Money stockQty;     // S
    Money lastBuyPrice; // L
    QString unitCode, categoryCode, groupCode, typeCode, formatCode;
};
using PlantItems = QHash<QString, PlantItem>;

// Reads the view rows of the plant's materials with one statement (once per
// pull, for every line of it). An item the view does not list reads as zero
// values and empty codes. Throws DbError.
PlantItems readPlantItems(Connection& erp, const IssuePlant& plant);

// What a pull takes from the screen.
struct PullContext {
    QString requisitionNumber; // the requisition number
    QDate docDate;             // the document date
    QString docDateText;       // the document date as the screen shows it
    QDateTime now;             // the local time of the pull
};

// The remark a pull sets: the plant's prefix and the first source row's
// docket (Plant 2 adds " - " and the last one when the lines are done).
QString pullRemark(const IssuePlant& plant, const GridModel& source);
QString finalRemark(const IssuePlant& plant, const GridModel& source, const QString& remark);

QVariantHash headerRecord(const IssuePlant& plant, const PullContext& ctx, const QString& remark);

// The line of one material of one source row; none when its quantity is 0
// or less.
std::optional<QVariantHash> lineRecord(const IssuePlant& plant, const IssueMaterial& material,
                                       const GridModel& source, int sourceRow,
                                       const PlantItem& item, const PullContext& ctx);

// "dd/mm/yyyy" in the Buddhist era, from a date or date-time value.
QString lotText(const QVariant& date);

} // namespace zm::issue
