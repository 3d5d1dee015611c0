// The on-screen preview of a report: Qt's print preview (print, zoom, page
// setup, page navigation) with an added "ส่งออก PDF" button.

#include "Report.h"

#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QDir>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace zm::report {

int Report::showPreview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout layout = page_.pageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setFullPage(true);
    printer.setDocName(documentName_);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    if (!documentName_.isEmpty())
        dialog.setWindowTitle(documentName_);
    // The paper chosen in the page setup is the one laid out and printed;
    // copies are left to the print dialog and the printer.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* p) {
        const QSizeF pageMm = p->pageLayout().fullRect(QPageLayout::Millimeter).size();
        QString error;
        if (!printOn(*p, 1, pageMm, &error))
            showError(error);
    });

    auto* exportPdf = new QAction(QStringLiteral("ส่งออก PDF"), &dialog);
    exportPdf->setObjectName(QStringLiteral("ActExportPdf"));
    QObject::connect(exportPdf, &QAction::triggered, &dialog, [this]() {
        const QString path = Dialogs::current().saveFileName(
            QStringLiteral("ส่งออก PDF"), QDir::currentPath(), QStringLiteral("PDF file|*.pdf"),
            QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
        QString error;
        if (!renderToPdf(path, &error))
            showError(error);
    });
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(exportPdf);
    } else {
        dialog.addAction(exportPdf);
    }
    return runModal(dialog);
}

} // namespace zm::report
