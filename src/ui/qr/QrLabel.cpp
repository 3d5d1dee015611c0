#include "QrLabel.h"

#include "QrCode.h"

#include <QPainter>
#include <QPrinter>

namespace zm::qr {

using report::Context;
using report::Font;
using report::Rotation;
using report::TextStyle;

namespace {

const QString kFont = QStringLiteral("AngsanaUPC");

// The label's layout, in millimetres from the band's top-left corner, which
// lies on the page's 5 mm left and top margins.
constexpr double kPageMm = 82;
constexpr double kMarginMm = 5;
constexpr double kBandWidthMm = 77;
constexpr double kBandHeightMm = 80;
const QRectF kProductBox(0, 2.3, 76, 8);
const QRectF kCompanyBox(5, 11.2, 9, 50);
const QRectF kQrBox(13.56, 12.62, 50.2, 50.2);
const QRectF kBottomBox(1, 60.6, 75, 8);
constexpr double kBottomMinPoints = 14;

} // namespace

QString bottomLine(const LabelData& label) {
    return QStringLiteral("Lot NO : ") + label.lotNumber + QStringLiteral(" (") + label.quantity +
           QLatin1Char(' ') + label.unitName + QLatin1Char(')');
}

report::Report labelReport(const QList<LabelData>& labels) {
    report::Report r(report::PageSetup::custom({kPageMm, kPageMm}, {kMarginMm, kMarginMm, 0, 0}));
    r.setDocumentName(QStringLiteral("QR Code"));
    Q_ASSERT(kBandWidthMm == r.page().bandWidthMm());
    // The band is taller than what is left of the page under the top
    // margin, so every label starts a page of its own; its items end well
    // above the paper's edge.
    auto& band = r.detail(kBandHeightMm, int(labels.size()));

    TextStyle product{Font{kFont, 16, true}, Qt::AlignHCenter | Qt::AlignVCenter};
    TextStyle company{Font{kFont, 12, true, true}, Qt::AlignHCenter | Qt::AlignVCenter,
                      Rotation::Up};
    TextStyle bottom{Font{kFont, 20, true}, Qt::AlignHCenter | Qt::AlignVCenter};
    // A long lot, quantity or unit makes the line smaller, then ends it in "…".
    bottom.minPointSize = kBottomMinPoints;

    band.text(
            kProductBox, [labels](const Context& c) { return labels.at(c.row).productName; },
            product)
        .text(
            kCompanyBox, [labels](const Context& c) { return labels.at(c.row).companyName; },
            company)
        .paint(kQrBox,
               [labels](QPainter& p, const QRectF& rect, const Context& c) {
                   paintQr(p, rect, labels.at(c.row).qrText.toUtf8());
               })
        .text(
            kBottomBox, [labels](const Context& c) { return bottomLine(labels.at(c.row)); },
            bottom);
    return r;
}

bool checkLabels(const QList<LabelData>& labels, QString* error) {
    for (const LabelData& l : labels) {
        QrSymbol s;
        QString why;
        if (!encodeQr(l.qrText.toUtf8(), s, &why)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(l.productName, why);
            return false;
        }
    }
    return true;
}

bool renderLabel(QPainter& painter, const LabelData& label, QString* error) {
    labelReport({label}).paintPage(painter, 0);
    return checkLabels({label}, error);
}

bool printLabels(const QList<LabelData>& labels, const QString& printerName, int copies,
                 QString* error) {
    if (!checkLabels(labels, error))
        return false;
    if (labels.isEmpty())
        return true; // no lines, no labels: not a blank one
    const report::Report report = labelReport(labels);
    if (!printerName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return report.printTo(printerName, copies, error);
    // An installation can keep its labels as files (and the tests read them
    // back): the "printer" is then the path of a PDF file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printerName);
    return report.print(printer, copies, error);
}

} // namespace zm::qr
