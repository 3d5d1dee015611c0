/*
 * Defines the fields of the working set and computes its records from a plant's settings, the
 * source rows and the plant items. The two field tables drive the model set-up and the name lists,
 * so names, types and order have one source. For a pull, readPlantItems fetches costs and codes
 * first, then headerRecord and lineRecord build the records, with pullRemark and finalRemark
 * giving the text around them. Apart from readPlantItems nothing here touches the database, and no
 * state is kept between calls.
 */
#include "issue/IssueWorkingSet.h"

#include "core/DateTexts.h"
#include "data/Sql.h"
#include "issue/IssueCost.h"
#include "ui/GridModel.h"

#include <QMetaType>
#include <QSet>

namespace zm::issue {
namespace {

enum class Kind { Text, Int, Decimal, Date, DateTime };

struct Field {
    const char* name;
    Kind kind;
};

// The order here is the column order of the header model. id and product_id are not filled by
// headerRecord and stay empty after a pull.
const QList<Field>& headerFieldDefs() {
    static const QList<Field> f = {
        {"docno", Kind::Text},
        {"docdate", Kind::Date},
        {"departcode", Kind::Text},
        {"mydescription", Kind::Text},
        {"arcode", Kind::Text},
        {"creatorcode", Kind::Text},
        {"createdatetime", Kind::DateTime},
        {"personcode", Kind::Text},
        {"glformat", Kind::Text},
        {"glstartposting", Kind::Int},
        {"iscompletesave", Kind::Int},
        {"doc_refno", Kind::Text},
        {"id", Kind::Int},
        {"product_id", Kind::Text},
    };
    return f;
}

// The order here is the column order of the line model, and buildWorkingSet lays out its rows by
// it. A new field needs an entry here and, if a pull should fill it, one in lineRecord; a name
// found just in lineRecord is dropped without notice.
const QList<Field>& lineFieldDefs() {
    static const QList<Field> f = {
        {"item_id", Kind::Int},
        {"linenumber", Kind::Int},
        {"reflinenumber", Kind::Int},
        {"docno", Kind::Text},
        {"itemcode", Kind::Text},
        {"itemname", Kind::Text},
        {"docdate", Kind::Date},
        {"departcode", Kind::Text},
        {"mydescription", Kind::Text},
        {"personcode", Kind::Text},
        {"arcode", Kind::Text},
        {"whcode", Kind::Text},
        {"shelfcode", Kind::Text},
        {"refno", Kind::Text},
        {"qty", Kind::Decimal},
        {"retqty", Kind::Decimal},
        {"sumofcost", Kind::Decimal},
        {"item_cost", Kind::Decimal},
        {"item_cost_amount", Kind::Decimal},
        {"item_cost_qty", Kind::Decimal},
        {"price", Kind::Decimal},
        {"amount", Kind::Decimal},
        {"unitcode", Kind::Text},
        {"categorycode", Kind::Text},
        {"groupcode", Kind::Text},
        {"typecode", Kind::Text},
        {"formatcode", Kind::Text},
        {"transstate", Kind::Int},
        {"iscancel", Kind::Int},
        {"averagecost", Kind::Decimal},
        {"packingrate1", Kind::Int},
        {"packingrate2", Kind::Int},
        {"formularname", Kind::Text},
        {"lot_no", Kind::Text},
        {"docketno", Kind::Text},
        {"last_update", Kind::DateTime},
        {"id", Kind::Int},
        {"gr_id", Kind::Int},
    };
    return f;
}

// The switch has no default, so a compiler can warn when a new Kind is not handled. Text leaves
// the switch and takes the return at the end.
QMetaType metaTypeOf(Kind k) {
    switch (k) {
    case Kind::Int:
        return QMetaType::fromType<int>();
    case Kind::Decimal:
        return GridModel::decimalType(); // Money text
    case Kind::Date:
        return QMetaType::fromType<QDate>();
    case Kind::DateTime:
        return QMetaType::fromType<QDateTime>();
    case Kind::Text:
        break;
    }
    return QMetaType::fromType<QString>();
}

QStringList namesOf(const QList<Field>& defs) {
    QStringList n;
    for (const Field& f : defs)
        n << QString::fromLatin1(f.name);
    return n;
}

// Names and types come from the same list in the same order, which keeps them paired by position.
void setUp(GridModel& model, const QList<Field>& defs) {
    QList<QMetaType> types;
    for (const Field& f : defs)
        types << metaTypeOf(f.kind);
    model.setFields(namesOf(defs), types);
}

// Turns a database null into an empty text, so codes and remarks can be joined without a test.
QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

const QStringList& headerFields() {
    static const QStringList n = namesOf(headerFieldDefs());
    return n;
}

// Built on the first call and kept until the program ends, so the reference stays valid and
// calling this for each line of a pull costs little.
const QStringList& lineFields() {
    static const QStringList n = namesOf(lineFieldDefs());
    return n;
}

void setUpHeaderModel(GridModel& model) {
    setUp(model, headerFieldDefs());
}
void setUpLineModel(GridModel& model) {
    setUp(model, lineFieldDefs());
}

// Reads the items of all the plant's materials with one statement. Several materials may share an
// item code, so a code is listed once. The result is keyed by the trimmed code, since
// buildWorkingSet looks it up with the material's own itemCode.
PlantItems readPlantItems(Connection& erp, const IssuePlant& plant) {
    QStringList codes;
    for (const IssueMaterial& m : plant.materials)
        if (!codes.contains(m.itemCode))
            codes << m.itemCode;
    SqlParams params;
    // Fills params along with the text, so it has to run before params is handed to runSql.
    const QString condition = keyListCondition("Code", "c", codes, params);
    QSqlQuery q = runSql(erp,
                         "select Code, Amount, StockQty, LastBuyPrice, DefStkUnitCode, "
                         "CategoryCode, GroupCode, TypeCode, FormatCode from vwPlantItems where " +
                             condition,
                         params);
    PlantItems items;
    while (q.next()) {
        PlantItem it;
        it.amount = Money::fromVariant(q.value("Amount"));
        it.stockQty = Money::fromVariant(q.value("StockQty"));
        it.lastBuyPrice = Money::fromVariant(q.value("LastBuyPrice"));
        it.unitCode = text(q.value("DefStkUnitCode"));
        it.categoryCode = text(q.value("CategoryCode"));
        it.groupCode = text(q.value("GroupCode"));
        it.typeCode = text(q.value("TypeCode"));
        it.formatCode = text(q.value("FormatCode"));
        // The ERP's CHAR codes may come back padded with blanks.
        items.insert(q.value("Code").toString().trimmed(), it);
    }
    return items;
}

// Takes the first source row alone, so the order of the source query decides which value appears.
// Without rows the prefix stands by itself.
QString pullRemark(const IssuePlant& plant, const GridModel& source) {
    if (source.isEmpty())
        return plant.remarkPrefix;
    return plant.remarkPrefix + text(source.value(0, plant.remarkColumn));
}

// Adds the last row's value for plants that want it. With prefix P and rows 101, 102 and 105,
// pullRemark gives P101 and this makes it P101 - 105; a single row 101 ends as P101 - 101.
QString finalRemark(const IssuePlant& plant, const GridModel& source, const QString& remark) {
    if (!plant.remarkEndsWithLastDocket || source.isEmpty())
        return remark;
    return remark + " - " + text(source.value(source.rowCount() - 1, plant.remarkColumn));
}

// The requisition number goes in twice, as docno and as doc_refno, and lineRecord uses the same
// one for docno and refno; that ties the lines to their header.
QVariantHash headerRecord(const IssuePlant& plant, const PullContext& ctx, const QString& remark) {
    return {
        {"docno", ctx.requisitionNumber},
        {"docdate", ctx.docDate},
        {"departcode", plant.department},
        {"mydescription", remark},
        {"arcode", QString()},
        {"creatorcode", kWorkingCreator},
        {"createdatetime", ctx.now},
        {"personcode", kPersonCode},
        {"glformat", kGlFormat},
        {"glstartposting", 1},
        {"iscompletesave", 1},
        {"doc_refno", ctx.requisitionNumber},
    };
}

// A null date gives an empty lot number rather than a formatted one.
QString lotText(const QVariant& date) {
    if (date.isNull())
        return {};
    if (date.typeId() == QMetaType::QDate)
        return buddhistDateText(date.toDate());
    // The column may arrive as a date with time or as text. It is read as a date with time first,
    // and as a plain date if that fails.
    const QDateTime dt = date.toDateTime();
    return dt.isValid() ? buddhistDateText(dt.date()) : buddhistDateText(date.toDate());
}

std::optional<QVariantHash> lineRecord(const IssuePlant& plant, const IssueMaterial& material,
                                       const GridModel& source, int sourceRow,
                                       const PlantItem& item, const PullContext& ctx) {
    // The quantity is taken with four decimals, as the ERP keeps it.
    const Money q = Money::fromVariant(source.value(sourceRow, material.sourceColumn));
    // The test is made on the converted quantity: 0.00004 has become 0.0000 by then and gives no
    // line, just as zero and negative quantities do.
    if (q <= Money())
        return std::nullopt;
    // Unit cost and amounts come from the item's stock values; whether the unit cost is rounded is
    // set per material, not per plant.
    const IssueLineCost c =
        issueLineCost(q, item.amount, item.stockQty, item.lastBuyPrice, material.roundUnitCost);
    // The quantity fills both qty and retqty, and the cost both sumofcost and item_cost. Money
    // values go in as text to suit the model's decimal type. mydescription holds the document date
    // as shown on screen, not the remark, and formularname is cut to 50 characters.
    QVariantHash line{
        {"linenumber", 0},
        {"reflinenumber", 0},
        {"docno", ctx.requisitionNumber},
        {"itemcode", material.itemCode},
        {"itemname", material.itemName},
        {"docdate", ctx.docDate},
        {"departcode", material.department},
        {"mydescription", ctx.docDateText},
        {"personcode", kPersonCode},
        {"arcode", QString()},
        {"whcode", plant.warehouse},
        {"shelfcode", plant.shelf},
        {"refno", ctx.requisitionNumber},
        {"qty", q.toString()},
        {"retqty", q.toString()},
        {"sumofcost", c.cost.toString()},
        {"item_cost", c.cost.toString()},
        {"item_cost_amount", c.costAmount.toString()},
        {"item_cost_qty", c.costQty.toString()},
        {"price", c.price.toString()},
        {"amount", c.amount},
        {"unitcode", item.unitCode},
        {"categorycode", item.categoryCode},
        {"groupcode", item.groupCode},
        {"typecode", item.typeCode},
        {"formatcode", item.formatCode},
        {"transstate", 0},
        {"iscancel", 0},
        {"averagecost", Money().toString()},
        {"packingrate1", 1},
        {"packingrate2", 1},
        {"formularname", text(source.value(sourceRow, material.formulaColumn)).left(50)},
        {"lot_no", lotText(source.value(sourceRow, plant.lotDateColumn))},
        {"docketno", text(source.value(sourceRow, material.docketColumn))},
    };
    // For other plants the key is left out, so the field comes out empty in the line list.
    if (plant.stampsLastUpdate)
        line.insert("last_update", ctx.now);
    return line;
}

} // namespace zm::issue
