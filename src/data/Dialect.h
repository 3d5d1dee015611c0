#pragma once
// The few places where T-SQL (plant and ERP on SQL Server) and MySQL (the
// report database, and every database of the tests and the demo) differ.
// Statements are written once and ask the dialect for these pieces; nothing
// edits a finished statement's text.

#include <QString>
#include <QStringList>

namespace zm {

enum class Provider { SQLServer, MySQL };

// "SQLServer"/"MySQL" as kept in the settings files' DB_PROVIDER key.
QString providerName(Provider p);
// Parses a DB_PROVIDER value; empty or unknown text gives fallback.
Provider parseProvider(const QString& text, Provider fallback);

class Dialect {
public:
    Dialect() = default;
    Dialect(Provider provider, QString erpDatabase)
        : provider_(provider), erpDatabase_(std::move(erpDatabase)) {}

    Provider provider() const { return provider_; }
    bool isSqlServer() const { return provider_ == Provider::SQLServer; }
    // The same dialect on SQL Server (the ERP database's name kept).
    Dialect asSqlServer() const { return Dialect(Provider::SQLServer, erpDatabase_); }

    // A scalar function of the connection's own database:
    // "dbo.Get_GRDocno()" on SQL Server, "Get_GRDocno()" on MySQL.
    QString function(const QString& name, const QString& arguments = QString()) const;

    // A table of the ERP database reached from another database on the same
    // server: "RI63.dbo.BCITEM" or "RI63.BCITEM", the ERP database's name
    // taken from the ERP settings.
    QString erpTable(const QString& table) const;

    // The collation clause by which plant codes are matched to ERP codes.
    // MySQL's utf8mb4 collations already compare without regard to case.
    QString thaiCollate() const;

    // "TOP (n) " to stand after SELECT on SQL Server, empty on MySQL; and the
    // matching " LIMIT n" that ends a MySQL statement, empty on SQL Server.
    QString top(int n) const;
    QString limit(int n) const;

    // A quoted identifier: [name] or `name`.
    QString quoteName(const QString& name) const;

    // Text concatenation of expressions: a+b+c or concat(a,b,c).
    QString concat(const QStringList& parts) const;

    // A stored-procedure call with named parameters, each bound as ":name":
    // "exec P @A=:A, @B=:B" on SQL Server. On MySQL "call P(:A, :B)"; see
    // DataModule::callProcedure for how that is run (Qt's MySQL driver gives
    // no result set for a prepared CALL).
    QString procedureCall(const QString& procedure, const QStringList& parameters) const;

    const QString& erpDatabase() const { return erpDatabase_; }

private:
    Provider provider_ = Provider::MySQL;
    QString erpDatabase_ = QStringLiteral("RI63");
};

} // namespace zm
