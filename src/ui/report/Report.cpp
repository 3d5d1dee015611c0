/*
 * Turns a report described as bands of millimetre-placed items into painted pages on a printer,
 * PDF, image or any other paint device. The band methods only record items; layout() then assigns
 * each band a page and a height on it, and paintLaidOut() and paintBand() convert those
 * millimetres into device units using the device's resolution. Every output route lays out first
 * and paints the result page by page with one fixed print time, so page counts and times agree
 * within a run. Clipped texts are measured on one shared high-resolution device instead of the
 * target, which keeps their cuts the same everywhere. Font sizes pass through a cached factor that
 * depends on the substitutions made by installThaiFontFallbacks(), so that function clears the
 * cache.
 */
#include "Report.h"

#include "ui/xls/XlsWriter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <iterator>

namespace zm::report {

// One recorded drawing step. Only the fields its kind uses are filled in, and paintBand() reads
// the others for no kind they don't belong to.
struct Band::Item {
    enum Kind { Text, Line, Box, Picture, Paint } kind;
    QRectF mm;
    QPointF from, to;
    double widthMm = 0.2;
    QString text;
    // When set, it wins over the plain text and is called anew for each painting.
    TextFunction textFunction;
    TextStyle style;
    QImage image;
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    PaintFunction paint;
};

// --- fonts ------------------------------------------------------------------

namespace {

// Windows Thai fonts the reports ask for. They have small glyphs for their
// point size: 16 pt Angsana reads like 11 pt of most other fonts.
const char* const kWindowsThaiFonts[] = {
    "AngsanaUPC",   "Angsana New",   "CordiaUPC",     "Cordia New",
    "BrowalliaUPC", "Browallia New", "TH SarabunPSK", "TH Sarabun New",
};
// The installed Thai fonts that stand in for a missing one, each with the
// factor for its point sizes that draws its glyphs as large as the Windows
// fonts' small ones, so texts keep fitting the boxes laid out for those.
// Windows has Leelawadee UI (Windows 8 on) and Tahoma everywhere, without
// the optional Thai fonts; Debian has the TLWG fonts, Laksaman first: it is
// TH Sarabun (made to the Angsana sizes) with its glyphs enlarged by half.
struct StandIn {
    const char* family;
    double scale;
};
constexpr StandIn kStandIns[] = {
    {"Leelawadee UI", 0.6}, {"Tahoma", 0.6}, {"Laksaman", 2.0 / 3.0}, {"Norasi", 1.0},
    {"Garuda", 1.0},        {"Loma", 1.0},   {"Waree", 1.0},
};

// The factor for a family's point sizes: below 1 where one of those
// Windows fonts is missing and a larger Thai font stands in for it.
QHash<QString, double>& knownScales() {
    static QHash<QString, double> known;
    return known;
}

// Works out a family's factor once and keeps it, since fontOf() asks for it with each font it
// builds. Example: with AngsanaUPC missing and Laksaman as its first substitute the factor is 2/3,
// so 14 pt is drawn at about 9.3 pt.
double sizeScale(const QString& family) {
    QHash<QString, double>& known = knownScales();
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool windowsThai =
        std::any_of(std::begin(kWindowsThaiFonts), std::end(kWindowsThaiFonts), [&](const char* f) {
            return family.compare(QLatin1String(f), Qt::CaseInsensitive) == 0;
        });
    double scale = 1;
    if (windowsThai && !QFontDatabase::hasFamily(family)) {
        const QString standIn = QFont::substitute(family);
        for (const StandIn& s : kStandIns)
            if (standIn.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
                scale = s.scale;
    }
    known.insert(family, scale);
    return scale;
}

} // namespace

void installThaiFontFallbacks() {
    // Only fonts that draw Thai: a Tahoma without Thai glyphs (as some
    // look-alikes are) would only hand every character on to the next.
    QStringList installed;
    // The table's order is kept in the list, so the first installed entry becomes the preferred
    // substitute and the one sizeScale() looks up.
    for (const StandIn& s : kStandIns) {
        const QString family = QString::fromLatin1(s.family);
        if (QFontDatabase::hasFamily(family) &&
            QFontDatabase::writingSystems(family).contains(QFontDatabase::Thai))
            installed.append(family);
    }
    knownScales().clear();
    if (installed.isEmpty())
        return;
    for (const char* f : kWindowsThaiFonts) {
        const QString family = QString::fromLatin1(f);
        if (QFontDatabase::hasFamily(family))
            continue;
        // insertSubstitutions() adds to the end of an existing list. Without this removal, older
        // entries would stay in front and decide the font on a second call.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, installed);
    }
}

// --- page setup ---------------------------------------------------------------

PageSetup PageSetup::a4Portrait(const QMarginsF& marginsMm) {
    return {QSizeF(210, 297), false, marginsMm};
}

// The paper stays 210 x 297 here and only the flag turns it; swapping the size as well would turn
// the page twice.
PageSetup PageSetup::a4Landscape(const QMarginsF& marginsMm) {
    return {QSizeF(210, 297), true, marginsMm};
}

PageSetup PageSetup::custom(const QSizeF& sizeMm, const QMarginsF& marginsMm) {
    return {sizeMm, false, marginsMm};
}

QSizeF PageSetup::pageSizeMm() const {
    return landscape ? paperMm.transposed() : paperMm;
}

// A4 landscape with 10 mm margins gives 297 - 10 - 10 = 277 mm.
double PageSetup::bandWidthMm() const {
    return pageSizeMm().width() - marginsMm.left() - marginsMm.right();
}

namespace {

QPageSize pageSizeOf(const QSizeF& paperMm) {
    // Sizes within 0.01 mm count as A4, so that rounding in the numbers does not turn it into a
    // custom paper.
    if (qAbs(paperMm.width() - 210) < 0.01 && qAbs(paperMm.height() - 297) < 0.01)
        return QPageSize(QPageSize::A4);
    // ExactMatch keeps Qt from replacing a paper of its own size with a standard one that is
    // merely close.
    return QPageSize(paperMm, QPageSize::Millimeter,
                     QStringLiteral("%1 x %2 mm").arg(paperMm.width()).arg(paperMm.height()),
                     QPageSize::ExactMatch);
}

} // namespace

// Takes the unturned paper size, because QPageLayout applies the orientation itself; pageSizeMm()
// would be turned a second time.
QPageLayout PageSetup::pageLayout() const {
    return QPageLayout(pageSizeOf(paperMm),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// --- bands --------------------------------------------------------------------

Band& Band::text(const QRectF& mm, const QString& text, const TextStyle& style) {
    // Items are painted in the order they were added, so a later one covers an earlier one where
    // they overlap.
    auto item = std::make_shared<Item>();
    item->kind = Item::Text;
    item->mm = mm;
    item->text = text;
    item->style = style;
    // The band holds its items as const and shared: copying a band shares them, and an item is not
    // changed after this point.
    items_.append(item);
    return *this;
}

// The function is only stored here. It runs in paintBand(), once per painting of the band, with
// the page and row of that moment.
Band& Band::text(const QRectF& mm, TextFunction text, const TextStyle& style) {
    auto item = std::make_shared<Item>();
    item->kind = Item::Text;
    item->mm = mm;
    item->textFunction = std::move(text);
    item->style = style;
    items_.append(item);
    return *this;
}

Band& Band::line(const QPointF& fromMm, const QPointF& toMm, double widthMm) {
    auto item = std::make_shared<Item>();
    item->kind = Item::Line;
    item->from = fromMm;
    item->to = toMm;
    item->widthMm = widthMm;
    items_.append(item);
    return *this;
}

Band& Band::box(const QRectF& mm, double widthMm) {
    auto item = std::make_shared<Item>();
    item->kind = Item::Box;
    item->mm = mm;
    item->widthMm = widthMm;
    items_.append(item);
    return *this;
}

Band& Band::picture(const QRectF& mm, const QImage& image, Qt::AspectRatioMode mode) {
    auto item = std::make_shared<Item>();
    item->kind = Item::Picture;
    item->mm = mm;
    item->image = image;
    item->mode = mode;
    items_.append(item);
    return *this;
}

Band& Band::paint(const QRectF& mm, PaintFunction paint) {
    auto item = std::make_shared<Item>();
    item->kind = Item::Paint;
    item->mm = mm;
    item->paint = std::move(paint);
    items_.append(item);
    return *this;
}

// --- report -------------------------------------------------------------------

Report::Report(const PageSetup& page) : page_(page) {}

// Only the height changes on a repeated call. Items added before stay in the band, so adding them
// again would draw them twice.
Band& Report::pageHeader(double heightMm) {
    return pageHeader_.setHeight(heightMm);
}
Band& Report::title(double heightMm) {
    return title_.setHeight(heightMm);
}
Band& Report::pageFooter(double heightMm) {
    return pageFooter_.setHeight(heightMm);
}

Band& Report::detail(double heightMm, int rowCount) {
    // A negative count becomes 0, as layout(), the Context and exportTable() all take this number
    // as it is.
    rowCount_ = std::max(0, rowCount);
    return detail_.setHeight(heightMm);
}

Band& Report::summary(double heightMm) {
    summaries_.emplace_back(heightMm);
    return summaries_.back();
}

// Without a set time each call gives a new "now". Callers therefore ask once before their page
// loop and hand the value on.
QDateTime Report::printTime() const {
    return printedAt_.isValid() ? printedAt_ : QDateTime::currentDateTime();
}

// Fills pages from top to bottom and returns, for each page, its bands with their row and distance
// from the paper's top. Example: on a 210 mm high page with 10 mm margins, a 25 mm header and an 8
// mm footer, rows start at 35 and must end by 192, so 22 rows of 7 mm fit; 50 rows take three
// pages. The entries point to this report's own bands, so they hold only while the report exists
// and its bands stay in place.
QList<QList<Report::Placed>> Report::layout(const QSizeF& pageMm) const {
    const double top = page_.marginsMm.top();
    const double bottom = pageMm.height() - page_.marginsMm.bottom() - pageFooter_.heightMm();
    QList<QList<Placed>> pages;
    double y = top;
    bool pageHasContent = false; // something besides the page header
    // A band with items but no height still counts: it is painted without moving what follows. One
    // with neither is left out.
    auto used = [](const Band& b) { return b.heightMm() > 0 || !b.items_.isEmpty(); };
    // Places a header or title without asking whether it fits; only flow() starts new pages.
    auto fixed = [&](const Band& b) {
        if (!used(b))
            return;
        pages.back().append({&b, -1, y});
        y += b.heightMm();
    };
    auto newPage = [&](bool first) {
        pages.append(QList<Placed>());
        y = top;
        pageHasContent = false;
        if (first && titleAbove_) {
            fixed(title_);
            fixed(pageHeader_);
        } else {
            fixed(pageHeader_);
            if (first)
                fixed(title_);
        }
        // The title counts as content, so a first row that no longer fits below it moves to page
        // two. A page header alone does not count, otherwise a row taller than the page would
        // leave behind a page with nothing but its header.
        if (first && used(title_))
            pageHasContent = true;
    };
    // A band that does not fit goes to the next page; one taller than a
    // whole page is printed where it starts, cut at the page's end.
    auto flow = [&](const Band& b, int row) {
        // The tiny allowance absorbs rounding from adding up heights, which could otherwise push a
        // band that fits exactly to the next page.
        if (pageHasContent && y + b.heightMm() > bottom + 1e-9)
            newPage(false);
        pages.back().append({&b, row, y});
        y += b.heightMm();
        pageHasContent = true;
    };
    // Runs even without rows or summaries, so a report has at least one page.
    newPage(true);
    if (used(detail_))
        for (int r = 0; r < rowCount_; ++r)
            flow(detail_, r);
    for (const Band& s : summaries_)
        if (used(s))
            flow(s, -1);
    return pages;
}

int Report::pageCount() const {
    return int(layout(page_.pageSizeMm()).size());
}

// Lays the whole report out again on each call, because the page count is part of what is painted.
// An index outside the pages paints nothing.
void Report::paintPage(QPainter& painter, int pageIndex) const {
    const QSizeF pageMm = page_.pageSizeMm();
    const auto pages = layout(pageMm);
    if (pageIndex < 0 || pageIndex >= pages.size())
        return;
    paintLaidOut(painter, pages, pageIndex, pageMm, printTime());
}

// Paints one page of a finished layout. With drawn given, each non-empty text is also recorded
// there, which is how pageTexts() collects them.
void Report::paintLaidOut(QPainter& painter, const QList<QList<Placed>>& pages, int pageIndex,
                          const QSizeF& pageMm, const QDateTime& printedAt,
                          QList<PageText>* drawn) const {
    Context c;
    c.page = pageIndex + 1;
    c.pageCount = int(pages.size());
    c.rowCount = rowCount_;
    c.printedAt = printedAt;
    const double left = page_.marginsMm.left();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placed& p : pages.at(pageIndex)) {
        c.row = p.row;
        paintBand(painter, *p.band, QPointF(left, p.yMm), c, drawn);
    }
    // The Context still holds the row of the last band painted; the footer belongs to none.
    c.row = -1;
    // The footer is not among the placed bands. layout() only reserves its height, and its
    // position is counted up from the bottom margin, however full the page is.
    if (!pageFooter_.items_.isEmpty())
        paintBand(
            painter, pageFooter_,
            QPointF(left, pageMm.height() - page_.marginsMm.bottom() - pageFooter_.heightMm()), c,
            drawn);
    painter.restore();
}

namespace {

QFont fontOf(const Font& f) {
    QFont font(f.family);
    font.setPointSizeF(f.pointSize * sizeScale(f.family));
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    // The same proportions on screen, in images and on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const QChar kEllipsis(0x2026);

// A paint device of one pixel at the PDF's resolution. Texts are fitted to
// their boxes on it, so that screen, image, paper and the preview's find all
// show the same start of a long text; and what is painted on it costs next
// to nothing.
QImage& measuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // QImage stores dots per metre as a whole number: 1200 / 0.0254 rounds to 47244, which
        // reads back as 1200 dpi.
        image.setDotsPerMeterX(qRound(1200 / 0.0254));
        image.setDotsPerMeterY(qRound(1200 / 0.0254));
        return image;
    }();
    return device;
}

// The lines of text wrapped at word boundaries into a box of width and
// height (device units); the last line that fits ends in "…" when more of
// the text follows.
QString wrappedToFit(const QString& text, const QFont& font, const QPaintDevice* device,
                     const QSizeF& box) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font, device);
    QList<QTextLine> lines;
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before the next line
        // is created.
        line.setLineWidth(box.width());
        lines.append(line);
    }
    layout.endLayout();
    QStringList shown;
    for (int i = 0; i < lines.size(); ++i) {
        height += lines[i].height();
        const bool last = i + 1 == lines.size();
        // Looks one line ahead, because a line must be known to be the last that fits before it is
        // added. With 10-unit lines in a box 25 high, line one is followed by a line ending at 20
        // and stays whole; after line two the next would end at 30, so line two is cut. The first
        // line is shown even in a lower box.
        const bool nextFits = !last && height + lines[i + 1].height() <= box.height() + 0.5;
        if (last || nextFits) {
            shown << text.mid(lines[i].textStart(), lines[i].textLength()).trimmed();
            continue;
        }
        // The last line that fits takes the rest of the text, cut to its width.
        const QString rest = text.mid(lines[i].textStart()).simplified();
        QString cut = elideText(rest, metrics, box.width());
        // The rest can fit the width once its white space is collapsed. The "…" is then added by
        // hand, as text still had to move to another line.
        if (cut == rest)
            cut = elideText(rest + kEllipsis, metrics, box.width());
        shown << cut;
        break;
    }
    // Handing back the untouched text tells paintBand(), by comparison, that nothing was cut and
    // that the painter may wrap it itself.
    if (shown.size() == lines.size())
        return text;
    return shown.join(QLatin1Char('\n'));
}

double widestLine(const QString& text, const QFontMetricsF& metrics) {
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What a clipped text item draws in a box of size (device units): the text
// as it fits, and in *font the font it fits in.
QString fitText(const QString& text, const TextStyle& style, const QSizeF& box,
                const QPaintDevice& device, Font* font) {
    // A wrapped text is cut by height and keeps its font size; minPointSize has no effect on it.
    if (style.wordWrap)
        return wrappedToFit(text, fontOf(*font), &device, box);
    // Shrinks in half-point steps until the widest line fits, with one size for all lines. The
    // last step stops at the limit: from 8.5 with a minimum of 8.2 it goes to 8.2, not 8.
    if (style.minPointSize > 0)
        while (font->pointSize > style.minPointSize &&
               widestLine(text, QFontMetricsF(fontOf(*font), &device)) > box.width())
            font->pointSize = std::max(style.minPointSize, font->pointSize - 0.5);
    const QFontMetricsF metrics(fontOf(*font), &device);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Each line is cut on its own, so one long line does not cost the lines below it.
    for (QString& line : lines)
        line = elideText(line, metrics, box.width());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString elideText(const QString& text, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The ends of the whole characters, shortest start first.
    QList<qsizetype> ends;
    QTextBoundaryFinder bounds(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = bounds.toNextBoundary(); at > 0; at = bounds.toNextBoundary())
        if (at < text.size())
            ends.append(at);
    auto withEllipsis = [&](qsizetype end) {
        // Spaces before the cut are dropped, so "ab cd" cut after the space gives "ab…".
        QString start = text.left(end);
        while (!start.isEmpty() && start.back().isSpace())
            start.chop(1);
        return start + kEllipsis;
    };
    // The longest start that fits with its "…" (starts grow wider).
    qsizetype lo = 0, hi = ends.size();
    // Binary search: starts before lo fit, those from hi on do not. With five ends of which three
    // fit, mid is 2 (fits, lo 3), 4 (hi 4), then 3 (hi 3), and ends[2] is taken.
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (metrics.horizontalAdvance(withEllipsis(ends[mid])) <= width)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > 0)
        return withEllipsis(ends[lo - 1]);
    return metrics.horizontalAdvance(kEllipsis) <= width ? QString(kEllipsis) : QString();
}

// Paints one band with its top-left corner at originMm. The scale comes from the device's logical
// resolution, so a device with a wrong resolution gives a wrong size: at 1200 dpi 10 mm are about
// 472 units.
void Report::paintBand(QPainter& painter, const Band& band, const QPointF& originMm,
                       const Context& context, QList<PageText>* drawn) const {
    const QPaintDevice* device = painter.device();
    const double kx = device->logicalDpiX() / 25.4;
    const double ky = device->logicalDpiY() / 25.4;
    auto point = [&](const QPointF& mm) {
        return QPointF((originMm.x() + mm.x()) * kx, (originMm.y() + mm.y()) * ky);
    };
    auto rect = [&](const QRectF& mm) {
        return QRectF(point(mm.topLeft()), point(mm.bottomRight()));
    };
    auto pen = [&](double widthMm) {
        // At least one device unit wide: 0.2 mm is about 9.4 units at 1200 dpi but only 0.76 at 96
        // dpi.
        QPen p(Qt::black, std::max(widthMm * kx, 1.0));
        p.setCapStyle(Qt::FlatCap);
        return p;
    };

    for (const auto& item : band.items_) {
        // Clip, rotation, pen and font of one item must not reach the next. A break inside the
        // switch still arrives at the restore() below.
        painter.save();
        switch (item->kind) {
        case Band::Item::Text: {
            const QString text = item->textFunction ? item->textFunction(context) : item->text;
            if (text.isEmpty())
                break;
            const TextStyle& s = item->style;
            const QRectF r = rect(item->mm);
            QRectF box(QPointF(0, 0), r.size());
            // The box is in the text's own turned coordinates, so its width is the height of the
            // item's rectangle.
            if (s.rotation == Rotation::Up)
                box = QRectF(0, 0, r.height(), r.width());
            Font font = s.font;
            QString shown = text;
            bool wrap = s.wordWrap;
            if (s.clip) {
                const QPaintDevice& measure = measuringDevice();
                const double mx = measure.logicalDpiX() / 25.4, my = measure.logicalDpiY() / 25.4;
                // The same millimetres in the measuring device's units: a 40 mm box is about 151
                // units wide at 96 dpi and 1890 at 1200 dpi.
                const QSizeF boxOnMeasure(box.width() / kx * mx, box.height() / ky * my);
                shown = fitText(text, s, boxOnMeasure, measure, &font);
                // A wrapped text cut to fit keeps the lines it was cut in.
                wrap = wrap && shown == text;
            }
            painter.setFont(fontOf(font));
            painter.setPen(Qt::black);
            if (s.rotation == Rotation::Up) {
                // With the origin at the bottom left and a quarter turn back, the box's x axis
                // runs up the page and its y axis to the right.
                painter.translate(r.left(), r.bottom());
                painter.rotate(-90);
            } else {
                painter.translate(r.topLeft());
            }
            // Set after the translation and rotation, because box is in those coordinates.
            // Intersecting keeps a clip the caller has already set.
            if (s.clip)
                painter.setClipRect(box, Qt::IntersectClip);
            const int flags =
                int(s.alignment) | (wrap ? Qt::TextWordWrap : 0) | (s.clip ? 0 : Qt::TextDontClip);
            painter.drawText(box, flags, shown);
            if (drawn) {
                PageText t;
                t.text = text;
                t.shown = shown;
                t.boxMm = QRectF(originMm + item->mm.topLeft(), item->mm.size());
                t.textMm = t.boxMm;
                // Only a level, unwrapped text gets its exact place; for the others the whole box
                // stands for it.
                if (s.rotation == Rotation::None && !s.wordWrap) {
                    // The result is relative to the box's corner, where the painter's origin now
                    // lies, so after conversion to millimetres it is added to the box's position.
                    const QRectF ink = painter.boundingRect(box, flags, shown);
                    t.textMm =
                        QRectF(t.boxMm.left() + ink.left() / kx, t.boxMm.top() + ink.top() / ky,
                               ink.width() / kx, ink.height() / ky)
                            .intersected(t.boxMm);
                }
                t.font = font;
                t.rotation = s.rotation;
                t.wrapped = s.wordWrap;
                drawn->append(t);
            }
            break;
        }
        case Band::Item::Line:
            painter.setPen(pen(item->widthMm));
            painter.drawLine(point(item->from), point(item->to));
            break;
        case Band::Item::Box:
            painter.setPen(pen(item->widthMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect(item->mm));
            break;
        case Band::Item::Picture: {
            if (item->image.isNull())
                break;
            const QRectF r = rect(item->mm);
            // A 200 x 100 picture in a 40 x 40 box becomes 40 x 20 with KeepAspectRatio, centred
            // with space above and below. Expanding makes it 80 x 40, and the clip cuts 20 off
            // each side.
            QSizeF size = QSizeF(item->image.size()).scaled(r.size(), item->mode);
            QRectF target(QPointF(0, 0), size);
            target.moveCenter(r.center());
            if (item->mode == Qt::KeepAspectRatioByExpanding)
                painter.setClipRect(r, Qt::IntersectClip);
            painter.drawImage(target, item->image);
            break;
        }
        case Band::Item::Paint:
            if (item->paint)
                item->paint(painter, rect(item->mm), context);
            break;
        }
        painter.restore();
    }
}

// Runs the normal painting on the one-pixel device just for the records it leaves, so text and
// paint functions are called here too.
QList<QList<PageText>> Report::pageTexts() const {
    const QSizeF pageMm = page_.pageSizeMm();
    const auto pages = layout(pageMm);
    const QDateTime at = printTime();
    QList<QList<PageText>> texts;
    // Qt lets only one painter at a time work on a device, and this one is shared.
    QPainter painter(&measuringDevice());
    for (int i = 0; i < pages.size(); ++i) {
        texts.append(QList<PageText>());
        paintLaidOut(painter, pages, i, pageMm, at, &texts.back());
    }
    return texts;
}

QRectF PageText::rangeMm(qsizetype from, qsizetype length) const {
    // A cut text's own characters end before its "…": "Concr…" for "Concrete" gives 5, so a match
    // at 3 of length 4 reaches past it and gets the whole shown text. If nothing was shown the
    // result is -1, which sends every match there as well.
    const qsizetype shownLength = shown == text ? text.size() : shown.size() - 1;
    if (rotation != Rotation::None || wrapped || from < 0 || from + length > shownLength)
        return textMm;
    // Must be the device the text was fitted on, so that widths here match the ones that decided
    // the cut.
    const QFontMetricsF metrics(fontOf(font), &measuringDevice());
    const double mmPerUnit = 25.4 / measuringDevice().logicalDpiX();
    // Each edge is the width of the whole start up to it, measured from the left end of the shown
    // text.
    const double left = textMm.left() + metrics.horizontalAdvance(shown.left(from)) * mmPerUnit;
    const double right =
        textMm.left() + metrics.horizontalAdvance(shown.left(from + length)) * mmPerUnit;
    return QRectF(QPointF(left, textMm.top()), QPointF(right, textMm.bottom())).intersected(boxMm);
}

// Writes the columns' values straight from their functions, without layout or painting; rowCount_
// sets the number of rows.
bool Report::exportTable(const QString& xlsPath, QString* error) const {
    xls::XlsWriter writer;
    if (!writer.open(xlsPath, error))
        return false;
    QList<xls::XlsColumn> columns;
    for (const TableColumn& c : table_)
        columns.append({c.caption, c.numberFormat});
    writer.setColumns(columns);
    for (int row = 0; row < rowCount_; ++row) {
        QVariantList values;
        // A column without a function still adds an empty value, which keeps the later columns
        // under their captions.
        for (const TableColumn& c : table_)
            values.append(c.value ? c.value(row) : QVariant());
        writer.addRow(values);
    }
    // The export counts as successful only if closing the file succeeds too.
    return writer.close(error);
}

bool Report::renderToPdf(const QString& path, QString* error) const {
    QPdfWriter writer(path);
    // The layout is set before the painter begins, because begin() already opens the first page.
    writer.setPageLayout(page_.pageLayout());
    writer.setResolution(1200);
    writer.setTitle(documentName_);
    writer.setCreator(QStringLiteral("ZM"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("เขียนไฟล์ PDF ไม่ได้: %1").arg(path);
        return false;
    }
    const QSizeF pageMm = page_.pageSizeMm();
    const auto pages = layout(pageMm);
    const QDateTime at = printTime();
    for (int i = 0; i < pages.size(); ++i) {
        // begin() has opened page one, so a new page is asked for only between pages.
        if (i > 0)
            writer.newPage();
        paintLaidOut(painter, pages, i, pageMm, at);
    }
    // Finishing the file can fail as well, so end() is checked and reported like a failed start.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("เขียนไฟล์ PDF ไม่ได้: %1").arg(path);
        return false;
    }
    return true;
}

QList<QImage> Report::renderToImages(double dpi) const {
    const QSizeF pageMm = page_.pageSizeMm();
    const auto pages = layout(pageMm);
    const QDateTime at = printTime();
    // A4 portrait at 150 dpi gives 1240 x 1754 pixels.
    const QSize px(qRound(pageMm.width() / 25.4 * dpi), qRound(pageMm.height() / 25.4 * dpi));
    QList<QImage> images;
    for (int i = 0; i < pages.size(); ++i) {
        QImage image(px, QImage::Format_RGB32);
        // paintBand() reads its scale from the image's resolution; left at the default, the
        // content would not match the pixel size.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A new QImage holds undefined pixels, and the bands paint no background.
        image.fill(Qt::white);
        QPainter painter(&image);
        paintLaidOut(painter, pages, i, pageMm, at);
        // QImage copies its pixels in full while a painter is active on it, so the painter ends
        // before the image goes into the list.
        painter.end();
        images.append(image);
    }
    return images;
}

bool Report::printOn(QPrinter& printer, int copies, const QSizeF& pageMm, QString* error) const {
    // Puts the origin at the paper's corner instead of the printable area's, as the band positions
    // already contain the margins.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("เริ่มพิมพ์ที่เครื่องพิมพ์ %1 ไม่ได้").arg(printer.printerName());
        return false;
    }
    const auto pages = layout(pageMm);
    const QDateTime at = printTime();
    // Kept across copies, so that the second set also starts on a new page: two copies of three
    // pages make five page changes.
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = 0; i < pages.size(); ++i) {
            if (!first)
                printer.newPage();
            first = false;
            paintLaidOut(painter, pages, i, pageMm, at);
        }
    }
    // The job is finished before the printer's state is asked, so that an error while ending it is
    // noticed too.
    painter.end();
    if (printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("พิมพ์ที่เครื่องพิมพ์ %1 ไม่สำเร็จ").arg(printer.printerName());
        return false;
    }
    return true;
}

bool Report::print(QPrinter& printer, int copies, QString* error) const {
    if (copies < 1) {
        if (error)
            *error = QStringLiteral("จำนวนสำเนาต้องเป็น 1 ขึ้นไป");
        return false;
    }
    // Paper and orientation are set before printOn() starts the painter, so the first page already
    // has them.
    const QPageLayout layout = page_.pageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setDocName(documentName_);
    // Copies are the whole set again, however the printer's driver counts them.
    printer.setCopyCount(1);
    // printOn() repeats the set itself; with the driver's count left at 2, two copies could come
    // out as four.
    return printOn(printer, copies, page_.pageSizeMm(), error);
}

bool Report::printTo(const QString& printerName, int copies, QString* error) const {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // An empty name is refused outright, so it cannot end up at some default printer.
    if (info.isNull() || printerName.isEmpty()) {
        if (error)
            *error = QStringLiteral("ไม่พบเครื่องพิมพ์ %1").arg(printerName);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // The number of copies is checked in print(), before anything is sent.
    return print(printer, copies, error);
}

} // namespace zm::report
