// The on-screen preview of a report: Qt's print preview (print, zoom, page
// setup, page navigation) with find, "ส่งออก PDF" and "ส่งออก Excel" added,
// the pages turned by PgUp, PgDn, Home and End, and the zoom kept in the
// user's settings from one preview to the next.

#include "Report.h"

#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QToolBar>

#include <memory>

namespace zm::report {
namespace {

// Where the preview's zoom is kept: the user's Qt settings of the program.
const QString kZoomModeKey = QStringLiteral("ReportPreview/ZoomMode");
const QString kZoomFactorKey = QStringLiteral("ReportPreview/ZoomFactor");

// Each call opens a new QSettings that the caller owns. Changed values are written out at the
// latest when that object is destroyed, so saveZoom needs no sync call.
std::unique_ptr<QSettings> userSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("ZM"), QStringLiteral("ZM"));
}

// Stored values are checked before use, as the settings may hold anything. The default -1 matches
// none of the three modes, so a user without a stored zoom keeps the one the preview opens with.
void restoreZoom(QPrintPreviewWidget& preview) {
    const auto settings = userSettings();
    const int mode = settings->value(kZoomModeKey, -1).toInt();
    if (mode == QPrintPreviewWidget::CustomZoom) {
        const double factor = settings->value(kZoomFactorKey).toDouble();
        // A missing or unreadable factor converts to 0 and is refused here, which leaves the
        // preview's own zoom in place.
        if (factor > 0.05 && factor < 20)
            preview.setZoomFactor(factor);
    } else if (mode == QPrintPreviewWidget::FitToWidth || mode == QPrintPreviewWidget::FitInView) {
        preview.setZoomMode(QPrintPreviewWidget::ZoomMode(mode));
    }
}

// Kept when the user changed it from what the preview opened with.
void saveZoom(const QPrintPreviewWidget& preview, QPrintPreviewWidget::ZoomMode openedMode,
              double openedFactor) {
    // In the two fitting modes the factor follows from the window's size, so a change in it alone
    // does not count. A preview opened in FitToWidth and then merely resized saves nothing, while
    // going from custom 1.0 to custom 1.25 does.
    const bool custom = preview.zoomMode() == QPrintPreviewWidget::CustomZoom;
    if (preview.zoomMode() == openedMode && (!custom || preview.zoomFactor() == openedFactor))
        return;
    const auto settings = userSettings();
    settings->setValue(kZoomModeKey, int(preview.zoomMode()));
    // The factor is stored for custom zoom alone. A factor left from earlier may stay beside a
    // fitting mode, but restoreZoom reads it just for CustomZoom.
    if (custom)
        settings->setValue(kZoomFactorKey, preview.zoomFactor());
}

// One place where the searched text lies on a page, measured in millimetres from the paper's
// top-left corner, as PageText::rangeMm gives it.
struct Match {
    int page; // from 0
    QRectF mm;
};

// PgUp, PgDn, Home and End turn the pages wherever they are not typing keys
// (a text box keeps Home and End for itself).
class PageKeys : public QObject {
public:
    PageKeys(QPrintPreviewWidget* preview, QObject* parent) : QObject(parent), preview_(preview) {}

protected:
    // Returning true swallows the key, so the watched widget does not also scroll by it. Returning
    // false lets the widget handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so that the paging keys of the numeric pad work too. With
        // Shift, Ctrl or Alt held, the key goes on to the widget.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The preview counts its pages from 1, so the page count is also the number of the last
        // page, and the cases below clamp to 1..last.
        const int last = preview_->pageCount();
        int page = preview_->currentPage();
        switch (key->key()) {
        case Qt::Key_PageDown:
            page = std::min(last, page + 1);
            break;
        case Qt::Key_PageUp:
            page = std::max(1, page - 1);
            break;
        case Qt::Key_Home:
            page = 1;
            break;
        case Qt::Key_End:
            page = last;
            break;
        default:
            return false;
        }
        // With no pages there is nothing to turn to, but the key is still swallowed.
        if (last > 0)
            preview_->setCurrentPage(page);
        return true;
    }

private:
    QPrintPreviewWidget* preview_;
};

// Find in the preview: the matches of the text asked for on every page, the
// current one among them, and their marks on the previewed pages.
class PreviewFind : public QObject {
public:
    // Keeps a reference to the report and plain pointers to the widgets, so they must outlive this
    // object's use. In showPreview it is a child of the dialog, which runs within a call on that
    // report.
    PreviewFind(const Report& report, QPrintPreviewWidget* preview, QLineEdit* edit, QLabel* status,
                QObject* parent)
        : QObject(parent), report_(report), preview_(preview), edit_(edit), status_(status) {}

    // Next (step 1) or previous (step -1) match of the text in the box; a
    // new text starts from the page shown.
    void step(int step) {
        // The report is searched again just when the text differs from the last one searched.
        // Repeating the same text moves through the matches already found.
        const QString needle = edit_->text();
        if (needle.isEmpty()) {
            clear();
            return;
        }
        if (needle != needle_) {
            // A new text: its first match from the page shown on (or its
            // last one up to it, going back), round the end when none.
            needle_ = needle;
            // findIn searches for needle_, so needle_ has to be set before this call.
            matches_ = findIn(report_.pageTexts());
            const int shown = preview_->currentPage() - 1;
            const int n = int(matches_.size());
            // This is the wrapped-round choice, kept when the loops below find nothing better.
            // With matches on pages 0, 0 and 2 and page 1 shown, going forward picks index 2 and
            // going back picks index 1. With page 3 shown, going forward finds none and stays at
            // index 0.
            current_ = n > 0 ? (step > 0 ? 0 : n - 1) : -1;
            if (step > 0) {
                for (int i = 0; i < n; ++i)
                    if (matches_[i].page >= shown) {
                        current_ = i;
                        break;
                    }
            } else {
                for (int i = n - 1; i >= 0; --i)
                    if (matches_[i].page <= shown) {
                        current_ = i;
                        break;
                    }
            }
        } else if (!matches_.isEmpty()) {
            const int n = int(matches_.size());
            // The remainder of a negative number is negative in C++, hence the added n. With 3
            // matches, stepping back from index 0 gives -1, then 2, and stepping on from index 2
            // gives 0.
            current_ = ((current_ + step) % n + n) % n;
        }
        showCurrent();
    }

    void clear() {
        // Read before the list is emptied. The preview is repainted just when there were marks to
        // remove, and after the state is cleared, since repainting asks for the marks again.
        const bool hadMarks = !matches_.isEmpty();
        needle_.clear();
        matches_.clear();
        current_ = -1;
        status_->clear();
        if (hadMarks)
            preview_->updatePreview();
    }

    // The marks of page pageIndex, painted under its texts in the preview.
    void paintMarks(QPainter& painter, int pageIndex) const {
        if (matches_.isEmpty())
            return;
        // Turns millimetres into device units by way of the inch. At 600 dpi one millimetre is
        // about 23.6 units.
        const double kx = painter.device()->logicalDpiX() / 25.4;
        const double ky = painter.device()->logicalDpiY() / 25.4;
        // The pen and brush set here must not carry over to the page painted next with the same
        // painter.
        painter.save();
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < matches_.size(); ++i) {
            const Match& m = matches_[i];
            if (m.page != pageIndex)
                continue;
            // Both colours are opaque, so the marks have to be painted before the page's texts or
            // they would cover them.
            painter.setBrush(i == current_ ? QColor(255, 150, 0) : QColor(255, 235, 60));
            painter.drawRect(
                QRectF(m.mm.left() * kx, m.mm.top() * ky, m.mm.width() * kx, m.mm.height() * ky));
        }
        painter.restore();
    }

    int matchCount() const { return int(matches_.size()); }
    int current() const { return current_; }

private:
    // Searches the whole text of each item, including a part cut off by "…", for which rangeMm
    // gives the whole shown text. Matches do not overlap: "aa" in "aaaa" is found at 0 and 2. The
    // needle must not be empty, or the inner loop would not move on; step() returns earlier in
    // that case.
    QList<Match> findIn(const QList<QList<PageText>>& pages) const {
        QList<Match> found;
        for (int page = 0; page < pages.size(); ++page)
            for (const PageText& t : pages[page])
                for (qsizetype at = t.text.indexOf(needle_, 0, Qt::CaseInsensitive); at >= 0;
                     at = t.text.indexOf(needle_, at + needle_.size(), Qt::CaseInsensitive))
                    found.append({page, t.rangeMm(at, needle_.size())});
        return found;
    }

    void showCurrent() {
        // Repainted even when nothing was found, so that the marks of the former text disappear
        // and the current mark's colour moves along.
        preview_->updatePreview();
        if (current_ < 0) {
            status_->setText(QStringLiteral("ไม่พบ"));
            return;
        }
        status_->setText(QStringLiteral("%1/%2").arg(current_ + 1).arg(matches_.size()));
        // Match counts pages from 0, the preview from 1. When the page is already the current one,
        // the code below goes to a neighbour first and then back: from page 1 by way of 2, from
        // page 3 by way of 2.
        const int page = matches_[current_].page + 1;
        // Turning to the page scrolls it into view only when it changes.
        if (preview_->currentPage() == page && preview_->pageCount() > 1)
            preview_->setCurrentPage(page == 1 ? 2 : page - 1);
        preview_->setCurrentPage(page);
    }

    const Report& report_;
    QPrintPreviewWidget* preview_;
    QLineEdit* edit_;
    QLabel* status_;
    // The text that matches_ was found with. clear() empties it, so typing the same text again
    // starts a new search.
    QString needle_;
    QList<Match> matches_;
    // An index into matches_, or -1 when there are no matches.
    int current_ = -1;
};

// The dialog owns the action, but its shortcut works only once the action is added to a widget,
// which is left to the caller.
QAction* addAction(QDialog& dialog, const QString& objectName, const QString& text) {
    auto* action = new QAction(text, &dialog);
    action->setObjectName(objectName);
    return action;
}

} // namespace

int Report::showPreview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout layout = page_.pageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    // Puts the painter's origin at the paper's corner instead of the printable area's, because the
    // bands keep their own margins.
    printer.setFullPage(true);
    printer.setDocName(documentName_);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    if (!documentName_.isEmpty())
        dialog.setWindowTitle(documentName_);
    // The dialog has no accessor for its preview widget, so it is looked up among the children. It
    // may be null, and the code below checks for that.
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();

    auto* findEdit = new QLineEdit(&dialog);
    findEdit->setObjectName(QStringLiteral("EdtFind"));
    findEdit->setPlaceholderText(QStringLiteral("ค้นหา"));
    findEdit->setClearButtonEnabled(true);
    findEdit->setMaximumWidth(200);
    auto* findStatus = new QLabel(&dialog);
    findStatus->setObjectName(QStringLiteral("LblFindMatches"));
    findStatus->setMinimumWidth(50);
    auto* find = preview ? new PreviewFind(*this, preview, findEdit, findStatus, &dialog) : nullptr;

    // The paper chosen in the page setup is the one laid out and printed;
    // copies are left to the print dialog and the printer. The marks of find
    // go on the previewed pages only, never on paper.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
        // Taken from the printer handed in and not from page_, so a paper or orientation changed
        // in the dialog is laid out anew.
        const QSizeF pageMm = p->pageLayout().fullRect(QPageLayout::Millimeter).size();
        // The same signal serves the preview and the real print. While previewing, QPrinter
        // records its pages through an engine of type Picture, which tells the two apart.
        const bool previewing =
            p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Picture;
        if (!previewing || !find || find->matchCount() == 0) {
            QString error;
            if (!printOn(*p, 1, pageMm, &error))
                showError(error);
            return;
        }
        p->setFullPage(true);
        QPainter painter;
        if (!painter.begin(p))
            return;
        // The local variable named layout hides the method, hence this->.
        const auto pages = this->layout(pageMm);
        // Read once before the loop, so that every page carries the same time.
        const QDateTime at = printTime();
        for (int i = 0; i < pages.size(); ++i) {
            // Beginning the painter has already opened the first page, so a new one is asked for
            // just between pages.
            if (i > 0)
                p->newPage();
            find->paintMarks(painter, i);
            paintLaidOut(painter, pages, i, pageMm, at);
        }
        painter.end();
    });

    QAction* findNext = addAction(dialog, QStringLiteral("ActFindNext"), QStringLiteral("ถัดไป"));
    findNext->setShortcut(QKeySequence::FindNext);
    QAction* findPrevious =
        addAction(dialog, QStringLiteral("ActFindPrevious"), QStringLiteral("ก่อนหน้า"));
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    QAction* focusFind = addAction(dialog, QStringLiteral("ActFind"), QStringLiteral("ค้นหา"));
    focusFind->setShortcut(QKeySequence::Find);
    // This action gets no button on the tool bar, so it is added to the dialog for its shortcut to
    // work.
    dialog.addAction(focusFind);
    if (find) {
        QObject::connect(findNext, &QAction::triggered, find, [find] { find->step(1); });
        QObject::connect(findPrevious, &QAction::triggered, find, [find] { find->step(-1); });
        QObject::connect(findEdit, &QLineEdit::returnPressed, find, [find] { find->step(1); });
        // Typing does not search by itself; that waits for Return or one of the two actions.
        // Emptying the box removes the marks at once.
        QObject::connect(findEdit, &QLineEdit::textChanged, find, [find](const QString& text) {
            if (text.isEmpty())
                find->clear();
        });
    }
    QObject::connect(focusFind, &QAction::triggered, findEdit, [findEdit] {
        findEdit->setFocus();
        findEdit->selectAll();
    });

    QAction* exportPdf =
        addAction(dialog, QStringLiteral("ActExportPdf"), QStringLiteral("ส่งออก PDF"));
    QObject::connect(exportPdf, &QAction::triggered, &dialog, [this]() {
        const QString path = Dialogs::current().saveFileName(
            QStringLiteral("ส่งออก PDF"), QDir::currentPath(), QStringLiteral("PDF file|*.pdf"),
            QStringLiteral("pdf"));
        // An empty path means that no file was chosen, so nothing is written and no error is
        // shown.
        if (path.isEmpty())
            return;
        QString error;
        if (!renderToPdf(path, &error))
            showError(error);
    });
    // Stays null for a report without a table; both places that add the actions test it.
    QAction* exportExcel = nullptr;
    if (hasTable()) {
        exportExcel =
            addAction(dialog, QStringLiteral("ActExportExcel"), QStringLiteral("ส่งออก Excel"));
        QObject::connect(exportExcel, &QAction::triggered, &dialog, [this]() {
            const QString path = Dialogs::current().saveFileName(
                QStringLiteral("บันทึกเป็น"), QDir::currentPath(),
                QStringLiteral("Excel 2003 file|*.xls"), QStringLiteral("xls"));
            if (path.isEmpty())
                return;
            QString error;
            bool written = false;
            {
                // The inner block ends the busy scope before an error message can open, which is
                // why written and error are declared outside it.
                BusyScope busy;
                written = exportTable(path, &error);
            }
            if (!written)
                showError(error);
        });
    }

    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addWidget(findEdit);
        bar->addAction(findPrevious);
        bar->addAction(findNext);
        bar->addWidget(findStatus);
        bar->addSeparator();
        bar->addAction(exportPdf);
        if (exportExcel)
            bar->addAction(exportExcel);
    } else {
        // Without a tool bar the actions are attached to the dialog itself, which keeps the
        // shortcuts of find working.
        dialog.addActions({findPrevious, findNext, exportPdf});
        if (exportExcel)
            dialog.addAction(exportExcel);
    }

    if (preview) {
        auto* keys = new PageKeys(preview, &dialog);
        // The dialog gets the keys that the focused widget ignores. The preview and its inner
        // widgets need the filter themselves, because they would otherwise use the paging keys for
        // scrolling. Widgets created after this loop are not covered.
        dialog.installEventFilter(keys);
        preview->installEventFilter(keys);
        for (QWidget* w : preview->findChildren<QWidget*>())
            w->installEventFilter(keys);
        restoreZoom(*preview);
    }
    // Read after restoreZoom, so that saveZoom compares with the restored zoom and writes just
    // what the user changed in this preview.
    const QPrintPreviewWidget::ZoomMode openedMode =
        preview ? preview->zoomMode() : QPrintPreviewWidget::FitToWidth;
    const double openedFactor = preview ? preview->zoomFactor() : 1;
    const int result = runModal(dialog);
    if (preview)
        saveZoom(*preview, openedMode, openedFactor);
    return result;
}

} // namespace zm::report
