#include "data/Dialect.h"

namespace zm {

QString providerName(Provider p) {
    return p == Provider::SQLServer ? QStringLiteral("SQLServer") : QStringLiteral("MySQL");
}

Provider parseProvider(const QString& text, Provider fallback) {
    const QString t = text.trimmed().toLower().remove(' ');
    if (t == "sqlserver" || t == "mssql") return Provider::SQLServer;
    if (t == "mysql" || t == "mariadb") return Provider::MySQL;
    return fallback;
}

QString Dialect::function(const QString& name, const QString& arguments) const {
    return (isSqlServer() ? "dbo." : "") + name + '(' + arguments + ')';
}

QString Dialect::erpTable(const QString& table) const {
    if (isSqlServer()) return erpDatabase_ + ".dbo." + table;
    return quoteName(erpDatabase_) + '.' + table;
}

QString Dialect::thaiCollate() const {
    return isSqlServer() ? QStringLiteral(" COLLATE Thai_CI_AI") : QString();
}

QString Dialect::top(int n) const {
    return isSqlServer() ? QString("TOP (%1) ").arg(n) : QString();
}

QString Dialect::limit(int n) const {
    return isSqlServer() ? QString() : QString(" LIMIT %1").arg(n);
}

QString Dialect::quoteName(const QString& name) const {
    if (isSqlServer()) return '[' + QString(name).replace("]", "]]") + ']';
    return '`' + QString(name).replace("`", "``") + '`';
}

QString Dialect::concat(const QStringList& parts) const {
    if (isSqlServer()) return parts.join('+');
    return "concat(" + parts.join(',') + ')';
}

QString Dialect::procedureCall(const QString& procedure, const QStringList& parameters) const {
    QStringList args;
    if (isSqlServer()) {
        for (const QString& p : parameters) args << '@' + p + "=:" + p;
        return "exec " + procedure + (args.isEmpty() ? QString() : ' ' + args.join(", "));
    }
    for (const QString& p : parameters) args << ':' + p;
    return "call " + procedure + '(' + args.join(", ") + ')';
}

} // namespace zm
