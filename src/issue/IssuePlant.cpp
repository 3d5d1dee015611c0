/*
 * Describes each plant's issue as constant data: department, warehouse, materials, remark and
 * error texts. The two make functions fill an IssuePlant each, and the accessors at the end build
 * it on first use and hand out the same object from then on. What one plant sets and the other
 * does not stays at the struct's default, so changing a default changes a plant.
 */
#include "issue/IssuePlant.h"

namespace zm::issue {
namespace {

// Item codes shared by both tables, so a material used by both plants has one code. These are
// file-level objects: do not call the accessors from another file's static initialiser, which may
// run before they are constructed.
const QString kSand = QStringLiteral("5550000003000");
const QString kStone34 = QStringLiteral("5550000003001");
const QString kStone1 = QStringLiteral("5550000003002");
const QString kStone38 = QStringLiteral("5550000003003");
const QString kCementP1 = QStringLiteral("5550000001000");
const QString kCementHybrid = QStringLiteral("5550000001001");
const QString kFlyAsh = QStringLiteral("5550000002000");
const QString kRetarder = QStringLiteral("5550000004001");
const QString kAccelerator = QStringLiteral("5550000004000");

// Names used by both plants; a name needed by only one is written in its table.
const QString kSandName = QStringLiteral("ทรายหยาบ");
const QString kStone34Name = QStringLiteral("หิน 3/4");
const QString kCementP1Name = QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)");
const QString kCementHybridName = QStringLiteral("ปูนผงเอสซีจี สูตรไฮบริด");
const QString kRetarderName = QStringLiteral("น้ำยาหน่วง");
const QString kAcceleratorName = QStringLiteral("น้ำยาเร่ง");

IssuePlant makePlant2() {
    IssuePlant p;
    p.department = QStringLiteral("312");
    p.warehouse = QStringLiteral("007");
    p.shelf = QStringLiteral("007");
    const QString mix = QStringLiteral("MixDesign");
    const QString docket = QStringLiteral("DocketNum");
    const QString erpName = QStringLiteral("Name1");
    const QString document = QStringLiteral("documentno");
    // One Plant 2 requisition spans two departments: the admixture rows carry 311, which is Plant
    // 1's department, and the others 312.
    const QString concrete = QStringLiteral("312");
    const QString admixture = QStringLiteral("311");
    // Values go by position, so keep their order. The admixture rows take their name and document
    // from Name1 and documentno instead of MixDesign and DocketNum, so the source rows must supply
    // both pairs. Only sand has the trailing true, and sand is the material whose unit cost
    // IssueCost.h describes as rounded first.
    p.materials = {
        {"Agg2", kSand, kSandName, concrete, mix, docket, true},
        {"Agg4", kStone34, kStone34Name, concrete, mix, docket},
        {"Agg1", kStone38, QStringLiteral("หิน 3/8"), concrete, mix, docket},
        {"p1cement", kCementP1, kCementP1Name, concrete, mix, docket},
        {"hybirdcement", kCementHybrid, kCementHybridName, concrete, mix, docket},
        {"plastocrete", kRetarder, kRetarderName, admixture, erpName, document},
        {"sika", kAccelerator, kAcceleratorName, admixture, erpName, document},
    };
    p.remarkPrefix = QStringLiteral("บันทึกเบิกใช้วัตถุดิบคอนกรีตผสมเสร็จ แพล้นท์ 2 ");
    p.remarkColumn = docket;
    // Relies on the row order: sourceQuery() in ICU.cpp sorts by Batch_Date and then DocketNum,
    // which makes the last docket the latest.
    p.remarkEndsWithLastDocket = true;
    p.lotDateColumn = QStringLiteral("Batch_Date");
    p.stampsLastUpdate = true;
    p.erpLinePerItem = true;
    return p;
}

IssuePlant makePlant1() {
    IssuePlant p;
    p.department = QStringLiteral("311");
    p.warehouse = QStringLiteral("006");
    p.shelf = QStringLiteral("006");
    const QString name = QStringLiteral("name1");
    const QString document = QStringLiteral("documentno");
    const QString dep = p.department;
    // Unlike Plant 2, every row has the plant's own department and the same name and document
    // columns, admixtures included.
    p.materials = {
        {"agg3qnt", kSand, kSandName, dep, name, document, true},
        {"stone", kStone34, kStone34Name, dep, name, document},
        {"agg2qnt", kStone1, QStringLiteral("หิน 1\""), dep, name, document},
        {"cement1qnt", kCementP1, kCementP1Name, dep, name, document},
        {"cement2qnt", kCementHybrid, kCementHybridName, dep, name, document},
        {"cement3qnt", kFlyAsh, QStringLiteral("FLY ASH (ผง)"), dep, name, document},
        {"plastocrete", kRetarder, kRetarderName, dep, name, document},
        {"sika", kAccelerator, kAcceleratorName, dep, name, document},
    };
    // Two blanks before แพล้นท์: the text Plant 1's requisitions have always
    // carried, which people search the ERP for.
    p.remarkPrefix = QStringLiteral("บันทึกเบิกใช้วัตถุดิบคอนกรีตผสมเสร็จ  แพล้นท์ 1 ");
    p.remarkColumn = document;
    p.lotDateColumn = QStringLiteral("mixdate");
    // Plant 1 alone sets these four prefixes, one for each insert step; the trailing blanks are
    // part of the text.
    p.headErrorPrefix = QStringLiteral("[Insert Head ] ");
    p.detailErrorPrefix = QStringLiteral("[Insert Detail ] ");
    p.erpHeadErrorPrefix = QStringLiteral("[Loop Insert Vaskel IK Head] ");
    p.erpDetailErrorPrefix = QStringLiteral("[Loop Insert Vaskel IK Detail] ");
    return p;
}

} // namespace

// The static is built once, even with several threads calling, and lives until the program ends,
// so callers may keep the reference.
const IssuePlant& plant1Issue() {
    static const IssuePlant p = makePlant1();
    return p;
}

const IssuePlant& plant2Issue() {
    static const IssuePlant p = makePlant2();
    return p;
}

} // namespace zm::issue
