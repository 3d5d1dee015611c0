#pragma once
// The actual-weights report of one Plant 2 docket (A4 portrait): the docket's
// header, one block per batch with the targets and the actual weights, the
// sums, deviations and percentage deviations over the docket, and a footer.

#include "core/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace zm::report {
class Report;
}

namespace zm::plant {

// The weighed materials of a batch record, in the order of their columns.
enum Weighed {
    Agg1,
    Agg2,
    Agg3,
    Agg4,
    Cemt1,
    Cemt2,
    Cemt3,
    Cemt4,
    Addmix1,
    Addmix2,
    Addmix3,
    Addmix4,
    Water,
    WeighedCount
};

// The BatchRecords column names of a material ("Agg1", "Cemt3", "Water").
QString weighedColumn(Weighed w);

struct WeighedBatch {
    qint64 recId = 0;                             // BatchRecID
    QDateTime date;                               // Batch_Date
    QString time;                                 // Batch_Time
    QString counter;                              // CounterBatch
    std::array<qint64, WeighedCount> target{};    // …SP
    std::array<qint64, WeighedCount> actual{};    // the material's own column
    std::array<qint64, WeighedCount> deviation{}; // …Er
};

struct ActualWeightsData {
    QString docketId;
    QDateTime dateBatch; // Dockets.DateBatch
    QString timeLoad;    // Dockets.Time_Load
    Money qtyBatch;      // Dockets.QtyBatch
    QString truck;       // Dockets.TruckID
    QString mixDesign;
    QString mixGroup;
    QString grDocNo;  // BatchSumDocket.GRDocNo
    QString customer; // Customers.Name
    QString jobSite;
    QString userName;            // Dockets.UserName, printed as the one who printed
    QList<WeighedBatch> batches; // in Batch_Time order
};

// The printed columns: the four aggregates with the sand sum after the second
// sand bin, then the cements, the admixtures and water.
enum PrintedColumn {
    ColAgg1,
    ColAgg2,
    ColAgg3,
    ColSandSum, // "SUM": Agg2 + Agg3
    ColAgg4,
    ColCemt1,
    ColCemt2,
    ColCemt3,
    ColCemt4,
    ColAddmix1,
    ColAddmix2,
    ColAddmix3,
    ColAddmix4,
    ColWater,
    PrintedCount
};

struct WeightTotals {
    std::array<qint64, PrintedCount> target{};
    std::array<qint64, PrintedCount> actual{};
    std::array<qint64, PrintedCount> deviation{};
    // Deviation × 100 / target, two decimals (halves away from zero), 0 where
    // the target is 0; the sand sum's is the sum of the two bins' percentages.
    std::array<Money, PrintedCount> percent{};
};

// The summary rows over a docket's batches. Water's deviation is its actual
// minus its target; the other columns sum their deviation columns.
WeightTotals weightTotals(const QList<WeighedBatch>& batches);

// The value of one printed column of a batch, for its target and actual rows.
qint64 batchTarget(const WeighedBatch& b, PrintedColumn c);
qint64 batchActual(const WeighedBatch& b, PrintedColumn c);

// deviation × 100 / target rounded to two decimals, 0 when target is 0.
Money guardedPercent(qint64 deviation, qint64 target);

inline const QString kActualWeightsTitle = QStringLiteral("ค่าน้ำหนักจริงในการผลิต (Actual)");

std::unique_ptr<report::Report> makeActualWeightsReport(const ActualWeightsData& data);

} // namespace zm::plant
