#pragma once
// Confirming one ERP sale order for one partner purchase order, in one
// transaction on the report database: the PO is stamped with the SO, the
// user and the time, the access log is written, and the SO's header and
// its first 1000 lines are copied from the ERP into zm_saleorder and
// zm_saleordersub for the partner (updated in place when copied before).
//
// The SO's named lock is taken inside the transaction and the SO is checked
// again under it: two workstations confirming the same SO at the same moment
// take turns, and the second one finds it in use and stores nothing. The
// announcements are not part of it: they follow the commit.

#include "data/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace zm {

struct PartnerOrderConfirmationRequest {
    QString saleOrder;     // the ERP sale order's number
    QString purchaseOrder; // the partner PO it is confirmed for
    QString userName;      // stamped into zm_user
    // The sale order's header as the ERP lists it, by the names of
    // headerFields(): the values copied into zm_saleorder.
    QVariantHash header;
};

struct PartnerOrderConfirmationResult {
    // Another PO held the SO by the time its lock was taken: nothing stored.
    bool saleOrderInUse = false;
    int linesCopied = 0;
};

class PartnerOrderConfirmation {
public:
    // Throws what the failing statement threw (DbError, PostingError);
    // nothing of the report database is stored then.
    PartnerOrderConfirmationResult run(const PartnerOrderConfirmationRequest& request);

    // The plant database's access-log row is written outside the
    // transaction; its failure during the last run (also one that threw) is
    // kept here for the caller to show once the run ended. Empty when none.
    QString plantLogFailure;

    // The header fields of an ERP sale order that the copy stores.
    static const QStringList& headerFields();
    // True when a partner PO holds so already (on the shared report
    // connection; the run checks again under the SO's lock).
    static bool saleOrderInUse(const QString& so);
    // The first 1000 lines of a sale order, on the ERP connection.
    static QString linesStatement();
    static QString linesStatement(const Dialect& erp);
    // The report database's named lock under which one SO is confirmed; a
    // second workstation confirming the same SO waits for it.
    static QString confirmationLockName(const QString& so);
};

} // namespace zm
