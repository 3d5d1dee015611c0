#pragma once
// What a grid column is declared with: its caption, field, format and
// looks, and the list a looked-up column shows its codes' names from.

#include "GridModel.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zm {

// A code shown as a name from a list (a unit code as the unit's name).
struct GridLookup {
    QList<QPair<QString, QString>> items; // code, name in list order

    void add(const QString& code, const QString& name) { items.append({code, name}); }
    bool isEmpty() const { return items.isEmpty(); }
    // The name of a code; empty when the list has no such entry.
    QString nameOf(const QString& code) const;

    // From the rows of a loaded lookup table (e.g. key "Code", name "Name").
    static GridLookup fromModel(const GridModel& model, const QString& keyField,
                                const QString& nameField);
    static GridLookup fromHash(const QHash<QString, QString>& codeToName);
};

struct GridColumn {
    QString caption; // empty: the field name is shown
    QString field;
    // Number pattern ("#,##0.00", ",0.00;-,0.00", "#,##0", " ,0;- ,0") for
    // number columns, date pattern ("dd/MM/yyyy") for date columns; empty
    // shows the value plainly (dates as dd/MM/yyyy).
    QString format;
    Qt::Alignment alignment = {}; // none: numbers to the right, the rest to the left
    bool visible = true;
    bool editable = false;
    GridLookup lookup;
    int width = 0; // pixels; 0: from the caption
    // For a column that must stand out (bold red text on a grey cell).
    QColor textColor = {};
    QColor backColor = {};
    bool bold = false;
    bool boldHeader = false;
    // False: the keyboard passes over the column (Tab, Enter, arrows), as
    // over a name shown beside the code being typed.
    bool focusable = true;
};

// A column written the short way, as most screens declare theirs: an empty
// caption shows the field name, an empty format the value plainly, a width
// of 0 one from the caption.
inline GridColumn column(const QString& caption, const QString& field, const QString& format = {},
                         int width = 0) {
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.format = format;
    c.width = width;
    return c;
}

} // namespace zm
