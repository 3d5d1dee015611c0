// The list a looked-up column shows its codes' names from.

#include "GridColumn.h"

#include <QStringList>

namespace zm {

QString GridLookup::nameOf(const QString& code) const {
    // Searched in list order, so the first entry wins when a code occurs twice.
    for (const auto& item : items) {
        if (item.first == code)
            return item.second;
    }
    return {};
}

GridLookup GridLookup::fromModel(const GridModel& model, const QString& keyField,
                                 const QString& nameField) {
    GridLookup l;
    const int k = model.fieldIndex(keyField);
    const int n = model.fieldIndex(nameField);
    // When either field is missing the lookup stays empty, and no row is read.
    if (k < 0 || n < 0)
        return l;
    l.items.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r)
        l.add(model.value(r, k).toString(), model.value(r, n).toString());
    return l;
}

GridLookup GridLookup::fromHash(const QHash<QString, QString>& codeToName) {
    GridLookup l;
    QStringList codes = codeToName.keys();
    // A QHash gives its keys in no fixed order; sorting by code makes the list order the same each
    // time.
    codes.sort();
    for (const QString& c : codes)
        l.add(c, codeToName.value(c));
    return l;
}

} // namespace zm
