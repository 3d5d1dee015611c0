/*
 * Fills a combo box whose entries carry the Provider value as item data, so a choice is read back
 * by that value and not by caption or position.
 */
#include "session/ProviderBox.h"

#include <QComboBox>

namespace zm {

QString providerCaption(Provider p) {
    return p == Provider::SQLServer ? QStringLiteral("SQL Server") : QStringLiteral("MySQL");
}

QComboBox* makeProviderBox(const QList<Provider>& choices, Provider current, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CboProvider"));
    for (Provider p : choices)
        box->addItem(providerCaption(p), int(p));
    box->setCurrentIndex(box->findData(int(current)));
    // findData gives -1 for a provider that is not among the choices.
    if (box->currentIndex() < 0)
        box->setCurrentIndex(0);
    return box;
}

Provider chosenProvider(const QComboBox* box) {
    return Provider(box->currentData().toInt());
}

} // namespace zm
