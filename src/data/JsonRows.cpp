#include "data/JsonRows.h"

#include "data/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace zm::posting {

namespace {

// What a column's values are read as.
enum class Kind { None, Text, Integer, Real, Date, DateTime, Time, Unsupported };

Kind kindOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return Kind::Text; // a null text is written as an empty one, as the VALUES lists do
    case QMetaType::UnknownType:
        return Kind::None;
    default:
        break;
    }
    if (v.isNull())
        return Kind::None;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QTime:
        return Kind::Time;
    default:
        return Kind::Unsupported;
    }
}

Kind merged(Kind a, Kind b) {
    if (a == Kind::None)
        return b;
    if (b == Kind::None || a == b)
        return a;
    // Days among dates and times: all dates and times (a day at midnight),
    // never texts, which SQL Server would read into datetime by DATEFORMAT.
    if ((a == Kind::Date && b == Kind::DateTime) || (a == Kind::DateTime && b == Kind::Date))
        return Kind::DateTime;
    return Kind::Text;
}

struct ColumnType {
    Kind kind = Kind::None;
    bool fractionOfSecond = false; // a date and time or a time with milliseconds
};

// The type a column is read as, in each dialect: whole seconds, or with
// milliseconds where a value has them.
struct DialectTypes {
    const char* mysql;
    const char* sqlServer;
};

DialectTypes typesOf(const ColumnType& t) {
    const bool ms = t.fractionOfSecond;
    switch (t.kind) {
    case Kind::Integer:
        return {"bigint", "bigint"};
    case Kind::Real:
        return {"double", "float"};
    case Kind::Date:
        return {"date", "date"};
    case Kind::DateTime:
        return ms ? DialectTypes{"datetime(3)", "datetime2(3)"}
                  : DialectTypes{"datetime", "datetime2(0)"};
    case Kind::Time:
        return ms ? DialectTypes{"time(3)", "time(3)"} : DialectTypes{"time", "time(0)"};
    default:
        return {"longtext", "nvarchar(max)"};
    }
}

bool hasFractionOfSecond(const QVariant& v) {
    if (v.isNull())
        return false; // a null time has no milliseconds
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time().msec() != 0;
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().msec() != 0;
    return false;
}

QString integerText(const QVariant& v) {
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)
        return QString::number(v.toULongLong());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(v.toLongLong());
}

// A value's text as the server reads it back: ISO dates and times (read the
// same under every language setting), numbers in full.
QString valueText(const QVariant& v, Kind kind) {
    switch (kind) {
    case Kind::Text:
        return v.toString();
    case Kind::Integer:
        return integerText(v);
    case Kind::Real:
        return QString::number(v.toDouble(), 'g', 17);
    case Kind::Date:
        return v.toDate().toString(Qt::ISODate);
    case Kind::DateTime: {
        const QDateTime t =
            v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    case Kind::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default:
        return QString();
    }
}

void appendJsonString(QString& out, const QString& text) {
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            switch (u) {
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar('0'));
            }
        } else {
            out += c;
        }
    }
    out += '"';
}

// One value under the column's type: numbers as JSON numbers, everything else
// (and every value of a text column) as a JSON string.
void appendValue(QString& out, const QVariant& v, Kind columnKind) {
    const Kind own = kindOf(v);
    if (columnKind == Kind::Text) {
        appendJsonString(out, valueText(v, own == Kind::None ? Kind::Text : own));
        return;
    }
    if (columnKind == Kind::Integer) {
        out += integerText(v);
        return;
    }
    if (columnKind == Kind::Real) {
        const double d = v.toDouble();
        out += std::isfinite(d) ? QString::number(d, 'g', 17) : QStringLiteral("null");
        return;
    }
    appendJsonString(out, valueText(v, columnKind));
}

bool isNullValue(const QVariant& v) {
    return kindOf(v) == Kind::None;
}

QString key(int boundColumn) {
    return QStringLiteral("c%1").arg(boundColumn);
}

} // namespace

bool jsonCarries(const QList<QVariantList>& rows) {
    for (const QVariantList& row : rows)
        for (const QVariant& v : row)
            if (kindOf(v) == Kind::Unsupported)
                return false;
    return true;
}

std::optional<JsonRowsInsert> jsonRowsInsert(const QString& table, const QStringList& columns,
                                             const QStringList& expressions,
                                             const QList<QVariantList>& rows) {
    Q_ASSERT(columns.size() == expressions.size());
    int bound = 0;
    for (const QString& e : expressions)
        if (e.isEmpty())
            ++bound;

    if (bound == 0)
        return std::nullopt;
    QList<ColumnType> types(bound);
    for (const QVariantList& row : rows) {
        Q_ASSERT(row.size() == bound);
        for (int k = 0; k < bound; ++k) {
            const Kind kind = kindOf(row[k]);
            if (kind == Kind::Unsupported)
                return std::nullopt;
            types[k].kind = merged(types[k].kind, kind);
            types[k].fractionOfSecond = types[k].fractionOfSecond || hasFractionOfSecond(row[k]);
        }
    }

    JsonRowsInsert insert;
    QString& json = insert.json;
    json.reserve(rows.size() * 64);
    // Each row an array: its number, then a value per bound column (null for
    // NULL).
    json += '[';
    for (qsizetype r = 0; r < rows.size(); ++r) {
        json += r > 0 ? QLatin1String(",[") : QLatin1String("[");
        json += QString::number(r);
        for (int k = 0; k < bound; ++k) {
            json += ',';
            const QVariant& v = rows[r][k];
            if (isNullValue(v))
                json += QLatin1String("null");
            else
                appendValue(json, v, types[k].kind);
        }
        json += ']';
    }
    json += ']';

    QStringList cells;
    QStringList mysqlColumns;
    QStringList sqlServerColumns{QStringLiteral("n int '$[0]'")};
    int k = 0;
    for (const QString& e : expressions) {
        if (!e.isEmpty()) {
            cells << e;
            continue;
        }
        const QString name = key(k);
        const QString path = QStringLiteral("'$[%1]'").arg(k + 1);
        cells << "j." + name;
        const DialectTypes type = typesOf(types[k]);
        mysqlColumns << name + ' ' + QLatin1String(type.mysql) + " path " + path +
                            " error on error";
        sqlServerColumns << name + ' ' + QLatin1String(type.sqlServer) + ' ' + path;
        ++k;
    }
    const QString head = "insert into " + table + " (" + columns.join(',') + ") select " +
                         cells.join(',') + " from ";
    // MySQL's JSON_TABLE gives the rows in the order of the array, and an
    // insert takes them (and numbers them) in the order given; an ORDER BY
    // would only sort them again, through a temporary table. SQL Server
    // numbers the rows of an INSERT … SELECT in the order of its ORDER BY.
    insert.mysqlText =
        head + "json_table(?, '$[*]' columns (" + mysqlColumns.join(", ") + ")) as j";
    insert.sqlServerText = head + "openjson(cast(? as nvarchar(max))) with (" +
                           sqlServerColumns.join(", ") + ") as j order by j.n";
    return insert;
}

namespace {

// The bytes of a text in the JSON: UTF-8, with quotes, backslashes and
// control characters escaped (at most six bytes each).
qsizetype jsonTextSize(const QString& text) {
    qsizetype size = 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            size += 6;
        else if (u == '"' || u == '\\')
            size += 2;
        else if (u < 0x80)
            size += 1;
        else if (u < 0x800)
            size += 2;
        else
            size += 3; // a surrogate pair's two halves: four bytes of UTF-8
    }
    return size;
}

} // namespace

qsizetype jsonRowSize(const QVariantList& row) {
    // An upper bound close to the real size, so that a statement carries as
    // many rows as a packet holds: a number at most 24 characters, a date
    // and time 25.
    qsizetype size = 12;
    for (const QVariant& v : row)
        size += 4 + (v.typeId() == QMetaType::QString ? jsonTextSize(v.toString()) : 27);
    return size;
}

namespace {

// The leading "major.minor.patch" of a version text.
QList<int> versionNumbers(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

bool atLeast(const QList<int>& v, const QList<int>& least) {
    return !v.isEmpty() && !(v < least);
}

} // namespace

bool mysqlReadsJsonRows(const QString& versionText) {
    QString text = versionText.trimmed();
    const bool mariadb = text.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
    // Some MariaDB servers put MySQL 5.5's number in front of their own.
    if (mariadb && text.startsWith(QLatin1String("5.5.5-")))
        text = text.mid(6);
    return mariadb ? atLeast(versionNumbers(text), {10, 6, 0})
                   : atLeast(versionNumbers(text), {8, 0, 4});
}

bool sqlServerReadsJsonRows(int compatibilityLevel) {
    return compatibilityLevel >= 130;
}

bool serverReadsJsonRows(QSqlDatabase db) {
    static QHash<QString, bool> known;
    const QString server = databaseKey(db);
    const auto it = known.constFind(server);
    if (it != known.cend())
        return *it;
    const Dialect dialect(isSqlServer(db) ? Provider::SQLServer : Provider::MySQL, QString());
    bool reads = false;
    try {
        QSqlQuery q = runSql(db, dialect, [](const Dialect& d) {
            return d.isSqlServer() ? QStringLiteral("select compatibility_level from sys.databases "
                                                    "where name = db_name()")
                                   : QStringLiteral("select version()");
        });
        if (!q.next())
            return false;
        reads = dialect.isSqlServer() ? sqlServerReadsJsonRows(q.value(0).toInt())
                                      : mysqlReadsJsonRows(q.value(0).toString());
    } catch (const DbError&) {
        return false; // asked again next time
    }
    known.insert(server, reads);
    return reads;
}

} // namespace zm::posting
