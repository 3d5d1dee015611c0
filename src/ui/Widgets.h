#pragma once
// Small constructors for the controls every screen builds the same way.

#include <QPushButton>
#include <QString>

namespace zm {

// A push button with its control name as objectName. It never takes Enter as
// the dialog's default: Enter belongs to the fields of the screens.
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent,
                        int minimumWidth = 90);

} // namespace zm
