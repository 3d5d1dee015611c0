#pragma once
// The grid's footer (internal to the grid): the sums it shows, each in a
// cell under its column that moves with the columns when they are resized
// or scrolled, as texts in their number patterns. The numbers are GridSums'.

#include "core/Money.h"

#include <QList>
#include <QString>
#include <QWidget>

class QTableView;

namespace zm {

class GridFilterProxy;
class GridSums;
class GridViewModel;

class GridFooter final : public QWidget {
public:
    GridFooter(QWidget* parent, const GridViewModel* grid, const GridFilterProxy* proxy,
               GridSums* sums, const QTableView* view);

    // Shows the sum of field under the column of underField, replacing the
    // sum shown there before (painted once the grid calls sumsChanged).
    void setSum(const QString& field, const QString& format, const QString& underField);
    // Rows, columns or the rows shown changed: the texts are worked out
    // again when next asked for.
    void sumsChanged();
    // The text and the exact sum of field ("" and zero without one).
    QString text(const QString& field) const;
    Money value(const QString& field) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Sum {
        QString field;      // the summed field
        QString underField; // the column it is shown under
        QString format;
        mutable Money value;
        mutable QString text;
    };
    const Sum* sumOf(const QString& field) const;
    void compute() const;

    const GridViewModel* grid_;
    const GridFilterProxy* proxy_;
    GridSums* kept_;
    const QTableView* view_;
    QList<Sum> sums_;
    mutable bool dirty_ = true;
};

} // namespace zm
