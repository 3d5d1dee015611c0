#pragma once
// The demo data in the test databases as tools/zm loads it for a demo: its
// last batch day moved to today, and the demo's installation values in the
// settings folder.

#include <QString>

namespace zmtest {

// Recreates the three databases with the demo data, its dates shifted so
// that the last batch day is today. Empty when done, else what failed.
QString loadDemoForToday();

// Writes the demo's ZM.ini into the test's settings folder, its files (the
// label printer's PDF) going into outputDir. False when it cannot.
bool writeDemoSettings(const QString& outputDir);

// This checkout (the schema and demo files, tools/zmdb).
QString sourceRoot();

} // namespace zmtest
