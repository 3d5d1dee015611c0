#include "plant/BatchBrowserKit.h"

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

} // namespace

GridColumn column(const QString& caption, const QString& field, const QString& format, int width) {
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.format = format;
    c.width = width;
    return c;
}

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
            BusyScope busy;
            written = grid.exportToXls(path, &error);
        }
        if (!written)
            showDefaultError(error);
    }
    window.close();
}

} // namespace zm::plant
