/*
 * Builds a push button with auto-default switched off explicitly, since Qt turns it on for buttons
 * inside a dialog.
 */
#include "ui/Widgets.h"

namespace zm {

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent,
                        int minimumWidth) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    if (minimumWidth > 0)
        b->setMinimumWidth(minimumWidth);
    return b;
}

} // namespace zm
