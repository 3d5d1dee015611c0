#pragma once
// A modal editor that can hold unsaved work. Its cancel or close button,
// Escape and the window's close button all end in reject(), which asks
// first when something changed (mayDiscardWork) and keeps the dialog open
// when the user keeps the work.

#include "ui/CloseGuard.h"

#include <QDialog>

namespace zm {

class UnsavedWorkDialog : public QDialog, public UnsavedWork {
    Q_OBJECT
public:
    explicit UnsavedWorkDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    void reject() override;
};

} // namespace zm
