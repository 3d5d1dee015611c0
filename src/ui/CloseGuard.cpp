#include "ui/CloseGuard.h"

#include "ui/DataGrid.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace zm {
namespace {

bool insideGrid(const QWidget* w, const QWidget& form) {
    for (const QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
        if (qobject_cast<const DataGrid*>(p))
            return true;
    return false;
}

// The fields in the order they were made; a field's value is what the user
// changes by typing, choosing or ticking.
QVariantList fieldValues(const QWidget& form) {
    QVariantList values;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        // Not the grids' own fields, nor a calendar that drops down.
        if (insideGrid(w, form) || w->window() != form.window())
            continue;
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            values << spin->text();
        } else if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
            // A spin box's or an editable drop-down's own line is read there.
            if (!line->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) &&
                !qobject_cast<const QComboBox*>(w->parentWidget()))
                values << line->text();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            values << combo->currentIndex() << combo->currentText();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->isCheckable())
                values << button->isChecked();
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            values << plain->toPlainText();
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(w)) {
            values << rich->toPlainText();
        }
    }
    return values;
}

} // namespace

void FieldSnapshot::take(const QWidget& form) {
    values_ = fieldValues(form);
}

bool FieldSnapshot::differsFrom(const QWidget& form) const {
    return values_ && fieldValues(form) != *values_;
}

QString discardWorkQuestion(const QString& screenTitle) {
    return QStringLiteral("หน้าจอ \"%1\" มีรายการที่ยังไม่ได้บันทึก\n"
                          "ถ้าปิดตอนนี้ รายการเหล่านี้จะหายไป ต้องการปิดโดยไม่บันทึกหรือไม่")
        .arg(screenTitle.trimmed());
}

bool mayDiscardWork(const QWidget& screen) {
    const auto* work = dynamic_cast<const UnsavedWork*>(&screen);
    if (!work || !work->hasUnsavedWork())
        return true;
    return askYesNo(discardWorkQuestion(screen.windowTitle()));
}

bool acceptCloseOfWork(const QWidget& screen, QCloseEvent* event) {
    if (mayDiscardWork(screen))
        return true;
    event->ignore();
    return false;
}

bool closeScreensWithWork(const QWidget* except) {
    // Guarded pointers: a screen closed with its question may delete itself
    // (and screens it owns) before the loop reaches them.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && dynamic_cast<UnsavedWork*>(w))
            windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w || !w->isVisible())
            continue;
        if (!w->close())
            return false;
    }
    return true;
}

} // namespace zm
