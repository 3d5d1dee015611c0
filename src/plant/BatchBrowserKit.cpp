/*
 * Gives the batch browsers common helpers for date bounds, lot prompts, error display and the grid
 * export. They keep no state between calls, and both guarded and the export report failures
 * through showDefaultError.
 */
#include "plant/BatchBrowserKit.h"

#include "core/DateTexts.h"
#include "data/DbError.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <QDir>

#include <exception>

namespace zm::plant {
namespace {

// The texts of the save dialog.
const QString kSaveTitle = QStringLiteral("บันทึกเป็น");
const QString kSaveFilter = QStringLiteral("Excel 2003 file|*.xls");
const QString kSaveSuffix = QStringLiteral("xls");

const QString kLotCaption = QStringLiteral("กรุณากรอก");

} // namespace

SqlParams dateRangeParams(const QDate& first, const QDate& second) {
    return {{QStringLiteral(":d1"), dayStart(first)}, {QStringLiteral(":d2"), dayEnd(second)}};
}

QString askLot(const QString& prompt, const QString& defaultText) {
    const InputAnswer a = Dialogs::current().input(kLotCaption, prompt, defaultText);
    // An accepted but empty box answers the empty text, not the default.
    return a.accepted ? a.text : defaultText;
}

// Stops exceptions derived from std::exception; anything else passes on to the caller.
void guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void exportGridAndClose(QDialog& window, const DataGrid& grid) {
    const QString path =
        Dialogs::current().saveFileName(kSaveTitle, QDir::currentPath(), kSaveFilter, kSaveSuffix);
    if (!path.isEmpty()) {
        QString error;
        bool written = false;
        {
            // The inner block ends the busy state before an error is shown or the window closes.
            BusyScope busy;
            written = grid.exportToXls(path, &error);
        }
        if (!written)
            showDefaultError(error);
    }
    window.close();
}

} // namespace zm::plant
