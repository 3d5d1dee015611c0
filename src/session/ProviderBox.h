#pragma once
// The drop-down of a connection's provider (CboProvider), as the login's
// connection dialog and the settings of all three databases show it.

#include "data/Dialect.h"

#include <QList>
#include <QString>

class QComboBox;
class QWidget;

namespace zm {

// "SQL Server" or "MySQL", the provider's caption in the box.
QString providerCaption(Provider p);

// The box with the captions of choices in their order, current selected (the
// first choice when current is none of them).
QComboBox* makeProviderBox(const QList<Provider>& choices, Provider current, QWidget* parent);

// The provider selected in a box made by makeProviderBox.
Provider chosenProvider(const QComboBox* box);

} // namespace zm
