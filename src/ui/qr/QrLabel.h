#pragma once
// The QR-code label of a finished-goods line: one 82 x 82 mm label a page for
// the thermal label printer. From the top: the product name, the QR code of
// the line's text with the company's name beside it reading upwards, and the
// line "Lot NO : <lot> (<quantity> <unit>)". AngsanaUPC bold throughout (a
// TLWG Thai font where it is not installed; see installThaiFontFallbacks()).
// A line too long for its box ends in "…"; the bottom line is first made
// smaller (20 points down to 14) to fit.

#include "ui/report/Report.h"

#include <QList>
#include <QString>

class QPainter;

namespace zm::qr {

struct LabelData {
    QString productName; // top line
    QString companyName; // beside the code, reading upwards
    QString qrText;      // encoded as UTF-8, unchanged
    QString lotNumber;
    QString quantity; // as it is to be printed
    QString unitName;
};

// "Lot NO : " lot " (" quantity " " unit ")"; an empty part leaves its place
// empty and the rest of the line as it is.
QString bottomLine(const LabelData& label);

// One label a page, in the order given.
report::Report labelReport(const QList<LabelData>& labels);

// Paints one label with the painter's origin at the label's top-left corner
// (the paper's, margins included). False with a text in *error when its QR
// text cannot be encoded; the rest of the label is painted all the same.
bool renderLabel(QPainter& painter, const LabelData& label, QString* error = nullptr);

// False with the first label's problem in *error when a QR text cannot be
// encoded, so that no label goes out without its code.
bool checkLabels(const QList<LabelData>& labels, QString* error = nullptr);

// Checks the labels and prints them without a dialog on the named printer,
// the whole set copies times; a name ending in ".pdf" is a PDF file to print
// into. No labels print nothing.
bool printLabels(const QList<LabelData>& labels, const QString& printerName, int copies,
                 QString* error = nullptr);

} // namespace zm::qr
