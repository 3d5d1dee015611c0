#include "Dialogs.h"

#include "BusyPointer.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zm {
namespace {

// A box belongs to the window that holds the input: the modal dialog open
// (such as the login), else the active window. Parented so, it is never
// stacked behind the window it is about.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

class QtDialogs final : public Dialogs {
public:
    Button message(MsgKind kind, const QString& text, Buttons buttons) override {
        QMessageBox box(dialogParent());
        switch (kind) {
        case MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        box.setWindowTitle(QApplication::applicationDisplayName());
        box.setText(text);
        QMessageBox::StandardButtons std;
        if (buttons & Ok) std |= QMessageBox::Ok;
        if (buttons & Cancel) std |= QMessageBox::Cancel;
        if (buttons & Yes) std |= QMessageBox::Yes;
        if (buttons & No) std |= QMessageBox::No;
        if (std == QMessageBox::NoButton) std = QMessageBox::Ok;
        box.setStandardButtons(std);
        // A box must be readable with the normal pointer, whatever runs behind it.
        BusyPointerPause pause;
        switch (box.exec()) {
        case QMessageBox::Ok: return Ok;
        case QMessageBox::Yes: return Yes;
        case QMessageBox::No: return No;
        default: return (buttons & No) ? No : Cancel;
        }
    }

    InputAnswer input(const QString& caption, const QString& prompt,
                      const QString& defaultText) override {
        BusyPointerPause pause;
        bool ok = false;
        const QString text = QInputDialog::getText(dialogParent(), caption, prompt,
                                                   QLineEdit::Normal, defaultText, &ok);
        return {ok, ok ? text : defaultText};
    }

    QString saveFileName(const QString& title, const QString& startDir, const QString& filter,
                         const QString& defaultSuffix) override {
        BusyPointerPause pause;
        QFileDialog dlg(dialogParent(), title, startDir);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // Filters come in the "caption|*.ext" form; Qt wants "caption (*.ext)".
        QString qtFilter = filter;
        const int bar = filter.indexOf('|');
        if (bar >= 0) qtFilter = filter.left(bar) + " (" + filter.mid(bar + 1) + ")";
        dlg.setNameFilter(qtFilter);
        dlg.setDefaultSuffix(defaultSuffix);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
        return dlg.selectedFiles().first();
    }
};

QtDialogs& qtDialogs() {
    static QtDialogs d;
    return d;
}

Dialogs* installed = nullptr;

} // namespace

Dialogs& Dialogs::current() { return installed ? *installed : qtDialogs(); }

void Dialogs::install(Dialogs* d) { installed = d; }

void showDefaultError(const QString& text) {
    BusyPointer::reset();
    Dialogs::current().message(MsgKind::Error, text, Ok);
}

} // namespace zm
