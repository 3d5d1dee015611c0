#pragma once
// Deleting a copied production order: its zm_purchaseorder row and the
// given line rows of zm_purchaseordersub, in one transaction on the report
// database, all or none.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zm {

struct ProductionOrderDeleteRequest {
    QVariant id;         // the header row's id
    QString docNo;       // the PO number the lines belong to
    QStringList lineIds; // the ids of the line rows to delete with it
};

struct ProductionOrderDeleteResult {
    int headersDeleted = 0;
    int linesDeleted = 0;
};

class ProductionOrderDelete {
public:
    // Throws what the failing statement threw (DbError, PostingError);
    // nothing is deleted then.
    ProductionOrderDeleteResult run(const ProductionOrderDeleteRequest& request);
};

} // namespace zm
