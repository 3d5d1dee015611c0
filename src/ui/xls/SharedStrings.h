#pragma once
// A workbook's shared-string table (internal to the Excel writer): every
// text cell refers to its text by index, each unique text stored once, and
// the table is written as the SST record with its CONTINUE and EXTSST
// records.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zm::xls {

class SharedStrings {
public:
    // The index of text (cut to the longest a cell holds), adding it when
    // new, for one more cell that shows it. Also returns the width the text
    // takes in characters (Thai marks take none).
    quint32 add(const QString& text, int& width);
    // Appends the SST record and as many CONTINUE records as needed, then
    // EXTSST, to the workbook globals g.
    void appendRecords(QByteArray& g) const;
    // Lets the texts go once they are written.
    void release();

private:
    static quint32 entrySize(const char* p);
    void growTable();

    // Each unique string once in pool_, in its SST form (length, flags,
    // characters), found again through an open-addressing table of pool
    // offsets.
    QByteArray pool_;
    std::vector<quint32> offsets_;
    std::vector<quint32> table_; // index + 1 into offsets_, 0 for a free slot
    quint32 refs_ = 0;           // cells that show a shared string
    QByteArray scratch_;
};

} // namespace zm::xls
