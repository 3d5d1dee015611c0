// The save of a receipt screen: every row of the receipt goes to the working
// table and the ERP in one transaction on each database, or nothing does.
#include "receipt/ReceiptWindow.h"

#include "core/DateTexts.h"
#include "core/KeyList.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/PostingRows.h"
#include "receipt/ReceiptTab.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace zm {

namespace {

// A save that is refused rather than failed: shown as a warning.
class ReceiptRefusal : public PostingError {
public:
    explicit ReceiptRefusal(const QString& text) : PostingError(text, false) {}
};

const QString kCurrentTimestamp = QStringLiteral("CURRENT_TIMESTAMP");
const QString kRobot = QStringLiteral("Robot");
const QString kBookCode = QStringLiteral("01");

QString dateTimeText(const QVariant& date) {
    return formatSqlDate(date.toDate()) + " 00:00:00";
}

// A model value as the parameter of a text column: empty text stays empty
// text and is not written as NULL.
QVariant text(const QVariant& value) {
    const QString s = value.toString();
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

// A model value as the parameter of a DECIMAL column: the Money text.
QVariant decimal(const GridModel* lines, int row, const char* field) {
    return Money::fromVariant(lines->value(row, field)).toVariant();
}

// A document number as the ERP compares it: ignoring case and trailing blanks.
QString comparableDocNo(const QString& number) {
    QString n = number;
    while (n.endsWith(' '))
        n.chop(1);
    return n.toCaseFolded();
}

Money tabTax(const GridModel* lines) {
    Money sum;
    for (int r = 0; r < lines->rowCount(); ++r)
        sum += Money::fromVariant(lines->value(r, "TaxAmount"));
    return sum;
}

// One PO line that receipt lines were pulled against, and what they took
// off it, in the whole numbers in which the screen keeps a remaining quantity.
struct OrderLineUse {
    QString orderNumber;
    QString itemCode;
    Money consumed;
};

// The PO lines of a tab's receipt lines, in the order they were first used:
// each line remembers the PO it was pulled against (PODocNo) and its item,
// whatever PO the tab shows now.
QList<OrderLineUse> orderLineUses(const GridModel* lines) {
    QList<OrderLineUse> uses;
    for (int r = 0; r < lines->rowCount(); ++r) {
        const QString order = lines->value(r, "PODocNo").toString();
        const QString item = lines->value(r, "ItemCode").toString();
        const Money before = Money::fromVariant(lines->value(r, "Before_RemainQty"));
        const Money after = Money::fromVariant(lines->value(r, "After_RemainQty"));
        const Money consumed = before - Money::fromInt(after.roundToWhole());
        auto it = std::find_if(uses.begin(), uses.end(), [&](const OrderLineUse& u) {
            return u.orderNumber == order && u.itemCode == item;
        });
        if (it == uses.end())
            uses.append({order, item, consumed});
        else
            it->consumed += consumed;
    }
    return uses;
}

} // namespace

void ReceiptWindow::runStep(Posting& posting, ReceiptStep step, int tab, const QString* sql,
                            const std::function<void()>& body) {
    posting.step(
        [&](const QString& message) {
            return config_.stepError(step, tab, message, sql ? *sql : QString());
        },
        body);
}

bool ReceiptWindow::stepTextNamesTab(ReceiptStep step) const {
    const QString first =
        config_.stepError(step, SandTab, QStringLiteral("m"), QStringLiteral("s"));
    for (int t = 1; t < kReceiptTabCount; ++t)
        if (config_.stepError(step, t, QStringLiteral("m"), QStringLiteral("s")) != first)
            return true;
    return false;
}

void ReceiptWindow::insertTabRows(
    Posting& posting, QSqlDatabase db, ReceiptStep step, const QString& table,
    const QList<posting::InsertColumn>& columns,
    const std::function<void(int tab, posting::RowInserter&)>& addRows) {
    // One inserter for every tab: its full-chunk statement is prepared once.
    // Where the step's error text names the tab, each tab's rows end with
    // their own statement, so a failure is told with the tab it belongs to;
    // otherwise the tabs' rows share statements.
    const bool byTab = stepTextNamesTab(step);
    QString sql;
    posting::RowInserter insert(db, table, columns);
    insert.setStatementSink(&sql);
    int last = -1;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        if (tabs_[t]->lineCount() == 0)
            continue;
        last = t;
        runStep(posting, step, t, &sql, [&] {
            addRows(t, insert);
            if (byTab)
                insert.flush();
        });
    }
    if (last >= 0)
        runStep(posting, step, last, &sql, [&] { insert.flush(); });
}

void ReceiptWindow::save() {
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { save(); }))
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการบันทึก")))
        return;
    QString failure;
    bool refused = false;
    try {
        BusyScope busy;
        Posting posting(config_.workingConnection(), dataModule->erpConnection);
        takeDocNumbers(posting);
        claimDockets(posting);
        writeWorkingSets(posting);
        writeInvoiceHeaders(posting);
        writeInvoiceLines(posting);
        writeJournalHeaders(posting);
        writeJournalLines(posting);
        writeStockRequests(posting);
        markDocketsAndReduceOrders(posting);
        posting.commit();
    } catch (const ReceiptRefusal& e) {
        failure = e.message();
        refused = true;
    } catch (const PostingError& e) {
        failure = e.message();
        if (e.workingCommitted())
            // The marks are stored and the ERP rows are not: say so plainly,
            // so an administrator can release these dockets.
            failure = commitGapText(e.message(),
                                    QStringLiteral("งวดงาน ") + receiptDockets_.join(", ") +
                                        QStringLiteral(" ถูกบันทึกว่ารับวัตถุดิบแล้ว แต่ไม่มีเอกสารใน ERP"));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        if (refused)
            showWarning(failure);
        else
            showError(failure);
        return;
    }
    saved_ = true;
    showInfo(QStringLiteral("บันทึกสำเร็จ"));
    loadDefaults();
    close();
}

// The receipt's numbers are taken inside the save, so that two workstations
// saving at the same moment get different ones: the sand number from the
// ERP's number function under its lock, the stone numbers after it. The tabs
// and their lines show and carry the numbers saved.
void ReceiptWindow::takeDocNumbers(Posting& posting) {
    posting.step(QString(), [&] {
        tabs_[SandTab]->setDocNumber(posting.takeErpNumber("Get_GRDocno"));
        deriveStoneDocNumber(StoneTab);
        deriveStoneDocNumber(Stone2Tab);
    });
    for (ReceiptTab* tab : tabs_) {
        GridModel* lines = tab->lines();
        for (int r = 0; r < lines->rowCount(); ++r)
            lines->setValue(r, "GRDocNo", tab->docNumber());
    }
}

// Dockets that another workstation posted since the pull are refused before
// anything is written; the locking read keeps the others' saves waiting on
// these dockets until ours ends.
void ReceiptWindow::claimDockets(Posting& posting) {
    runStep(posting, ReceiptStep::Marks, SandTab, nullptr, [&] {
        const QStringList marked = posting::findMarkedKeys(
            posting.workingDatabase(), config_.workingDialect(), config_.marks, receiptDockets_);
        if (!marked.isEmpty())
            throw ReceiptRefusal(QStringLiteral("งวดงาน ") + marked.join(", ") +
                                 QStringLiteral(" ถูกบันทึกรับวัตถุดิบไปแล้วจากเครื่องอื่น "
                                                "ไม่ได้บันทึกรายการใด"));
    });
}

void ReceiptWindow::writeWorkingSets(Posting& posting) {
    QList<posting::InsertColumn> columns;
    QStringList fields;
    for (const QString& f : ReceiptTab::lineFields()) {
        if (f == "id" || f == "DocketKey" || (f == "plant_id" && !config_.writesPlantId))
            continue;
        fields << f;
        columns << posting::InsertColumn(config_.lowerCaseColumns ? f.toLower() : f);
    }
    const QStringList decimals = ReceiptTab::decimalFields();
    insertTabRows(posting, posting.workingDatabase(), ReceiptStep::WorkingSet, config_.workingTable,
                  columns, [&](int t, posting::RowInserter& insert) {
                      const GridModel* lines = tabs_[t]->lines();
                      for (int r = 0; r < lines->rowCount(); ++r) {
                          QVariantList values;
                          for (const QString& f : fields) {
                              const QVariant v = lines->value(r, f);
                              if (decimals.contains(f))
                                  values << Money::fromVariant(v).toVariant();
                              else if (f == "LoadTime" || f == "DocDate")
                                  values << v;
                              else
                                  values << text(v);
                          }
                          insert.addRow(values);
                      }
                  });
}

void ReceiptWindow::writeInvoiceHeaders(Posting& posting) {
    // The values every header has are written as they are (program constants,
    // not data), so that a statement binds only what differs.
    const QList<posting::InsertColumn> columns = {"DocNo",
                                                  "DocDate",
                                                  {"TaxType", "1"},
                                                  "ApCode",
                                                  {"DepartCode", "NULL"},
                                                  "DueDate",
                                                  "MyDescription",
                                                  {"BillType", "1"},
                                                  "SumOfItemAmount",
                                                  "AfterDiscount",
                                                  "BeforeTaxAmount",
                                                  "TaxAmount",
                                                  "TotalAmount",
                                                  "NetDebtAmount",
                                                  "HomeAmount",
                                                  "BillBalance",
                                                  "GLFormat",
                                                  {"CreateDateTime", kCurrentTimestamp},
                                                  "CreatorCode",
                                                  {"IsCompleteSave", "1"},
                                                  {"GRIRBillStatus", "1"},
                                                  {"GLStartPosting", "1"}};
    insertTabRows(
        posting, posting.erpDatabase(), ReceiptStep::InvoiceHeader, "BCAPINVOICE", columns,
        [&](int t, posting::RowInserter& insert) {
            ReceiptTab* tab = tabs_[t];
            const GridModel* lines = tab->lines();
            const Money total = tab->grid()->footerValue("Amount");
            const Money beforeVat = tab->grid()->footerValue("Amount_before_vat");
            if (t == Stone2Tab && config_.secondStoneHeaderNeedsAmount && total <= Money())
                return;
            int cur = tab->currentLine();
            if (cur < 0)
                cur = lines->rowCount() - 1;
            const QString docNumber =
                t == SandTab ? lines->value(cur, "GRDocNo").toString() : tab->docNumber();
            const QString docDate = dateTimeText(lines->value(cur, "DocDate"));
            insert.addRow({docNumber, docDate, lines->value(cur, "Apcode").toString(), docDate,
                           config_.linePrefix + lastDocketNumber_, total.toVariant(),
                           beforeVat.toVariant(), beforeVat.toVariant(), tabTax(lines).toVariant(),
                           total.toVariant(), total.toVariant(), total.toVariant(),
                           total.toVariant(), QStringLiteral("GR"), kRobot});
        });
}

void ReceiptWindow::writeInvoiceLines(Posting& posting) {
    // Program constants are written as they are, so that a statement binds
    // only what differs from line to line and holds more lines.
    const QList<posting::InsertColumn> columns = {{"BehindIndex", "1"},
                                                  {"MyType", "2"},
                                                  "DocNo",
                                                  {"TaxType", "1"},
                                                  "ItemCode",
                                                  "DocDate",
                                                  "ApCode",
                                                  "ItemName",
                                                  "WHCode",
                                                  "ShelfCode",
                                                  "CNQty",
                                                  "GRRemainQty",
                                                  "Qty",
                                                  "Price",
                                                  "Amount",
                                                  "NetAmount",
                                                  "HomeAmount",
                                                  "BalanceAmount",
                                                  "UnitCode",
                                                  "PORefNo",
                                                  "CategoryCode",
                                                  "GroupCode",
                                                  "TypeCode",
                                                  "FormatCode",
                                                  "AVERAGECOST",
                                                  "SumOfCost",
                                                  {"TaxRate", "7"},
                                                  {"PackingRate1", "1"},
                                                  {"PackingRate2", "1"},
                                                  {"IsProcess", "1"},
                                                  "MyDescription",
                                                  "LotNumber",
                                                  "DiscountWord",
                                                  "DiscountAmount",
                                                  {"CreateDateTime", kCurrentTimestamp},
                                                  "CreatorCode"};
    const QDate today = QDate::currentDate();
    const QString todayText = dmyText(today);
    // The lot is today's date in the Buddhist era: 543 years, 6516 months on.
    const QString lotText = dmyText(today.addMonths(6516));
    insertTabRows(posting, posting.erpDatabase(), ReceiptStep::InvoiceLines, "BCAPINVOICESUB",
                  columns, [&](int t, posting::RowInserter& insert) {
                      ReceiptTab* tab = tabs_[t];
                      const GridModel* lines = tab->lines();
                      const TabOrder& o = tab->order();
                      for (int r = 0; r < lines->rowCount(); ++r) {
                          const QVariant qty = decimal(lines, r, "Qty");
                          const QVariant price = decimal(lines, r, "Price");
                          const QVariant beforeVat = decimal(lines, r, "Amount_before_vat");
                          insert.addRow({lines->value(r, "GRDocNo").toString(),
                                         lines->value(r, "ItemCode").toString(),
                                         dateTimeText(lines->value(r, "DocDate")),
                                         lines->value(r, "Apcode").toString(),
                                         lines->value(r, "ItemName").toString(),
                                         config_.invoiceWarehouse,
                                         config_.invoiceWarehouse,
                                         qty,
                                         qty,
                                         qty,
                                         decimal(lines, r, "UnitPrice"),
                                         price,
                                         beforeVat,
                                         beforeVat,
                                         price,
                                         o.unitCode,
                                         lines->value(r, "PODocNo").toString(),
                                         o.categoryCode,
                                         o.groupCode,
                                         o.typeCode,
                                         o.formatCode,
                                         o.lastBuyPrice.toVariant(),
                                         beforeVat,
                                         todayText,
                                         lotText,
                                         text(lines->value(r, "DiscountWord")),
                                         decimal(lines, r, "DiscountAmount"),
                                         kRobot});
                      }
                  });
}

QSet<QString> ReceiptWindow::journalDocsHeld(Posting& posting, ReceiptStep step,
                                             const QString& table) {
    // One question for every tab's document number.
    QSet<QString> held;
    QStringList numbers;
    int first = -1;
    for (int t = 0; t < kReceiptTabCount; ++t)
        if (tabs_[t]->lineCount() > 0) {
            numbers << tabs_[t]->docNumber();
            if (first < 0)
                first = t;
        }
    if (numbers.isEmpty())
        return held;
    SqlParams params{{":BookCode", kBookCode}, {":Source", 2}};
    QString sql = "select DocNo from " + table +
                  " where BookCode = :BookCode and Source = :Source and " +
                  keyListCondition("DocNo", "d", numbers, params);
    runStep(posting, step, first, &sql, [&] {
        QSqlQuery q = runSql(posting.erpDatabase(), sql, params);
        while (q.next())
            held.insert(comparableDocNo(q.value(0).toString()));
    });
    return held;
}

void ReceiptWindow::writeJournalHeaders(Posting& posting) {
    const QList<posting::InsertColumn> columns = {
        "BookCode",      "DocNo",       "DocDate",
        "Amount",        "FAmount",     "FExchangeRate",
        "Source",        "TransType",   "Ismanualkey",
        "MyDescription", "IsConfirm",   "IsCancel",
        "IsPassError",   "TaxCount",    "CheqCount",
        "IsExport",      "CreatorCode", {"CreateDateTime", kCurrentTimestamp}};
    // The journals the ERP holds already, and those this save writes: a tab
    // whose number either holds is passed over.
    QSet<QString> held;
    if (config_.skipExistingJournal)
        held = journalDocsHeld(posting, ReceiptStep::JournalHeader, "bctrans");
    QString sql;
    // One row a statement, prepared once for every tab.
    posting::RowInserter insert(posting.erpDatabase(), "bctrans", columns, 1);
    insert.setStatementSink(&sql);
    for (int t = 0; t < kReceiptTabCount; ++t) {
        ReceiptTab* tab = tabs_[t];
        if (tab->lineCount() == 0)
            continue;
        if (config_.skipExistingJournal) {
            const QString doc = comparableDocNo(tab->docNumber());
            if (held.contains(doc))
                continue;
            held.insert(doc);
        }
        const Money v = tab->grid()->footerValue("Amount_before_vat");
        runStep(posting, ReceiptStep::JournalHeader, t, &sql, [&] {
            insert.addRow({kBookCode, tab->docNumber(), formatSqlDate(tab->docDate()),
                           v.toVariant(), v.toVariant(), 1, 2, 1, 0,
                           QStringLiteral("รับสินค้าจากการซื้อ  ") + tab->supplierName(), 0, 0, 0, 0, 0,
                           0, kRobot});
            insert.flush();
        });
    }
}

void ReceiptWindow::writeJournalLines(Posting& posting) {
    QString debitAccount = config_.fixedDebitAccount;
    QString creditAccount = config_.fixedCreditAccount;
    runStep(posting, ReceiptStep::JournalAccounts, SandTab, nullptr, [&] {
        const Dialect report = dataModule->reportDialect();
        QSqlQuery q = runSql(dataModule->reportConnection,
                             "select " + report.top(1) +
                                 "debit_gr_acc_code, credit_gr_acc_code from acc_code order by id" +
                                 report.limit(1));
        if (q.next()) {
            debitAccount = q.value(0).toString();
            creditAccount = q.value(1).toString();
        }
    });
    const QList<posting::InsertColumn> columns = {
        "LineNumber", "BookCode", "DocDate",     "DocNo",          "AccountCode", "Debit",
        "Credit",     "FDebit",   "FCredit",     "Source",         "IsManualKey", "IsCancel",
        "IsConfirm",  "IsExport", "Participant", "Participantname"};
    QSet<QString> held;
    if (config_.skipExistingJournal)
        held = journalDocsHeld(posting, ReceiptStep::JournalDebit, "bctranssub");
    // Where the error texts do not tell the rows apart, every tab's two rows
    // go in one statement; else each row has its own, for its text.
    const bool rowByRow = stepTextNamesTab(ReceiptStep::JournalDebit) ||
                          stepTextNamesTab(ReceiptStep::JournalCredit) ||
                          config_.stepError(ReceiptStep::JournalDebit, SandTab, "m", "s") !=
                              config_.stepError(ReceiptStep::JournalCredit, SandTab, "m", "s");
    QString sql;
    posting::RowInserter insert(posting.erpDatabase(), "bctranssub", columns,
                                rowByRow ? 1 : posting::RowInserter::kAllThatFit);
    insert.setStatementSink(&sql);
    int last = -1;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        ReceiptTab* tab = tabs_[t];
        if (tab->lineCount() == 0)
            continue;
        if (config_.skipExistingJournal) {
            const QString doc = comparableDocNo(tab->docNumber());
            if (held.contains(doc))
                continue;
            held.insert(doc);
        }
        const Money v = tab->grid()->footerValue("Amount_before_vat");
        const QString docDate = formatSqlDate(tab->docDate());
        auto row = [&](ReceiptStep step, const char* line, const QString& account, Money debit,
                       Money credit) {
            runStep(posting, step, t, &sql, [&] {
                insert.addRow({QString::fromLatin1(line), kBookCode, docDate, tab->docNumber(),
                               account, debit.toVariant(), credit.toVariant(), debit.toVariant(),
                               credit.toVariant(), 2, 0, 0, 0, 0, tab->supplierCode(),
                               tab->supplierName()});
                if (rowByRow)
                    insert.flush();
            });
        };
        row(ReceiptStep::JournalDebit, "0", debitAccount, v, Money());
        row(ReceiptStep::JournalCredit, "1", creditAccount, Money(), v);
        last = t;
    }
    if (last >= 0)
        runStep(posting, ReceiptStep::JournalDebit, last, &sql, [&] { insert.flush(); });
}

void ReceiptWindow::writeStockRequests(Posting& posting) {
    const QList<posting::InsertColumn> columns = {"ItemCode",
                                                  "DocDate",
                                                  {"ProcessFlag", "1"},
                                                  {"FlowStatus", "1"},
                                                  {"processtype", "0"},
                                                  {"processcase", "0"},
                                                  {"StockRetroact", "0"},
                                                  {"CreateDateTime", kCurrentTimestamp}};
    insertTabRows(posting, posting.erpDatabase(), ReceiptStep::StockRequests, "processstock",
                  columns, [&](int t, posting::RowInserter& insert) {
                      const GridModel* lines = tabs_[t]->lines();
                      for (int r = 0; r < lines->rowCount(); ++r)
                          insert.addRow({lines->value(r, "ItemCode").toString(),
                                         dateTimeText(lines->value(r, "DocDate"))});
                  });
}

void ReceiptWindow::markDocketsAndReduceOrders(Posting& posting) {
    runStep(posting, ReceiptStep::Marks, SandTab, nullptr,
            [&] { posting::setMarks(posting.workingDatabase(), config_.marks, receiptDockets_); });
    // Each order line is reduced from what the ERP holds now, so a receipt
    // posted meanwhile at another workstation is not overwritten; every
    // tab's lines are read in one locking statement and written in one.
    QList<posting::RemainingUse> uses;
    QList<int> tabOfUse;
    for (int t = 0; t < kReceiptTabCount; ++t)
        for (const OrderLineUse& use : orderLineUses(tabs_[t]->lines())) {
            uses.append({{use.orderNumber, use.itemCode}, use.consumed});
            tabOfUse << t;
        }
    if (uses.isEmpty())
        return;
    QList<posting::RemainingResult> results;
    runStep(posting, ReceiptStep::Marks, tabOfUse.constFirst(), nullptr, [&] {
        results = posting::reduceRemainingAll(posting.erpDatabase(), dataModule->erpDialect(),
                                              "BCPurchaseOrderSub", "RemainQty",
                                              {"DocNo", "ItemCode"}, uses, true);
    });
    // The first line that does not fit tells its tab's warning.
    for (int i = 0; i < results.size(); ++i)
        if (results[i].refused)
            throw ReceiptRefusal(config_.tabs[tabOfUse[i]].overPoWarning);
}

} // namespace zm
