#pragma once
// Our banded reports, painted with QPainter: a page header on every page, a
// title printed once, one detail band per row, summary bands at the end and a
// page footer at the bottom of every page. Bands hold items placed in
// millimetres from the band's top-left corner, which lies on the page's left
// margin: text boxes, lines, boxes, pictures and painted items (a QR code).
//
//   zm::report::Report r(zm::report::PageSetup::a4Landscape());
//   r.pageHeader(25).text({0, 0, 277, 10}, "รายการผลิตคอนกรีตผสมเสร็จ", {{"AngsanaUPC", 20, true}});
//   r.detail(7, rows.size()).text({0, 0, 40, 7}, [&](const Context& c) { return rows[c.row].docket;
//   }); r.summary(8).text({0, 0, 40, 8}, "รวม"); r.pageFooter(8).text({0, 0, 277, 8}, pageOfPages,
//   {{}, Qt::AlignRight | Qt::AlignVCenter}); r.showPreview(this);
//
// Band heights are fixed; a band that does not fit on the page goes to the
// next one. Pages are laid out before they are painted, so every page knows
// the page count ("หน้า 2/5"). Text and paint functions run whenever a page
// is painted (also while the preview is open): what they use must live as
// long as the report is shown or printed.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

class QFontMetricsF;
class QPageLayout;
class QPainter;
class QPrinter;
class QWidget;

namespace zm::report {

// Makes requests for the Windows Thai fonts (AngsanaUPC, Angsana New,
// CordiaUPC, ...) fall back to an installed Thai font where the real font is
// missing: Leelawadee UI or Tahoma on a Windows without the optional Thai
// fonts, Laksaman (TH Sarabun in its TLWG form) first on Debian. Report texts
// in a stand-in are drawn at the share of the point size asked for (two
// thirds for Laksaman) at which its glyphs match the Windows fonts' small
// ones, so texts keep fitting the boxes laid out for those fonts. The program
// calls it once at start; tests call it too.
void installThaiFontFallbacks();

struct PageSetup {
    QSizeF paperMm{210, 297}; // width and height as the paper comes (portrait)
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10};

    static PageSetup a4Portrait(const QMarginsF& marginsMm = {10, 10, 10, 10});
    static PageSetup a4Landscape(const QMarginsF& marginsMm = {10, 10, 10, 10});
    // A paper of its own, e.g. an 82 x 82 mm label.
    static PageSetup custom(const QSizeF& sizeMm, const QMarginsF& marginsMm);

    QSizeF pageSizeMm() const; // as printed: width and height swapped in landscape
    double bandWidthMm() const;
    QPageLayout pageLayout() const; // without margins: our bands keep their own
};

struct Font {
    QString family = QStringLiteral("AngsanaUPC");
    double pointSize = 14;
    bool bold = false;
    bool underline = false;
};

enum class Rotation {
    None,
    Up, // turned 90 degrees to read upwards, from the box's bottom to its top
};

struct TextStyle {
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Rotation rotation = Rotation::None;
    // Nothing outside the box: a text too long for it ends in "…" after its
    // last whole character (a Thai letter keeps its vowels and tone marks);
    // a wrapped text ends so on its last line that fits.
    bool clip = true;
    bool wordWrap = false;
    // Above 0 (and below the font's size): a text too wide for its box is
    // drawn smaller, down to this size, before it is cut with "…".
    double minPointSize = 0;
};

// A text as one page of a report draws it, for finding it in the preview.
struct PageText {
    QString text;  // the whole text of the item
    QString shown; // what is drawn: the text, or its start and "…"
    QRectF boxMm;  // the item's box, from the paper's top-left corner
    QRectF textMm; // where the shown text lies in it
    Font font;     // as drawn (after any shrinking)
    Rotation rotation = Rotation::None;
    bool wrapped = false;
    // Where characters [from, from + length) of text lie on the page: their
    // part of the line where they are shown, else the whole shown text.
    QRectF rangeMm(qsizetype from, qsizetype length) const;
};

// One column of a report's table, for the export of its detail rows.
struct TableColumn {
    QString caption;
    QString numberFormat; // an Excel number format such as "#,##0.00"; empty: General
    std::function<QVariant(int row)> value;
};

// The text of a box that is width wide (in the units of metrics) as drawn:
// the text itself when it fits, else its longest start that ends on a
// character boundary (QTextBoundaryFinder's grapheme clusters, so a Thai
// consonant keeps its marks) followed by "…"; "…" alone, or nothing, when
// not even one character fits.
QString elideText(const QString& text, const QFontMetricsF& metrics, double width);

// What an item's function learns about where it is printed.
struct Context {
    int page = 1; // counted from 1
    int pageCount = 1;
    int row = -1; // the detail row; -1 in the other bands
    int rowCount = 0;
    QDateTime printedAt; // the same on every page of one print
};

using TextFunction = std::function<QString(const Context&)>;
// Paints into rect, given in the painter's device coordinates.
using PaintFunction = std::function<void(QPainter&, const QRectF& rect, const Context&)>;

class Band {
public:
    explicit Band(double heightMm = 0) : heightMm_(heightMm) {}

    double heightMm() const { return heightMm_; }
    Band& setHeight(double mm) {
        heightMm_ = mm;
        return *this;
    }

    Band& text(const QRectF& mm, const QString& text, const TextStyle& style = {});
    Band& text(const QRectF& mm, TextFunction text, const TextStyle& style = {});
    Band& line(const QPointF& fromMm, const QPointF& toMm, double widthMm = 0.2);
    Band& box(const QRectF& mm, double widthMm = 0.2);
    // The picture fills rect, its proportions kept unless told otherwise.
    Band& picture(const QRectF& mm, const QImage& image,
                  Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
    Band& paint(const QRectF& mm, PaintFunction paint);

private:
    friend class Report;
    struct Item;
    double heightMm_;
    QList<std::shared_ptr<const Item>> items_;
};

class Report {
public:
    explicit Report(const PageSetup& page = PageSetup::a4Portrait());

    PageSetup& page() { return page_; }
    const PageSetup& page() const { return page_; }
    void setDocumentName(const QString& name) { documentName_ = name; }
    // The time printed on the report; the time of each print when not set.
    void setPrintedAt(const QDateTime& t) { printedAt_ = t; }
    // On the first page the title comes after the page header, unless this is set.
    void setTitleAbovePageHeader(bool above) { titleAbove_ = above; }

    // The bands; calling one again gives the same band with the new height.
    Band& pageHeader(double heightMm);
    Band& title(double heightMm);
    Band& detail(double heightMm, int rowCount);
    Band& pageFooter(double heightMm);
    // Each call adds one more summary band after the last detail row.
    Band& summary(double heightMm);

    int rowCount() const { return rowCount_; }
    int pageCount() const;

    // A report whose detail rows form a table declares its columns; its
    // preview then offers "ส่งออก Excel", which writes one row per detail row
    // with these values (not their printed texts).
    void setTable(const QList<TableColumn>& columns) { table_ = columns; }
    bool hasTable() const { return !table_.isEmpty(); }
    bool exportTable(const QString& xlsPath, QString* error = nullptr) const;

    // The texts every page draws (in page order, each page's in the order
    // drawn), as they come out on the report's own paper.
    QList<QList<PageText>> pageTexts() const;

    // Paints page pageIndex (from 0) with the painter's origin at the paper's
    // top-left corner and the device's resolution telling millimetres.
    void paintPage(QPainter& painter, int pageIndex) const;

    bool renderToPdf(const QString& path, QString* error = nullptr) const;
    QList<QImage> renderToImages(double dpi = 150) const;
    // Prints every page copies times (the whole set, then the set again) on
    // printer, which gets the report's paper size and orientation.
    bool print(QPrinter& printer, int copies = 1, QString* error = nullptr) const;
    // Prints without a dialog on the named printer. False with a text in
    // *error when there is no such printer or copies is below 1.
    bool printTo(const QString& printerName, int copies, QString* error = nullptr) const;
    // The on-screen preview, opened through the modal runner: print, zoom
    // (remembered for the user), page setup, page navigation (also PgUp,
    // PgDn, Home and End), find ("ค้นหา" with next and previous: the matches
    // are marked and the page of the current one is shown), "ส่งออก PDF" and,
    // for a report with a table, "ส่งออก Excel" (files asked for through the
    // Dialogs seam).
    int showPreview(QWidget* parent = nullptr) const;

private:
    struct Placed {
        const Band* band;
        int row;
        double yMm;
    };
    QList<QList<Placed>> layout(const QSizeF& pageMm) const;
    void paintBand(QPainter& painter, const Band& band, const QPointF& originMm,
                   const Context& context, QList<PageText>* drawn) const;
    void paintLaidOut(QPainter& painter, const QList<QList<Placed>>& pages, int pageIndex,
                      const QSizeF& pageMm, const QDateTime& printedAt,
                      QList<PageText>* drawn = nullptr) const;
    bool printOn(QPrinter& printer, int copies, const QSizeF& pageMm, QString* error) const;
    QDateTime printTime() const;

    PageSetup page_;
    QString documentName_;
    QDateTime printedAt_;
    bool titleAbove_ = false;
    int rowCount_ = 0;
    Band pageHeader_, title_, detail_, pageFooter_;
    std::deque<Band> summaries_; // keeps the bands in place as more are added
    QList<TableColumn> table_;
};

} // namespace zm::report
