#pragma once
// The goods-receipt screen of sand and stone, one implementation for both
// plants: Plant2ReceiptWindow and Plant1ReceiptWindow hand it their plant's
// configuration and differ in nothing else.
//
// Three material tabs (sand, first stone, second stone), each with its own
// supplier, open purchase-order line and working set of receipt lines. A pull
// lets the user pick delivery dockets not yet posted and builds one priced
// line per docket and material; the save stores the lines in the plant's
// working table, posts them into the ERP (AP invoices with their lines,
// journals, stock-processing requests), marks the dockets and reduces the
// order lines, all or nothing.

#include "receipt/OrderLookup.h"
#include "receipt/ReceiptPlantConfig.h"
#include "receipt/ReceiptSave.h"
#include "ui/CloseGuard.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVector>
#include <QWidget>

#include <array>
#include <optional>

class QPushButton;
class QTabWidget;

namespace zm {

class HeaderStrip;
class ReceiptTab;

class ReceiptWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    ReceiptWindow(ReceiptPlantConfig config, QWidget* parent = nullptr);
    ~ReceiptWindow() override;

    ReceiptTab* tab(int index) const { return tabs_[index]; }
    QTabWidget* tabs() const { return pages_; }

    // --- commands ----------------------------------------------------------
    // Unit list, document dates, document numbers and each tab's default order.
    void loadDefaults();
    // The pull ("ดึงข้อมูลการผลิด"): the batch picker, then the tabs' lines
    // of the dockets picked.
    void pullDockets();
    // The save ("บันทึก"): asks, then runs the receipt's save (ReceiptSave)
    // on saveRequest() and shows how it ended.
    void save();
    // The receipt as the save takes it: every tab's lines, totals, date,
    // supplier and order, and the dockets to mark.
    ReceiptSaveRequest saveRequest() const;
    // A tab's refresh button beside its document number.
    void refreshDocNumber(int tab);
    // A tab's supplier-picker button.
    void pickSupplier(int tab);
    // A tab's PO-picker button.
    void pickOrder(int tab);

    // The dockets with lines in this receipt, over all pulls, in pull order:
    // the ones the save marks.
    const QStringList& receiptDockets() const { return receiptDockets_; }
    // Lines pulled into a tab that no save has stored yet.
    bool hasUnsavedWork() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Loads a tab's order line from its PO number (order lookup), showing a
    // failure in an error box. pickedItem, when given, is the item of the
    // line the user picked: a PO with lines of several items then loads that
    // line, not its first one.
    void reloadTabOrder(int tab, const QString& pickedItem = QString());
    // The same, failures thrown.
    void loadTabOrder(int tab, const QString& pickedItem = QString());
    // The order lookups of a tab: its default order (by supplier and item,
    // open lines only) and the loading of a PO number (with the item of a
    // picked line, as above).
    OrderQuestion defaultOrderQuestion(int tab) const;
    OrderQuestion tabOrderQuestion(int tab, const QString& orderNumber,
                                   const QString& pickedItem = QString()) const;
    // Every tab's default order in two lookups, failures thrown.
    void loadDefaultOrders();
    // The first open order line of one tab's supplier (and item), loaded.
    void loadDefaultOrder(int tab);
    void deriveStoneDocNumber(int tab);
    // Whether a tab shows the number the screen offered: the sand number
    // the ERP handed out last, or the stone number after it.
    bool showsOfferedNumber(int tab) const;
    // Builds a tab's lines from the rows of the latest pull; false when a
    // line was refused (over the PO) before the last docket.
    bool buildLines(int tab);
    void loadUnits();
    // Whether the receipt holds a docket (keys compared ignoring case), and
    // adding one it does not hold yet.
    bool holdsDocket(const QString& key) const;
    void addReceiptDocket(const QString& key);

    // Shows the numbers a save took on the tabs, and once all three are
    // taken on every line, as the save used them.
    void showTakenNumbers(const std::array<QString, kReceiptTabCount>& numbers);

    ReceiptPlantConfig config_;
    HeaderStrip* header_;
    QPushButton* pullButton_;
    QPushButton* saveButton_;
    QPushButton* closeButton_;
    QTabWidget* pages_;
    std::array<ReceiptTab*, kReceiptTabCount> tabs_{};
    bool shownOnce_ = false;
    // The sand number the ERP offered last (opening, refresh, or a save that
    // had to take the next one).
    QString offeredSandNumber_;
    // Set by a save that committed: its lines are stored.
    bool saved_ = false;

    // The batch rows of the latest pull, summed per docket.
    QVector<QVariantHash> batchRows_;
    // The docket number of the batch row read last by the latest pull.
    QString lastDocketNumber_;
    QStringList receiptDockets_;
    // The same keys case-folded, for lookups.
    QSet<QString> receiptDocketSet_;
};

} // namespace zm
