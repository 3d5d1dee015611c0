#include "receipt/ReceiptPlantConfig.h"

namespace zm {

ReceiptTabConfig sandTab(const QStringList& qtyFields) {
    return {.name = "Sand",
            .caption = QStringLiteral("ทรายหยาบ"),
            .itemCode = {},
            .qtyFields = qtyFields,
            .positiveOnly = false,
            .discountWord = "2.22%",
            .discountRate = Money::parse("2.22"),
            .overPoWarning = QStringLiteral("ไม่สามารถบันทึกเกิน PO ได้(ทรายหยาบ)"),
            .stone = false};
}

ReceiptTabConfig firstStoneTab(const QStringList& qtyFields, bool positiveOnly) {
    return {.name = "Stone",
            .caption = QStringLiteral("หิน 3/4"),
            .itemCode = "5550000003001",
            .qtyFields = qtyFields,
            .positiveOnly = positiveOnly,
            .discountWord = "2.9%",
            .discountRate = Money::parse("2.9"),
            .overPoWarning = QStringLiteral("ไม่สามารถ บันทึกเกิน PO ได้(หิน 3/4)"),
            .stone = true};
}

ReceiptTabConfig secondStoneTab(const QString& caption, const QString& warningName,
                                const QString& itemCode, const QStringList& qtyFields,
                                const QString& discountWord) {
    return {.name = "Stone2",
            .caption = caption,
            .itemCode = itemCode,
            .qtyFields = qtyFields,
            .positiveOnly = true,
            .discountWord = discountWord,
            .discountRate =
                discountWord.isEmpty() ? Money() : Money::parse(discountWord.chopped(1)),
            .overPoWarning = QStringLiteral("ไม่สามารถ บันทึกเกิน PO ได้(") + warningName + ')',
            .stone = true};
}

} // namespace zm
