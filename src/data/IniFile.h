#pragma once
// A plain INI file as the settings files are kept: sections in brackets and
// key=value lines, values taken as they stand (no quoting, no escapes, no
// lists). Writing changes only the lines of the keys written; other keys,
// sections, comments and their order stay as they were. Section and key
// names compare without regard to case.

#include <QString>
#include <QStringList>

namespace zm {

class IniFile {
public:
    explicit IniFile(QString path);

    // Reads the file; a missing file reads as empty.
    void load();
    // Reads a file that must be there: throws std::runtime_error, naming the
    // file, when it is missing or cannot be read.
    void loadExisting();
    // Writes the file back; throws std::runtime_error when it cannot.
    void save() const;

    // The value of a key, empty text when the file, section or key is missing.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return path_; }

private:
    void parse(QByteArray bytes);
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QString path_;
    QStringList lines_;
    QString newline_ = QStringLiteral("\r\n");
    bool hadBom_ = false;
};

} // namespace zm
