#pragma once
// Copying one of the company's ERP purchase orders to the partner into the
// report database, in one transaction: the header into zm_purchaseorder
// (stamped with the user and the time; status and the partner's SO kept when
// copied before) and the ERP's lines into zm_purchaseordersub, each updated
// in place when copied before. The announcement asking the partner for its
// SO is not part of it: it follows the commit.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace zm {

struct ProductionOrderCopyRequest {
    QString purchaseOrder; // the ERP PO's number: its lines are read by it
    QString userName;      // stamped into zm_user
    // The PO's header as the ERP lists it, by the names of headerFields().
    QVariantHash header;
};

struct ProductionOrderCopyResult {
    int linesCopied = 0; // the ERP lines sent (a line the table refuses is a warning)
};

class ProductionOrderCopy {
public:
    // Throws what the failing statement threw (DbError, PostingError);
    // nothing is stored then.
    ProductionOrderCopyResult run(const ProductionOrderCopyRequest& request);

    // The header fields of an ERP purchase order that the copy stores.
    static const QStringList& headerFields();
    // The partner's lines of an ERP purchase order, on the ERP connection.
    static QSqlQuery erpLines(const QString& docno);
};

} // namespace zm
