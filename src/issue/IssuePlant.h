#pragma once
// What differs between the Plant 1 and the Plant 2 issue: the fixed material
// table, the codes written into every line, the remark, the lot date, how the
// ERP requisition is laid out and the texts a failing save step shows. The
// issue screens, their pull and their save are written once and read these
// rules; nothing else in them asks which plant it is.

#include <QList>
#include <QString>

namespace zm::issue {

// One row of a plant's material table: which source column holds the
// quantity and what the working-set line of that material carries.
struct IssueMaterial {
    QString sourceColumn;
    QString itemCode;
    QString itemName;
    QString department;
    // Source columns that give formularname and docketno.
    QString formulaColumn;
    QString docketColumn;
    // Sand's unit cost A ÷ S is rounded before it is applied to the quantity;
    // every other material keeps it exact (q × A ÷ S, one rounding).
    bool roundUnitCost = false;
};

struct IssuePlant {
    // Department of the header and of the ERP requisition.
    QString department;
    QString warehouse;
    QString shelf;
    QList<IssueMaterial> materials;

    // The remark is remarkPrefix + the first source row's remarkColumn; Plant
    // 2 then appends " - " and the last source row's remarkColumn.
    QString remarkPrefix;
    QString remarkColumn;
    bool remarkEndsWithLastDocket = false;

    // The source column whose date becomes the lot text.
    QString lotDateColumn;
    // Plant 2 stamps last_update on every line it builds.
    bool stampsLastUpdate = false;

    // Plant 2 posts one ERP line per item (quantities summed over the
    // requisition) with the full set of flag columns; Plant 1 one ERP line per
    // working-set line with the short set.
    bool erpLinePerItem = false;

    // The prefix shown before a failing step's own text.
    QString headErrorPrefix;
    QString detailErrorPrefix;
    QString erpHeadErrorPrefix;
    QString erpDetailErrorPrefix;
};

const IssuePlant& plant1Issue();
const IssuePlant& plant2Issue();

// Texts and codes both plants write.
inline const QString kPersonCode = QStringLiteral("ZM-0001");
inline const QString kWorkingCreator = QStringLiteral("ROBOT");
inline const QString kErpCreator = QStringLiteral("Robot");
inline const QString kGlFormat = QStringLiteral("IC01");

} // namespace zm::issue
