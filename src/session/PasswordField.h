#pragma once
// Password boxes of the program show every typed character as "*", whatever
// the platform style would use otherwise.

class QLineEdit;

namespace zm {

void makePasswordField(QLineEdit* edit);

} // namespace zm
