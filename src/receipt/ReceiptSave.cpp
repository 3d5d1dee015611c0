// The save of a receipt: every row of the receipt goes to the working table
// and the ERP in one transaction on each database, or nothing does.
#include "receipt/ReceiptSave.h"

#include "core/DateTexts.h"
#include "core/DocNumbers.h"
#include "core/KeyList.h"
#include "data/DataModule.h"
#include "data/PostingRows.h"
#include "data/Sql.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace zm {

// The order of this list is the order of the values in a receipt line: fieldAt turns a name into
// its index here, so "id" is read from position 0 and "Qty" from position 6. Whoever fills the
// lines has to keep the same order; a name moved here alone would make every field after it read
// its neighbour's value. writeWorkingSets also builds its columns from this list, so a new name
// becomes a new column of the working table.
const QStringList& receiptLineFields() {
    static const QStringList fields = {"id",
                                       "plant_id",
                                       "DocketNum",
                                       "ItemName",
                                       "ItemCode",
                                       "GRDocNo",
                                       "Qty",
                                       "UnitCode",
                                       "Price",
                                       "Amount",
                                       "MyDescription",
                                       "FinisGoodRef",
                                       "PODocNo",
                                       "DocDate",
                                       "UnitName",
                                       "Price_before_vat",
                                       "Price_after_vat",
                                       "Apcode",
                                       "TaxAmount",
                                       "WHCode",
                                       "SHCode",
                                       "UnitPrice",
                                       "Before_RemainQty",
                                       "After_RemainQty",
                                       "Amount_before_vat",
                                       "Amount_after_vat",
                                       "MixDesign",
                                       "DiscountWord",
                                       "DiscountAmount",
                                       "LoadTime",
                                       "DocketKey"};
    return fields;
}

// The names must be spelled exactly as in receiptLineFields, because writeWorkingSets looks them
// up with a case-sensitive contains. A field missing here is bound as text unless it is the
// document number or one of the two dates.
const QStringList& receiptDecimalFields() {
    static const QStringList fields = {"Qty",
                                       "Price",
                                       "Amount",
                                       "Price_before_vat",
                                       "Price_after_vat",
                                       "TaxAmount",
                                       "UnitPrice",
                                       "Before_RemainQty",
                                       "After_RemainQty",
                                       "Amount_before_vat",
                                       "Amount_after_vat",
                                       "DiscountAmount"};
    return fields;
}

// Turns the missing result of followingDocNo into an exception carrying its error text, so callers
// can use the number without testing it. takeDocNumbers calls it inside its step, where the
// exception ends the numbering before any number reaches the result.
QString stoneDocNumber(const QString& sandNumber, int tab) {
    QString error;
    const auto number = followingDocNo(sandNumber, tab, &error);
    if (!number)
        throw std::runtime_error(error.toStdString());
    return *number;
}

namespace {

// Goes into the statement as SQL and not as a bound value, so the database server's clock gives
// the creation time, not the workstation's.
const QString kCurrentTimestamp = QStringLiteral("CURRENT_TIMESTAMP");
const QString kRobot = QStringLiteral("Robot");
// The journal writers store this code and journalDocsHeld searches by it; the two have to agree,
// or a journal written by an earlier save would not be found.
const QString kBookCode = QStringLiteral("01");

using Lines = QVector<QVariantList>;

// The position of a field in a line's values.
int fieldAt(const char* field) {
    // Built once, on the first call, from receiptLineFields, so the positions cannot drift from
    // the list.
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> p;
        const QStringList& fields = receiptLineFields();
        for (int i = 0; i < fields.size(); ++i)
            p.insert(fields[i], i);
        return p;
    }();
    // An unknown name gives -1, which value() then reads as an empty QVariant: a misspelled field
    // shows up as missing data, not as an error.
    return positions.value(QString::fromLatin1(field), -1);
}

// A line's value; nothing for a line or field it does not have.
QVariant value(const Lines& lines, int row, int field) {
    // QList::value returns a default for an index outside the list, so a row of -1 or past the end
    // gives an empty line, and the empty line gives an invalid QVariant.
    return lines.value(row).value(field);
}
QVariant value(const Lines& lines, int row, const char* field) {
    return value(lines, row, fieldAt(field));
}

// A line's date as the ERP's datetime columns take it: a typed value (the
// start of the day), read the same under every date setting of the server.
QVariant dayValue(const QVariant& date) {
    // A text or a date with a time is reduced to its day first. What does not read as a date
    // becomes a null that still has the datetime type, so the column gets NULL and not a wrong
    // day.
    const QDate d = date.toDate();
    return d.isValid() ? QVariant(dayStart(d)) : QVariant(QMetaType::fromType<QDateTime>());
}

// A line value as the parameter of a text column: empty text stays empty
// text and is not written as NULL.
QVariant text(const QVariant& value) {
    // Qt tells a null string from an empty one, and an invalid QVariant turns into the null kind,
    // which would be bound as NULL; it is exchanged here for an empty string that is not null.
    const QString s = value.toString();
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

// A line value as the parameter of a DECIMAL column: the Money text.
QVariant decimal(const QVariant& value) {
    return Money::fromVariant(value).toVariant();
}

// A save refused for its numbers: which ones, why, and that nothing was saved.
ReceiptRefusal numbersRefused(const QStringList& numbers, const QString& why) {
    return ReceiptRefusal(QStringLiteral("เลขที่ใบรับสินค้า ") + numbers.join(", ") + why +
                          QStringLiteral(" ไม่ได้บันทึกรายการใด"));
}

// Adds up the lines' own TaxAmount in Money, with the field's position looked up once before the
// loop. A tab without lines gives a zero Money.
Money tabTax(const Lines& lines) {
    const int tax = fieldAt("TaxAmount");
    Money sum;
    for (int r = 0; r < lines.size(); ++r)
        sum += Money::fromVariant(value(lines, r, tax));
    return sum;
}

// One PO line that receipt lines were pulled against, and what they took
// off it, in the whole numbers in which the screen keeps a remaining quantity.
struct OrderLineUse {
    // Order number and item code together are the key: one item pulled against two POs makes two
    // entries.
    QString orderNumber;
    QString itemCode;
    Money consumed;
};

// The PO lines of a tab's receipt lines, in the order they were first used:
// each line remembers the PO it was pulled against (PODocNo) and its item,
// whatever PO the tab shows now.
QList<OrderLineUse> orderLineUses(const Lines& lines) {
    QList<OrderLineUse> uses;
    for (int r = 0; r < lines.size(); ++r) {
        const QString order = value(lines, r, "PODocNo").toString();
        const QString item = value(lines, r, "ItemCode").toString();
        const Money before = Money::fromVariant(value(lines, r, "Before_RemainQty"));
        const Money after = Money::fromVariant(value(lines, r, "After_RemainQty"));
        // The remaining quantity is rounded before the subtraction, not after. With 100 before and
        // 87.4 after, the screen keeps 87 and the line counts as 13; a next line going from 87 to
        // 74.6 keeps 75 and counts as 12, so both together take 25, exactly 100 less 75.
        const Money consumed = before - Money::fromInt(after.roundToWhole());
        // A linear search in the list, not a hash, so that the order of first use is kept; the
        // later check for overdrawn orders reports the first misfit in this order.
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

// The plant's settings are held by value for the life of the object. They choose the working
// connection and table, the marks, the error texts and the optional rules that the steps below ask
// for.
ReceiptSave::ReceiptSave(ReceiptPlantConfig plant) : plant_(std::move(plant)) {}

// Runs the steps in a fixed order on one Posting. Numbers come first because the rows written
// later carry them, and the docket check comes before the first write. An exception in any step
// leaves this method before commit is reached, and the caller gets no result.
ReceiptSaveResult ReceiptSave::run(const ReceiptSaveRequest& request) {
    erpOffer_.clear();
    // The steps add to the counters and lists in the result, so a second run on the same object
    // would carry on from the first one's figures without this reset.
    result_ = ReceiptSaveResult();
    // Borrowed, not copied: the steps read the caller's request through this pointer, so the
    // request must stay unchanged until run returns.
    request_ = &request;
    // Clears the pointer on a normal return and on an exception alike, so the object does not keep
    // an address whose request may be gone.
    const auto forget = qScopeGuard([this] { request_ = nullptr; });
    Posting posting(plant_.workingConnection(), dataModule->erpConnection);
    takeDocNumbers(posting);
    claimDockets(posting);
    writeWorkingSets(posting);
    writeInvoiceHeaders(posting);
    writeInvoiceLines(posting);
    // Asked before either journal table is written; read after writeJournalHeaders, the answer
    // would contain this save's own headers. When the plant does not skip existing journals both
    // sets stay empty.
    const JournalsHeld held =
        plant_.skipExistingJournal ? journalDocsHeld(posting) : JournalsHeld();
    // Headers and lines are given their own sets, so a document whose header is in the ERP but
    // whose lines are not still gets its lines.
    writeJournalHeaders(posting, held.headers);
    writeJournalLines(posting, held.lines);
    writeStockRequests(posting);
    markDocketsAndReduceOrders(posting);
    // The one place where the work is made final; a step added to the save belongs above it.
    posting.commit();
    return result_;
}

// Gives Posting a way to word a failure as this plant words it for the step and tab. The statement
// comes as a pointer because its text is mostly set while the body runs; it is read when the
// message is made, by which time it holds the statement last sent. A null pointer gives an empty
// statement text.
void ReceiptSave::runStep(Posting& posting, ReceiptStep step, int tab, const QString* sql,
                          const std::function<void()>& body) {
    posting.step(
        [&](const QString& message) {
            return plant_.stepError(step, tab, message, sql ? *sql : QString());
        },
        body);
}

// Sends all parts together, and falls back to one part at a time only when that helps to name the
// failing one. The two callbacks must do the same work: all() for every part, one(i) for part i
// alone.
void ReceiptSave::runParts(Posting& posting, Posting::Side side, const QList<StepPart>& parts,
                           const QString* sql, Posting::Sends sends,
                           const std::function<void()>& all,
                           const std::function<void(int part)>& one) {
    if (parts.isEmpty())
        return;
    const StepPart& first = parts.constFirst();
    // Asks the plant for the error text with a fixed message and statement, so that two results
    // can differ only through the step or the tab. The texts are compared and then dropped; nobody
    // sees them.
    const auto probe = [&](const StepPart& p) {
        return plant_.stepError(p.step, p.tab, QStringLiteral("m"), QStringLiteral("s"));
    };
    const QString firstText = probe(first);
    const bool toldApart = std::any_of(parts.begin(), parts.end(),
                                       [&](const StepPart& p) { return probe(p) != firstText; });
    // When every part would be reported in the same words, a failure of the combined statement
    // already says as much as a single part could, so it is sent without a fallback.
    if (!toldApart) {
        runStep(posting, first.step, first.tab, sql, all);
        return;
    }
    // Only a failure pays for the statements part by part.
    bool sent = true;
    // A false from attempt leads to the loop below, which does every part again. That relies on
    // the failed attempt leaving none of its rows behind, or they would be written twice. The kind
    // of sending is passed on so that attempt knows what all() is going to run.
    runStep(posting, first.step, first.tab, sql, [&] { sent = posting.attempt(side, all, sends); });
    if (sent)
        return;
    // The part at fault now fails inside its own runStep and is reported with its own step and
    // tab. If each part succeeds alone, the save goes on with the rows written here.
    for (int i = 0; i < parts.size(); ++i)
        runStep(posting, parts[i].step, parts[i].tab, sql, [&] { one(i); });
}

// Works in two phases: first the rows of every tab are collected through addRows, then all of them
// are handed to insertPartRows. A failure while making rows therefore comes before this table has
// received anything.
void ReceiptSave::insertTabRows(
    Posting& posting, Posting::Side side, ReceiptStep step, const QString& table,
    const QList<posting::InsertColumn>& columns,
    const std::function<void(int tab, QList<QVariantList>& rows)>& addRows) {
    QList<StepPart> parts;
    QList<QList<QVariantList>> rowsOfPart;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        // A tab without lines makes no part, so a part's index is not its tab number: with lines
        // in tabs 0 and 2, parts[1] belongs to tab 2. The tab has to be read from the StepPart.
        if (tab(t).lines.isEmpty())
            continue;
        // parts and rowsOfPart grow together and share their index. A tab for which addRows adds
        // nothing still keeps its place, with an empty list.
        parts.append({step, t});
        // A tab's rows are made before anything is sent; what fails there names its tab.
        QList<QVariantList>& rows = rowsOfPart.emplace_back();
        // The reference points into rowsOfPart and is used up before the next turn of the loop,
        // whose emplace_back may move the elements.
        runStep(posting, step, t, nullptr, [&] { addRows(t, rows); });
    }
    insertPartRows(posting, side, table, columns, parts, rowsOfPart);
}

// Writes the rows of all parts through one inserter, with a second inserter held ready for the
// fallback of runParts. parts[i] names the step and tab under which a failure of rowsOfPart[i] is
// told.
void ReceiptSave::insertPartRows(Posting& posting, Posting::Side side, const QString& table,
                                 const QList<posting::InsertColumn>& columns,
                                 const QList<StepPart>& parts,
                                 const QList<QList<QVariantList>>& rowsOfPart) {
    if (parts.isEmpty())
        return;
    QSqlDatabase db =
        side == Posting::Side::Erp ? posting.erpDatabase() : posting.workingDatabase();
    // The parts are joined in their order, so the combined insert and the part-by-part one write
    // the rows in the same sequence.
    QList<QVariantList> rows;
    for (const QList<QVariantList>& part : rowsOfPart)
        rows += part;
    // Declared ahead of both inserters because they keep its address and write each statement's
    // text into it, from where runStep takes it for an error message.
    QString sql;
    posting::RowInserter together(db, table, columns);
    together.setStatementSink(&sql);
    // Told part by part: one inserter for every part, its statement prepared once.
    std::optional<posting::RowInserter> byPart;
    runParts(
        posting, side, parts, &sql,
        together.sendsOneStatement(rows) ? Posting::Sends::OneStatement : Posting::Sends::Several,
        [&] {
            for (const QVariantList& row : std::as_const(rows))
                together.addRow(row);
            // Rows can still be waiting in the inserter after the last addRow; leaving out the
            // flush would lose them without an error.
            together.flush();
        },
        [&](int i) {
            // Made on the first fallback call, so a save whose combined insert succeeds does not
            // pay for it.
            if (!byPart) {
                byPart.emplace(db, table, columns);
                byPart->setStatementSink(&sql);
            }
            for (const QVariantList& row : rowsOfPart[i])
                byPart->addRow(row);
            // Flushed for each part, so that its rows are sent, and fail, within the part's own
            // runStep and not under the name of the next one.
            byPart->flush();
        });
}

// The receipt's numbers are settled inside the save, under the ERP's number
// lock held to the end, so that two workstations saving at the same moment
// cannot both save one number. Every line of a tab carries its tab's number.
void ReceiptSave::takeDocNumbers(Posting& posting) {
    // The numbers are worked out in local arrays and copied to the result after the step, so a
    // refused receipt leaves no half-settled numbers there.
    std::array<QString, kReceiptTabCount> numbers;
    std::array<bool, kReceiptTabCount> offered{};
    posting.step(QString(), [&] {
        // The lock, and the number the ERP offers now.
        erpOffer_ = posting.takeErpNumber("Get_GRDocno");
        // The sand tab takes the ERP's number itself and the other tabs derive theirs from it. The
        // lambda reads erpOffer_, which must therefore have been fetched before it is called.
        auto fromOffer = [&](int t) {
            return t == SandTab ? erpOffer_ : stoneDocNumber(erpOffer_, t);
        };
        for (int t = 0; t < kReceiptTabCount; ++t) {
            // An empty number counts as offered even when the request does not flag it, since it
            // is filled from the offer just below and nobody typed it.
            offered[t] = tab(t).offeredNumber || tab(t).docNumber.isEmpty();
            numbers[t] = tab(t).docNumber.isEmpty() ? fromOffer(t) : tab(t).docNumber;
        }
        // Only the numbers of tabs with lines are saved.
        QStringList typed, shownOffered;
        // Decides how a clash is handled further down: a typed number that is taken refuses the
        // save, an offered one is replaced.
        for (int t = 0; t < kReceiptTabCount; ++t)
            if (!tab(t).lines.isEmpty())
                (offered[t] ? shownOffered : typed) << numbers[t];
        // Typed and offered numbers in one question, asked in the journals
        // too only when a number was typed.
        const NumbersHeld held = docsHeld(posting, typed + shownOffered, !typed.isEmpty());
        // A typed number is the clerk's: refused when any table of the ERP
        // that carries receipt numbers holds it.
        QStringList taken;
        for (const QString& n : std::as_const(typed))
            if (held.anywhere.contains(comparableKey(n)))
                taken << n;
        // Thrown before the offered numbers are looked at. A clerk's number is not changed on the
        // quiet, as it may already stand on paper outside the program.
        if (!taken.isEmpty())
            throw numbersRefused(taken, QStringLiteral(" มีอยู่แล้วใน ERP กรุณาใช้เลขที่อื่น"));
        // An offered number another workstation saved meanwhile (the ERP's
        // number function counts its invoices): every offered number gives
        // way to the one after what the ERP offers now.
        bool replace = false;
        // One taken number is enough to replace all offered ones. If tabs 0 and 1 both show
        // offered numbers and only tab 1's is held, both move, so the set still derives from a
        // single offer.
        for (const QString& n : std::as_const(shownOffered))
            replace = replace || held.invoices.contains(comparableKey(n));
        if (replace) {
            QStringList fresh;
            for (int t = 0; t < kReceiptTabCount; ++t) {
                // A typed number stays as it is even while the offered ones around it are
                // replaced.
                if (!offered[t])
                    continue;
                const QString next = fromOffer(t);
                if (!tab(t).lines.isEmpty()) {
                    // The clerk is told of a replacement only when the number really changed; the
                    // same number in another spelling is not listed.
                    if (comparableKey(next) != comparableKey(numbers[t]))
                        result_.replacedNumbers << numbers[t];
                    fresh << next;
                }
                // Done for empty tabs too, so that the numbers returned for them follow the new
                // offer as well, although they are neither checked nor listed as replaced.
                numbers[t] = next;
            }
            // The new numbers are checked once and not replaced a second time: if one of them is
            // held as well, the save is refused and the clerk has to ask for a new number.
            const QSet<QString> freshHeld = docsHeld(posting, fresh, false).invoices;
            for (const QString& n : std::as_const(fresh))
                if (freshHeld.contains(comparableKey(n)))
                    taken << n;
            if (!taken.isEmpty())
                throw numbersRefused(taken, QStringLiteral(" มีอยู่แล้วใน ERP กรุณาขอเลขที่ใหม่"));
        }
        // The tabs are documents of their own: no two may share a number.
        QSet<QString> seen;
        // A typed number can equal one derived from the offer, and neither is in the ERP yet, so
        // the queries above cannot see the clash. It is found here, on the final numbers.
        QStringList twice;
        for (int t = 0; t < kReceiptTabCount; ++t) {
            if (tab(t).lines.isEmpty())
                continue;
            const QString n = comparableKey(numbers[t]);
            // The second condition keeps the message short: a number shared by three tabs is noted
            // at the second and not repeated at the third.
            if (seen.contains(n) && !twice.contains(numbers[t]))
                twice << numbers[t];
            seen.insert(n);
        }
        if (!twice.isEmpty())
            throw numbersRefused(twice, QStringLiteral(" ใช้ซ้ำกันในหลายแท็บ กรุณาใช้เลขที่ต่างกัน"));
    });
    // Every tab gets its number in docNumbers, also an empty one; savedNumbers holds those of tabs
    // with lines, which are the ones the success text names.
    for (int t = 0; t < kReceiptTabCount; ++t) {
        result_.docNumbers[t] = numbers[t];
        if (!tab(t).lines.isEmpty())
            result_.savedNumbers << numbers[t];
    }
}

// Looks the numbers up and sorts the hits into two sets: anywhere, for a hit in any table asked,
// and invoices, for BCAPINVOICE alone. A number found just in bctrans is in the first and not in
// the second. Both hold comparableKey forms, so callers must convert a number the same way before
// they look.
ReceiptSave::NumbersHeld ReceiptSave::docsHeld(Posting& posting, const QStringList& numbers,
                                               bool journals) {
    NumbersHeld held;
    // Without numbers there is nothing to ask, and no condition has to be built from an empty
    // list.
    if (numbers.isEmpty())
        return held;
    SqlParams params;
    // BCAPINVOICE has to stay first: its index 0 becomes the Kind by which the rows are sorted
    // below.
    QStringList tables{"BCAPINVOICE"};
    if (journals)
        tables << "BCAPINVOICESUB"
               << "bctrans"
               << "bctranssub";
    // Which table holds a number: 0 for the invoices.
    QStringList selects;
    // All the selects share one parameter set, so each table gets its own prefix, n0_, n1_ and so
    // on; with a common one their parameters would collide. The plain union also folds a number
    // standing on many lines of a table into one row.
    for (int i = 0; i < tables.size(); ++i)
        selects << QString("select %1 as Kind, DocNo from ").arg(i) + tables[i] + " where " +
                       keyListCondition("DocNo", QString("n%1_").arg(i), numbers, params);
    QSqlQuery q = runSql(posting.erpDatabase(), selects.join("\nunion\n"), params);
    while (q.next()) {
        const QString n = comparableKey(q.value(1).toString());
        held.anywhere.insert(n);
        if (q.value(0).toInt() == 0)
            held.invoices.insert(n);
    }
    return held;
}

// Leaves out the numbers when no tab had lines, and adds what numbersGaveWayText makes of the
// replaced ones, so that the clerk learns which number shown before is no longer valid.
QString receiptSavedText(const ReceiptSaveResult& result) {
    QString text = QStringLiteral("บันทึกสำเร็จ");
    if (!result.savedNumbers.isEmpty())
        text += QStringLiteral(" เลขที่ ") + result.savedNumbers.join(", ");
    return text + numbersGaveWayText(result.replacedNumbers);
}

// Dockets that another workstation posted since the pull are refused before
// anything is written; the locking read keeps the others' saves waiting on
// these dockets until ours ends.
void ReceiptSave::claimDockets(Posting& posting) {
    runStep(posting, ReceiptStep::Marks, SandTab, nullptr, [&] {
        // Takes the same marks settings and docket list as the setMarks call at the end of the
        // save, so the dockets checked here are the ones marked there.
        const QStringList marked = posting::findMarkedKeys(
            posting.workingDatabase(), plant_.workingDialect(), plant_.marks, request_->dockets);
        // A single docket already marked refuses the whole receipt, and the message lists every
        // one that was found.
        if (!marked.isEmpty())
            throw ReceiptRefusal(QStringLiteral("งวดงาน ") + marked.join(", ") +
                                 QStringLiteral(" ถูกบันทึกรับวัตถุดิบไปแล้วจากเครื่องอื่น "
                                                "ไม่ได้บันทึกรายการใด"));
    });
}

// Builds three lists with a common index, fields, columns and kinds, and then runs each line
// through them. A field left out must be missing from all three, or every later value would land
// in the wrong column.
void ReceiptSave::writeWorkingSets(Posting& posting) {
    QList<posting::InsertColumn> columns;
    QList<int> fields;
    const QStringList& decimals = receiptDecimalFields();
    // How each value is bound: a decimal, as it is (the dates), as text, or
    // the tab's document number.
    enum Kind { Decimal, AsIs, Text, DocNumber };
    QList<Kind> kinds;
    const QStringList& all = receiptLineFields();
    for (int i = 0; i < all.size(); ++i) {
        const QString& f = all[i];
        // The id and the DocketKey of a line are not written to the working table at all; plant_id
        // goes along only for plants that ask for it.
        if (f == "id" || f == "DocketKey" || (f == "plant_id" && !plant_.writesPlantId))
            continue;
        fields << i;
        columns << posting::InsertColumn(plant_.lowerCaseColumns ? f.toLower() : f);
        // The document number is tested first, and the dates are passed unchanged. What is in none
        // of these groups is text, so an added field lands there by default.
        kinds << (f == "GRDocNo"                      ? DocNumber
                  : decimals.contains(f)              ? Decimal
                  : f == "LoadTime" || f == "DocDate" ? AsIs
                                                      : Text);
    }
    insertTabRows(posting, Posting::Side::Working, ReceiptStep::WorkingSet, plant_.workingTable,
                  columns, [&](int t, QList<QVariantList>& rows) {
                      const Lines& lines = tab(t).lines;
                      for (int r = 0; r < lines.size(); ++r) {
                          QVariantList values;
                          for (int i = 0; i < fields.size(); ++i) {
                              const QVariant v = value(lines, r, fields[i]);
                              switch (kinds[i]) {
                              case Decimal:
                                  values << decimal(v);
                                  break;
                              case AsIs:
                                  values << v;
                                  break;
                              case Text:
                                  values << text(v);
                                  break;
                              case DocNumber:
                                  // The tab's settled number is written, not the GRDocNo the line
                                  // carries, which may be a number that was replaced while saving.
                                  values << text(docNumber(t));
                                  break;
                              }
                          }
                          rows.append(values);
                          // Counted while the rows are made, not when they are sent. The fallback
                          // sends these same rows again without making them anew, so the count
                          // does not double.
                          ++result_.lines;
                      }
                  });
}

// One header for each tab with lines. A bare column name takes the next value of the row, while a
// name paired with an expression takes none, so the 15 values appended below must follow the order
// of the 15 bare names.
void ReceiptSave::writeInvoiceHeaders(Posting& posting) {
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
    insertTabRows(posting, Posting::Side::Erp, ReceiptStep::InvoiceHeader, "BCAPINVOICE", columns,
                  [&](int t, QList<QVariantList>& rows) {
                      const ReceiptSaveRequest::Tab& tab = this->tab(t);
                      const Lines& lines = tab.lines;
                      const Money total = tab.amount;
                      const Money beforeVat = tab.amountBeforeVat;
                      // At plants with this rule a second stone tab with a total of zero or less
                      // gets no header and is not counted. Returning here skips the header alone;
                      // the other steps decide about that tab for themselves.
                      if (t == Stone2Tab && plant_.secondStoneHeaderNeedsAmount && total <= Money())
                          return;
                      // A negative headerLine means that none was chosen, and the last line stands
                      // in: with 5 lines that is index 4. The list cannot be empty here, as
                      // insertTabRows passes over tabs without lines.
                      int cur = tab.headerLine;
                      if (cur < 0)
                          cur = int(lines.size()) - 1;
                      // The document date also serves as the due date.
                      const QVariant docDate = dayValue(value(lines, cur, "DocDate"));
                      // The total fills five columns, from the sum of items to the open balance,
                      // and the amount before VAT fills two. These come from the tab, while the
                      // tax is added up from its lines.
                      rows.append({docNumber(t), docDate, value(lines, cur, "Apcode").toString(),
                                   docDate, plant_.linePrefix + request_->lastDocketNumber,
                                   total.toVariant(), beforeVat.toVariant(), beforeVat.toVariant(),
                                   tabTax(lines).toVariant(), total.toVariant(), total.toVariant(),
                                   total.toVariant(), total.toVariant(), QStringLiteral("GR"),
                                   kRobot});
                      ++result_.invoices;
                  });
}

// One row for each receipt line. As in the headers, the 28 values are matched to the bare column
// names by position, so a column added or moved needs the same change in the row.
void ReceiptSave::writeInvoiceLines(Posting& posting) {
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
    // Read once for the whole step, so that all lines carry the same day even if the save runs
    // over midnight. It is the workstation's date, not the receipt's.
    const QDate today = QDate::currentDate();
    const QString todayText = dmyText(today);
    // The lot is today's date in the Buddhist era: 543 years, 6516 months on.
    const QString lotText = dmyText(today.addMonths(6516));
    // An example for the lot: a save in June 2024 has the lot date in June 2567, while the
    // description keeps 2024.
    insertTabRows(posting, Posting::Side::Erp, ReceiptStep::InvoiceLines, "BCAPINVOICESUB", columns,
                  [&](int t, QList<QVariantList>& rows) {
                      const Lines& lines = tab(t).lines;
                      // Unit, category codes and last buying price come from the order the tab
                      // shows now; the PO reference comes from the line itself, which may have
                      // been pulled against another order.
                      const TabOrder& o = tab(t).order;
                      for (int r = 0; r < lines.size(); ++r) {
                          const QVariant qty = decimal(value(lines, r, "Qty"));
                          // Field and column names do not pair up here: the line's Price goes to
                          // the columns Amount and BalanceAmount, and the column Price is filled
                          // from UnitPrice.
                          const QVariant price = decimal(value(lines, r, "Price"));
                          const QVariant beforeVat = decimal(value(lines, r, "Amount_before_vat"));
                          rows.append({docNumber(t),
                                       value(lines, r, "ItemCode").toString(),
                                       dayValue(value(lines, r, "DocDate")),
                                       value(lines, r, "Apcode").toString(),
                                       value(lines, r, "ItemName").toString(),
                                       plant_.invoiceWarehouse,
                                       plant_.invoiceWarehouse,
                                       qty,
                                       qty,
                                       qty,
                                       decimal(value(lines, r, "UnitPrice")),
                                       price,
                                       beforeVat,
                                       beforeVat,
                                       price,
                                       o.unitCode,
                                       value(lines, r, "PODocNo").toString(),
                                       o.categoryCode,
                                       o.groupCode,
                                       o.typeCode,
                                       o.formatCode,
                                       o.lastBuyPrice.toVariant(),
                                       beforeVat,
                                       todayText,
                                       lotText,
                                       text(value(lines, r, "DiscountWord")),
                                       decimal(value(lines, r, "DiscountAmount")),
                                       kRobot});
                      }
                  });
}

// Finds which of this receipt's numbers already have a journal, kept apart for headers and lines
// because the two tables are filtered separately afterwards.
ReceiptSave::JournalsHeld ReceiptSave::journalDocsHeld(Posting& posting) {
    // One question for every tab's document number, in the headers and in
    // the lines at once; each is asked on its own only to tell a failure.
    JournalsHeld held;
    QStringList numbers;
    // The question covers all tabs at once, so a failure cannot be tied to one of them; it is
    // reported under the first tab with lines.
    int first = -1;
    for (int t = 0; t < kReceiptTabCount; ++t)
        if (!tab(t).lines.isEmpty()) {
            numbers << docNumber(t);
            if (first < 0)
                first = t;
        }
    if (numbers.isEmpty())
        return held;
    const QString tables[] = {QStringLiteral("bctrans"), QStringLiteral("bctranssub")};
    // Builds the select for one of the two tables. Joined with a union, both halves share one
    // parameter set, so the suffix (":BookCode" and ":BookCode1") and the key prefixes d and e
    // keep their names apart.
    auto question = [&](int i, const QString& kind, const QString& suffix, SqlParams& params) {
        params.insert(":BookCode" + suffix, kBookCode);
        // The same Source value that both journal writers store; changing it in one place alone
        // would hide existing journals from this check.
        params.insert(":Source" + suffix, 2);
        return "select " + kind + "DocNo from " + tables[i] + " where BookCode = :BookCode" +
               suffix + " and Source = :Source" + suffix + " and " +
               keyListCondition("DocNo", i == 0 ? "d" : "e", numbers, params);
    };
    // For the single question, whose first column is DocNo; the combined one has Kind in front and
    // reads DocNo from the second.
    auto read = [&](QSqlQuery& q, int i) {
        while (q.next())
            (i == 0 ? held.headers : held.lines).insert(comparableKey(q.value(0).toString()));
    };
    QString sql;
    runParts(
        posting, Posting::Side::Erp,
        {{ReceiptStep::JournalHeader, first}, {ReceiptStep::JournalDebit, first}}, &sql,
        Posting::Sends::OnlyReads,
        [&] {
            SqlParams params;
            // Here union all may return a number many times, once for each journal line; the sets
            // take care of the repeats.
            sql = question(0, "0 as Kind, ", QString(), params) + "\nunion all\n" +
                  question(1, "1 as Kind, ", "1", params);
            QSqlQuery q = runSql(posting.erpDatabase(), sql, params);
            while (q.next())
                (q.value(0).toInt() == 0 ? held.headers : held.lines)
                    .insert(comparableKey(q.value(1).toString()));
        },
        [&](int i) {
            SqlParams params;
            // The part number doubles as the table index: part 0 asks the headers and part 1 the
            // lines, which is why the order of the parts given above matters.
            sql = question(i, QString(), QString(), params);
            QSqlQuery q = runSql(posting.erpDatabase(), sql, params);
            read(q, i);
        });
    return held;
}

// Picks the tabs that get a journal. The set is taken by value, so the numbers added to it while
// looping do not reach the caller.
QList<int> ReceiptSave::journalTabs(QSet<QString> held) const {
    QList<int> tabs;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        if (tab(t).lines.isEmpty())
            continue;
        // Without this rule each tab with lines is taken, whatever the ERP holds.
        if (plant_.skipExistingJournal) {
            const QString doc = comparableKey(docNumber(t));
            if (held.contains(doc))
                continue;
            // Adding the number at once keeps a later tab with the same number from getting a
            // second journal in this save.
            held.insert(doc);
        }
        tabs << t;
    }
    return tabs;
}

// One header for each tab that journalTabs lets through, with its amount before VAT as the
// journal's value. A row holds 17 values for the 17 columns without an expression of their own.
void ReceiptSave::writeJournalHeaders(Posting& posting, QSet<QString> held) {
    const QList<posting::InsertColumn> columns = {
        "BookCode",      "DocNo",       "DocDate",
        "Amount",        "FAmount",     "FExchangeRate",
        "Source",        "TransType",   "Ismanualkey",
        "MyDescription", "IsConfirm",   "IsCancel",
        "IsPassError",   "TaxCount",    "CheqCount",
        "IsExport",      "CreatorCode", {"CreateDateTime", kCurrentTimestamp}};
    // The journals the ERP holds already, and those this save writes: a tab
    // whose number either holds is passed over.
    QList<StepPart> parts;
    // Grows in step with parts, one row for each, as insertParts expects.
    QList<QVariantList> rows;
    for (int t : journalTabs(std::move(held))) {
        const ReceiptSaveRequest::Tab& tab = this->tab(t);
        const Money v = tab.amountBeforeVat;
        parts.append({ReceiptStep::JournalHeader, t});
        // The figures after the two amounts are, in column order, exchange rate 1, Source 2,
        // TransType 1 and Ismanualkey 0; the zeros after the description run from IsConfirm to
        // IsExport.
        rows.append({kBookCode, docNumber(t), tab.docDate, v.toVariant(), v.toVariant(), 1, 2, 1, 0,
                     QStringLiteral("รับสินค้าจากการซื้อ  ") + tab.supplierName, 0, 0, 0, 0, 0, 0,
                     kRobot});
    }
    insertParts(posting, "bctrans", columns, parts, rows);
    // Counted after the insert has returned, so passed-over tabs are not included.
    result_.journals += int(parts.size());
}

// For tables where each row is a part of its own. rows[i] belongs to parts[i], so both lists must
// have the same length.
void ReceiptSave::insertParts(Posting& posting, const QString& table,
                              const QList<posting::InsertColumn>& columns,
                              const QList<StepPart>& parts, const QList<QVariantList>& rows) {
    QList<QList<QVariantList>> rowsOfPart;
    for (const QVariantList& row : rows)
        rowsOfPart.append({row});
    insertPartRows(posting, Posting::Side::Erp, table, columns, parts, rowsOfPart);
}

void ReceiptSave::writeJournalLines(Posting& posting, QSet<QString> held) {
    // The plant's fixed accounts are the fallback; they stay in force when the table read below
    // has no row.
    QString debitAccount = plant_.fixedDebitAccount;
    QString creditAccount = plant_.fixedCreditAccount;
    runStep(posting, ReceiptStep::JournalAccounts, SandTab, nullptr, [&] {
        const Dialect report = dataModule->reportDialect();
        // Takes the row with the lowest id. Servers want the row limit at different ends of the
        // statement, so the dialect is asked for both places.
        QSqlQuery q = runSql(dataModule->reportConnection,
                             "select " + report.top(1) +
                                 "debit_gr_acc_code, credit_gr_acc_code from acc_code order by id" +
                                 report.limit(1));
        // A row replaces both accounts together, so a debit account from the table is not mixed
        // with a fixed credit account.
        if (q.next()) {
            debitAccount = q.value(0).toString();
            creditAccount = q.value(1).toString();
        }
    });
    const QList<posting::InsertColumn> columns = {
        "LineNumber", "BookCode", "DocDate",     "DocNo",          "AccountCode", "Debit",
        "Credit",     "FDebit",   "FCredit",     "Source",         "IsManualKey", "IsCancel",
        "IsConfirm",  "IsExport", "Participant", "Participantname"};
    // Each tab's debit and credit row.
    QList<StepPart> parts;
    QList<QVariantList> rows;
    for (int t : journalTabs(std::move(held))) {
        const ReceiptSaveRequest::Tab& tab = this->tab(t);
        const Money v = tab.amountBeforeVat;
        // Adds the part and its row in one go, which keeps the two lists in step. The debit and
        // credit are also repeated in the FDebit and FCredit columns.
        auto row = [&](ReceiptStep step, const char* line, const QString& account, Money debit,
                       Money credit) {
            parts.append({step, t});
            rows.append({QString::fromLatin1(line), kBookCode, tab.docDate, docNumber(t), account,
                         debit.toVariant(), credit.toVariant(), debit.toVariant(),
                         credit.toVariant(), 2, 0, 0, 0, 0, tab.supplierCode, tab.supplierName});
        };
        // The two rows balance: for 1000 before VAT, line "0" debits 1000 with credit 0, and line
        // "1" credits 1000 with debit 0. Each has its own step, so that a plant can word a failure
        // of either side differently.
        row(ReceiptStep::JournalDebit, "0", debitAccount, v, Money());
        row(ReceiptStep::JournalCredit, "1", creditAccount, Money(), v);
    }
    insertParts(posting, "bctranssub", columns, parts, rows);
}

// One request for each receipt line, not for each item: an item on two lines of a tab gives two
// rows. Only the item and the day are bound; the rest of each row is constant.
void ReceiptSave::writeStockRequests(Posting& posting) {
    const QList<posting::InsertColumn> columns = {"ItemCode",
                                                  "DocDate",
                                                  {"ProcessFlag", "1"},
                                                  {"FlowStatus", "1"},
                                                  {"processtype", "0"},
                                                  {"processcase", "0"},
                                                  {"StockRetroact", "0"},
                                                  {"CreateDateTime", kCurrentTimestamp}};
    insertTabRows(posting, Posting::Side::Erp, ReceiptStep::StockRequests, "processstock", columns,
                  [&](int t, QList<QVariantList>& rows) {
                      const Lines& lines = tab(t).lines;
                      for (int r = 0; r < lines.size(); ++r)
                          rows.append({value(lines, r, "ItemCode").toString(),
                                       dayValue(value(lines, r, "DocDate"))});
                  });
}

// Ends the save on both databases: the dockets are marked in the working one and the purchase
// orders are reduced in the ERP.
void ReceiptSave::markDocketsAndReduceOrders(Posting& posting) {
    runStep(posting, ReceiptStep::Marks, SandTab, nullptr,
            [&] { posting::setMarks(posting.workingDatabase(), plant_.marks, request_->dockets); });
    // Each order line is reduced from what the ERP holds now, so a receipt
    // posted meanwhile at another workstation is not overwritten; every
    // tab's lines are read in one locking statement and written in one.
    // Every tab writes its order line's remaining quantity as a whole
    // number, also a tab without lines (nothing taken off it, the value the
    // ERP holds rounded).
    QList<posting::RemainingUse> uses;
    // Remembers for each entry of uses the tab it came from, since a result comes back by position
    // and the warning is worded by tab.
    QList<int> tabOfUse;
    for (int t = 0; t < kReceiptTabCount; ++t) {
        QList<OrderLineUse> tabUses = orderLineUses(tab(t).lines);
        const TabOrder& shown = tab(t).order;
        const bool shownUsed =
            std::any_of(tabUses.begin(), tabUses.end(), [&](const OrderLineUse& u) {
                return u.orderNumber == shown.orderNumber && u.itemCode == shown.itemCode;
            });
        // Adds the shown order with nothing taken off when no line used it. If a tab shows order B
        // but its lines took 13 from order A, the list gets A with 13 and B with 0. A tab without
        // an order number adds nothing.
        if (!shown.orderNumber.isEmpty() && !shownUsed)
            tabUses.append({shown.orderNumber, shown.itemCode, Money()});
        for (const OrderLineUse& use : std::as_const(tabUses)) {
            // An order line used from two tabs is not merged here: it stays two entries, each with
            // its own tab.
            uses.append({{use.orderNumber, use.itemCode}, use.consumed});
            tabOfUse << t;
        }
    }
    // Reached when no tab has lines or a shown order; it also protects the constFirst call below,
    // which needs at least one entry.
    if (uses.isEmpty())
        return;
    QList<posting::RemainingResult> results;
    runStep(posting, ReceiptStep::Marks, tabOfUse.constFirst(), nullptr, [&] {
        // The results are read by the index of uses, so each entry must get its answer at its own
        // position. A quantity that does not fit comes back as refused and is turned into an
        // exception below, outside the step.
        results = posting::reduceRemainingAll(posting.erpDatabase(), dataModule->erpDialect(),
                                              "BCPurchaseOrderSub", "RemainQty",
                                              {"DocNo", "ItemCode"}, uses, true);
    });
    // The first line that does not fit tells its tab's warning.
    for (int i = 0; i < results.size(); ++i)
        if (results[i].refused)
            throw ReceiptRefusal(plant_.tabs[tabOfUse[i]].overPoWarning);
    // Counts the entries sent, including those that took nothing off their order line.
    result_.orderLines = int(uses.size());
}

} // namespace zm
