#pragma once
// Qt's own texts in Thai: the standard buttons (ใช่, ไม่ใช่, ตกลง, ยกเลิก, ...),
// the file dialog and the print preview. Debian's Qt ships no Thai
// catalogue, so ours is built from translations/qt_th.ts and travels inside
// the program as a resource.

namespace zm {

// Installs the Thai catalogue into the running application (once; later
// calls do nothing). False when the catalogue could not be loaded.
bool installQtThaiTexts();

} // namespace zm
