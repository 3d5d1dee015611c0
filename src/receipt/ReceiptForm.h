#pragma once
// The goods-receipt screen of sand and stone, one implementation for both
// plants: TGRForm (Plant 2) and TGR2Form (Plant 1) hand it their plant's
// configuration and differ in nothing else.
//
// Three material tabs (sand, first stone, second stone), each with its own
// supplier, open purchase-order line and working set of receipt lines. A pull
// lets the user pick delivery dockets not yet posted and builds one priced
// line per docket and material; the save stores the lines in the plant's
// working table, posts them into the ERP (AP invoices with their lines,
// journals, stock-processing requests), marks the dockets and reduces the
// order lines, all or nothing.

#include "receipt/ReceiptPlant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QTabWidget;

namespace zm {

class HeaderStrip;
class Posting;
class ReceiptTab;

class TReceiptForm : public QWidget {
    Q_OBJECT
public:
    TReceiptForm(ReceiptPlantConfig config, QWidget* parent = nullptr);
    ~TReceiptForm() override;

    const ReceiptPlantConfig& plantConfig() const { return config_; }
    ReceiptTab* tab(int index) const { return tabs_[index]; }
    QTabWidget* tabs() const { return pages_; }

    // --- commands ----------------------------------------------------------
    // Unit list, document dates, document numbers and each tab's default order.
    void Load_data();
    // The pull ("ดึงข้อมูลการผลิด").
    void BtnPullClick();
    // The save ("บันทึก").
    void BtnSaveClick();
    // A tab's refresh button beside its document number.
    void RefreshDocNo(int tab);
    // A tab's supplier-picker button.
    void FindSupplier(int tab);
    // A tab's PO-picker button.
    void FindOrder(int tab);

    // Load a tab from its PO number (order lookup).
    void Find_SandPO() { findTabOrder(SandTab); }
    void Find_StonePO() { findTabOrder(StoneTab); }
    void Find_Stone2PO() { findTabOrder(Stone2Tab); }

    // Build a tab's lines from the rows of the latest pull; false when a
    // line was refused (over the PO) before the last docket.
    bool Insert_SandItem() { return insertItems(SandTab); }
    bool Insert_StoneItem() { return insertItems(StoneTab); }
    bool Insert_Stone2Item() { return insertItems(Stone2Tab); }

    // Set when the sand lines of the latest pull were built to its last
    // docket (StoneComplete at Plant 2, StoneComplete_2 at Plant 1): the
    // stone tabs are built only then.
    bool StoneComplete = false;
    // The dockets left out of the next pull: every docket this receipt holds
    // lines of (BatchID at Plant 2, DoNo at Plant 1).
    QString BatchID;

    // The dockets with lines in this receipt, over all pulls, in pull order:
    // the ones the save marks.
    const QStringList& receiptDockets() const { return receiptKeys_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void findTabOrder(int tab);
    void loadTabFromPO(int tab);
    void loadDefaultOrder(int tab);
    void deriveStoneNumber(int tab);
    bool insertItems(int tab);
    void loadUnits();

    // The save's steps, each inside the posting's transactions.
    void claimDockets(Posting& posting);
    void writeWorkingSets(Posting& posting);
    void Save_GR(Posting& posting);
    void Save_GR_Sub(Posting& posting);
    void Save_BCTran(Posting& posting);
    void Save_BCTranSub(Posting& posting);
    void Save_ProcessStock(Posting& posting);
    void Update_Used_Record(Posting& posting);
    void runStep(Posting& posting, ReceiptStep step, int tab, const QString* sql,
                 const std::function<void()>& body);

    ReceiptPlantConfig config_;
    HeaderStrip* header_;
    QPushButton* btnPull_;
    QPushButton* btnSave_;
    QPushButton* btnClose_;
    QTabWidget* pages_;
    std::array<ReceiptTab*, kReceiptTabCount> tabs_{};
    bool shownOnce_ = false;

    // The batch rows of the latest pull, summed per docket.
    QVector<QVariantHash> batchRows_;
    // The docket number of the batch row read last by the latest pull.
    QString lastReadDocketNum_;
    QStringList receiptKeys_;
};

} // namespace zm
