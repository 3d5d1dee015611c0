#pragma once
// The daily production and raw-material use report (A4 landscape) of both
// plants: company picture, title, date and plant, the form box, a heading
// block printed once, one line per delivery document, the totals, the
// "LOT.NO" row and the signature footer. The screens load the lines and ask
// the lots; this unit only lays them out.

#include "core/Money.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace zm::report {
class Report;
}

namespace zm::plant {

// The eight material columns, in the order they are printed.
enum Material {
    Hybrid,      // ปูนไฮบริด
    P1,          // ปูน P1
    FlyAsh,      // Fly Ash
    Sand,        // ทราย
    Stone34,     // หิน 3/4
    SixthStone,  // หิน 3/8 (Plant 2) or หิน 1" (Plant 1)
    Plastocrete, // Plastocrete907
    Sika,        // SikamentF2
    MaterialCount
};

struct ProductionLine {
    QString document; // เลขที่เอกสาร
    QString strength; // กำลังอัด คอนกรีต
    Money quantity;   // cubic metres
    std::array<Money, MaterialCount> materials{};
};

struct ProductionReportData {
    int plant = 2;
    // "วันที่ " + the Thai date (Plant 2), "วันที่  " + the Thai date (Plant 1).
    QString dateText;
    QString customerName;
    // "ปริมาณ คอนกรีต" (Plant 2) or "ปริมาณคอนกรีต" (Plant 1).
    QString quantityCaption = QStringLiteral("ปริมาณ คอนกรีต");
    // "หิน 3/8" (Plant 2) or "หิน 1\"" (Plant 1).
    QString sixthStoneCaption = QStringLiteral("หิน 3/8");
    // Plant 2 records no fly ash: its column prints the constant "0.00".
    bool flyAshConstant = true;
    QList<ProductionLine> lines;
    // The LOT.NO row, one text per material column.
    std::array<QString, MaterialCount> lots;
    QImage picture;
};

// The sums of the lines' quantity and materials (totals[MaterialCount] is the
// quantity).
std::array<Money, MaterialCount + 1> productionTotals(const QList<ProductionLine>& lines);

// Captions of the form box.
inline const QString kFormNumber = QStringLiteral("FM-PD-002");
inline const QString kFormRevision = QStringLiteral("REV.01");
inline const QString kFormInForce = QStringLiteral("บังคับใช้วันที่ 4/8/2564");
inline const QString kProductionTitle =
    QStringLiteral("รายการผลิตคอนกรีตผสมเสร็จ / การใช้วัตถุดิบประจำวัน");

std::unique_ptr<report::Report> makeProductionReport(const ProductionReportData& data);

} // namespace zm::plant
