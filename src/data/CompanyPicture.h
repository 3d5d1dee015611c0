#pragma once
// The company picture at the head of the production reports: the picture
// file the installation names (ZM.ini CompanyLogo), or, where there is none or
// it cannot be read, a picture of our own drawn here.

#include <QImage>
#include <QString>

namespace zm {

// The installation's picture, or the built-in one.
QImage companyPicture();

// The built-in picture: a mixer drum and the company's initials over its
// name (ZM.ini CompanyName; empty gives "ZM" alone).
QImage builtInCompanyPicture(const QString& companyName);

} // namespace zm
