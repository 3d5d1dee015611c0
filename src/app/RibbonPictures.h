#pragma once
// The pictures of the ribbon's large buttons, drawn in code so that they stay
// sharp at any size and need no image files.

#include <QIcon>

namespace zm {

enum class RibbonPicture {
    Products,      // a stack of boxes
    Users,         // two people
    SendMaterials, // a pile with an upward arrow
    Sand,          // a sand heap
    Stone,         // a heap of stones
    Formula,       // a laboratory flask
    Plan,          // a calendar
    QrCode,        // a QR code
    UsageChart,    // a bar chart
    OrderGoods,    // a shopping cart
    ConfirmOrder,  // a document with a tick
    Receipt,       // a truck bringing goods
    BatchBrowser,  // a table of records
    Issue,         // a box going out
};

QIcon ribbonIcon(RibbonPicture picture);

} // namespace zm
