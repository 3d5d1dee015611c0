#pragma once
// Opening a dialog or sub-screen modally goes through runModal, so tests can
// act on the real dialog (fill it, press its buttons) instead of a blocking exec().

#include <functional>

class QDialog;

namespace zm {

using ModalHandler = std::function<int(QDialog&)>;

// Runs dlg modally and returns its result. With a handler installed the
// handler gets the dialog (already shown) and its result is returned instead.
int runModal(QDialog& dlg);

// Installs a handler for the next modal dialogs (nullptr: the real exec()).
void setModalHandler(ModalHandler handler);

} // namespace zm
