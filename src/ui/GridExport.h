#pragma once
// The grid's export (internal to the grid): every row of the visible
// columns, with their captions, to an Excel 97-2003 file, numbers and dates
// as such in the columns' patterns, looked-up columns as their names.

#include <QString>

namespace zm {

class GridViewModel;

class GridExport {
public:
    explicit GridExport(const GridViewModel& grid);
    bool toXls(const QString& path, QString* error) const;

private:
    const GridViewModel& grid_;
};

} // namespace zm
