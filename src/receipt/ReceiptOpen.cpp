#include "receipt/ReceiptOpen.h"

#include "data/DbError.h"
#include "ui/Dialogs.h"

#include <QPointer>

namespace zm {

QWidget* openGuarded(const std::function<QWidget*()>& create) {
    QPointer<QWidget> window;
    try {
        window = create();
        if (window)
            window->show();
        return window;
    } catch (const std::exception& e) {
        if (window)
            delete window.data();
        showError(errorText(e));
    } catch (...) {
        if (window)
            delete window.data();
        showError(QStringLiteral("Unknown error"));
    }
    return nullptr;
}

} // namespace zm
