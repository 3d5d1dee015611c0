#include "data/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace zm {
namespace {

bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return false;
    if (name) *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) return false;
    const int eq = t.indexOf('=');
    if (eq <= 0) return false;
    *key = t.left(eq).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

void IniFile::load() {
    lines_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    parse(f.readAll());
}

void IniFile::loadExisting() {
    lines_.clear();
    QFile f(path_);
    if (!QFileInfo::exists(path_))
        throw std::runtime_error(QString::fromUtf8("ไม่พบไฟล์การตั้งค่า %1").arg(path_).toStdString());
    if (QFileInfo(path_).isDir() || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString::fromUtf8("อ่านไฟล์การตั้งค่า %1 ไม่ได้ (%2)")
                                     .arg(path_, QFileInfo(path_).isDir()
                                                     ? QStringLiteral("it is a folder")
                                                     : f.errorString())
                                     .toStdString());
    parse(f.readAll());
}

void IniFile::parse(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        hadBom_ = true;
        bytes.remove(0, 3);
    }
    QString text = QString::fromUtf8(bytes);
    newline_ = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n")
               : text.contains('\n')                 ? QStringLiteral("\n")
                                                     : QStringLiteral("\r\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split('\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

void IniFile::save() const {
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QString("Cannot create file \"%1\". %2").arg(path_, f.errorString()).toStdString());
    QByteArray out;
    if (hadBom_) out += "\xEF\xBB\xBF";
    for (const QString& line : lines_) out += (line + newline_).toUtf8();
    f.write(out);
    if (!f.commit())
        throw std::runtime_error(
            QString("Cannot write file \"%1\". %2").arg(path_, f.errorString()).toStdString());
}

int IniFile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        QString name;
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i])) break;
        QString k;
        if (keyOf(lines_[i], &k) && k.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::value(const QString& section, const QString& key) const {
    const int s = findSection(section);
    if (s < 0) return {};
    const int k = findKey(s, key);
    if (k < 0) return {};
    const QString& line = lines_[k];
    return line.mid(line.indexOf('=') + 1).trimmed();
}

bool IniFile::contains(const QString& section, const QString& key) const {
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    int s = findSection(section);
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_.append('[' + section + ']');
        lines_.append(key + '=' + value);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = key + '=' + value;
        return;
    }
    // After the section's last key line, before blank lines that end it.
    int insertAt = s + 1;
    for (int i = s + 1; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i])) break;
        if (!lines_[i].trimmed().isEmpty()) insertAt = i + 1;
    }
    lines_.insert(insertAt, key + '=' + value);
}

} // namespace zm
