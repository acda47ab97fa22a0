/*
 * Runs one SQL statement directly on the ODBC connection held by Qt's QODBC driver.
 * RunOdbcStatement turns named placeholders into question marks and prepares the statement. It
 * binds each name's value into a Parameter that stays in place until execution, then executes,
 * describes the result columns and fetches only the first row. Field converts each value of that
 * row. Diagnostics turns the driver's records into error text, and IsOdbcConnection tells whether
 * a QSqlDatabase can be used here.
 */
#include "production/odbc_statement.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace zr::production
{

namespace
{

// Strings are passed as QString's own UTF-16 buffer without conversion, which needs SQLWCHAR to be
// two bytes.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters are UTF-16");

const SQLWCHAR* Wide(const QString& text)
{
    // The pointer stays valid only while text lives unchanged.
    return reinterpret_cast<const SQLWCHAR*>(text.utf16());
}

// Reads the native connection handle out of the driver's QVariant. A closed or driverless
// database, or a variant of another size, gives the null handle.
SQLHANDLE ConnectionHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return SQL_NULL_HANDLE;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHANDLE))
        return SQL_NULL_HANDLE;
    return *static_cast<const SQLHANDLE*>(handle.constData());
}

// The diagnostics of a handle, one message after the other; `sqlState` receives the first
// record's state.
QString Diagnostics(SQLSMALLINT type, SQLHANDLE handle, QString* sqlState = nullptr)
{
    QStringList messages;
    // Diagnostic records are numbered from 1, and the loop ends at the first one that cannot be
    // read.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6];
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(type, handle, record, state, &native, text,
                                           SQLSMALLINT(std::size(text)), &length);
        if (!SQL_SUCCEEDED(r))
            break;
        // length is the full message length and may exceed the buffer, so at most 1023 characters
        // are taken: the buffer minus its terminator.
        const int shown = std::min<int>(length, int(std::size(text)) - 1);
        if (sqlState && record == 1)
            *sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
        messages << QString::fromUtf16(reinterpret_cast<const char16_t*>(text), shown);
    }
    // When the driver gives no record at all, this fixed message stands in as the error text.
    if (messages.isEmpty())
        return QStringLiteral("драйвер ODBC сообщил об ошибке без описания");
    return messages.join(QLatin1Char(' '));
}

// Owns a statement handle allocated on the connection and frees it on destruction. A failed
// allocation leaves the null handle for the caller to check. Copying is forbidden so that the
// handle is freed only once.
class Statement
{
public:
    explicit Statement(SQLHANDLE connection)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_)))
            handle_ = SQL_NULL_HANDLE;
    }
    ~Statement()
    {
        if (handle_ != SQL_NULL_HANDLE)
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHANDLE handle() const { return handle_; }

private:
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// One bound parameter; its buffers must stay where they are until the statement has run.
struct Parameter {
    QString text;
    SQLINTEGER integer = 0;
    SQLBIGINT big = 0;
    SQLCHAR bit = 0;
    SQLDOUBLE real = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    // SQL_NULL_DATA or the text's byte length. ODBC reads it through the pointer bound in Bind
    // when the statement executes.
    SQLLEN indicator = 0;
};

// Chooses the C and SQL types from the variant's type and fills the matching buffer of p. A null
// value of a known type still binds that type, with the indicator set to SQL_NULL_DATA. A variant
// with no type falls to the text branch and binds a null text.
SQLRETURN Bind(SQLHANDLE statement, SQLUSMALLINT number, const QVariant& value, Parameter& p)
{
    const bool null = value.isNull();
    p.indicator = null ? SQL_NULL_DATA : 0;
    const auto bind = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits,
                          void* buffer, SQLLEN bufferLength) {
        return SQLBindParameter(statement, number, SQL_PARAM_INPUT, cType, sqlType, size, digits,
                                buffer, bufferLength, &p.indicator);
    };
    switch (value.typeId()) {
    case QMetaType::Bool:
        p.bit = value.toBool() ? 1 : 0;
        return bind(SQL_C_BIT, SQL_BIT, 1, 0, &p.bit, 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        p.integer = SQLINTEGER(value.toInt());
        return bind(SQL_C_SLONG, SQL_INTEGER, 10, 0, &p.integer, 0);
    // UInt goes to BIGINT because its range exceeds a signed 32-bit integer.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        p.big = SQLBIGINT(value.toLongLong());
        return bind(SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &p.big, 0);
    case QMetaType::Double:
    case QMetaType::Float:
        p.real = value.toDouble();
        return bind(SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p.real, 0);
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        const QDate d = t.date();
        const QTime h = t.time();
        // The fraction is in nanoseconds, so milliseconds are multiplied by 1000000. Column size
        // 23 with 3 digits fits the timestamp text with milliseconds.
        p.timestamp = {SQLSMALLINT(d.year()),           SQLUSMALLINT(d.month()),
                       SQLUSMALLINT(d.day()),           SQLUSMALLINT(h.hour()),
                       SQLUSMALLINT(h.minute()),        SQLUSMALLINT(h.second()),
                       SQLUINTEGER(h.msec()) * 1000000u};
        return bind(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &p.timestamp, 0);
    }
    default:
        // Texts, and anything else as its text: the length counts the characters, not a
        // terminator.
        p.text = null ? QString() : value.toString();
        // Example: "abc" gives an indicator of 6 bytes, a column size of 3 and a buffer length of
        // 8 including the terminator. An empty text still declares a size of 1.
        if (!null)
            p.indicator = SQLLEN(p.text.size() * sizeof(SQLWCHAR));
        return bind(SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(std::max<qsizetype>(1, p.text.size())), 0,
                    const_cast<SQLWCHAR*>(Wide(p.text)),
                    SQLLEN((p.text.size() + 1) * sizeof(SQLWCHAR)));
    }
}

// The field of the current row as the value Qt's driver would give: integers, reals, date-times
// and texts; null for a NULL.
QVariant Field(SQLHANDLE statement, SQLUSMALLINT column, SQLSMALLINT sqlType, QString* error)
{
    SQLLEN indicator = 0;
    // Any failure stores the statement's diagnostics in error, and the field comes back null.
    const auto failed = [&](SQLRETURN r) {
        if (SQL_SUCCEEDED(r))
            return false;
        *error = Diagnostics(SQL_HANDLE_STMT, statement);
        return true;
    };
    switch (sqlType) {
    // Every integer type, bit included, is read as a 64-bit integer.
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT: {
        SQLBIGINT v = 0;
        if (failed(SQLGetData(statement, column, SQL_C_SBIGINT, &v, 0, &indicator)))
            return {};
        return indicator == SQL_NULL_DATA ? QVariant() : QVariant(qlonglong(v));
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    // NUMERIC and DECIMAL are read as doubles too.
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
        SQLDOUBLE v = 0;
        if (failed(SQLGetData(statement, column, SQL_C_DOUBLE, &v, 0, &indicator)))
            return {};
        return indicator == SQL_NULL_DATA ? QVariant() : QVariant(double(v));
    }
    // Dates are read as timestamps, and the fraction's nanoseconds become milliseconds.
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
    case SQL_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT v{};
        if (failed(SQLGetData(statement, column, SQL_C_TYPE_TIMESTAMP, &v, 0, &indicator)))
            return {};
        if (indicator == SQL_NULL_DATA)
            return {};
        return QDateTime(QDate(v.year, v.month, v.day),
                         QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000u)));
    }
    default: {
        QString text;
        // Text is read in pieces of up to 255 characters plus a terminator. SQLGetData returns
        // SQL_SUCCESS_WITH_INFO while more remains, SQL_SUCCESS on the last piece, and SQL_NO_DATA
        // once nothing is left.
        SQLWCHAR piece[256];
        for (;;) {
            const SQLRETURN r =
                SQLGetData(statement, column, SQL_C_WCHAR, piece, sizeof piece, &indicator);
            if (r == SQL_NO_DATA)
                break;
            if (failed(r))
                return {};
            if (indicator == SQL_NULL_DATA)
                return {};
            const qsizetype whole = std::size(piece) - 1;
            // The indicator is the byte count still remaining, or SQL_NO_TOTAL when it is unknown,
            // in which case the piece is full. Example: 600 characters left give 255, then 345
            // left give 255, then 90 with SQL_SUCCESS.
            const qsizetype got = indicator == SQL_NO_TOTAL
                                      ? whole
                                      : std::min<qsizetype>(whole, indicator / sizeof(SQLWCHAR));
            text += QString::fromUtf16(reinterpret_cast<const char16_t*>(piece), got);
            if (r == SQL_SUCCESS)
                break;
        }
        return text;
    }
    }
}

} // namespace

// Replaces each :name outside quotes with ? and appends the names in order to names, which must
// not be null. A repeated name is listed at each occurrence. A quote switches matching off until
// the same quote character returns, a doubled :: is copied and skipped, and a colon not followed
// by a letter or underscore stays as it is. Example: "a = :id and b = ':x'" becomes "a = ? and b =
// ':x'" with names {id}.
QString PositionalPlaceholders(const QString& statement, QStringList* names)
{
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(':') && i + 1 < statement.size()) {
            const QChar next = statement[i + 1];
            if (next == QLatin1Char(':')) {
                out += QStringLiteral("::");
                ++i;
                continue;
            }
            if (next.isLetter() || next == QLatin1Char('_')) {
                qsizetype end = i + 1;
                while (end < statement.size() &&
                       (statement[end].isLetterOrNumber() || statement[end] == QLatin1Char('_')))
                    ++end;
                names->append(statement.mid(i + 1, end - i - 1));
                out += QLatin1Char('?');
                // i lands on the name's last character, and the loop's increment moves past it.
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool IsOdbcConnection(const QSqlDatabase& db)
{
    // Both the driver's name and a usable native handle are required.
    return db.driverName() == QLatin1String("QODBC") && ConnectionHandle(db) != SQL_NULL_HANDLE;
}

// Each failing step fills result.error, and statement failures also fill sqlState. ok is true only
// when neither a step nor a field failed.
StatementResult RunOdbcStatement(const QSqlDatabase& db, const QString& statement,
                                 const Bindings& bindings, const QString& field)
{
    StatementResult result;
    const SQLHANDLE connection = ConnectionHandle(db);
    Statement stmt(connection);
    const SQLHANDLE h = stmt.handle();
    if (h == SQL_NULL_HANDLE) {
        // Without a statement handle the diagnostics come from the connection, and sqlState stays
        // empty.
        result.error = Diagnostics(SQL_HANDLE_DBC, connection);
        return result;
    }
    const auto fail = [&] {
        result.error = Diagnostics(SQL_HANDLE_STMT, h, &result.sqlState);
        return result;
    };

    QStringList names;
    const QString text = PositionalPlaceholders(statement, &names);
    if (!SQL_SUCCEEDED(SQLPrepareW(h, const_cast<SQLWCHAR*>(Wide(text)), SQL_NTS)))
        return fail();
    // The vector is sized once before binding, so its elements never move and the bound buffer
    // addresses stay valid until SQLExecute.
    std::vector<Parameter> parameters(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        QVariant value;
        // A name missing from bindings binds an untyped null, and so a null text. For a name bound
        // twice, the last binding wins.
        for (const auto& [name, v] : bindings)
            if (name == names[i])
                value = v;
        if (!SQL_SUCCEEDED(Bind(h, SQLUSMALLINT(i + 1), value, parameters[size_t(i)])))
            return fail();
    }
    const SQLRETURN executed = SQLExecute(h);
    // SQL_NO_DATA from execution, as for a statement that affects no rows, counts as success.
    if (executed != SQL_NO_DATA && !SQL_SUCCEEDED(executed))
        return fail();

    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(h, &columns)))
        return fail();
    SQLUSMALLINT wanted = 0;
    QList<SQLSMALLINT> types;
    // Every column is described so that Field knows its SQL type. wanted becomes the first column
    // whose name matches field case-insensitively, or column 1 when field is empty.
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(h, c, name, SQLSMALLINT(std::size(name)), &nameLength,
                                           &type, &size, &digits, &nullable)))
            return fail();
        const QString columnName =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                               std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        types << type;
        if (wanted == 0 && (field.isEmpty() || columnName.compare(field, Qt::CaseInsensitive) == 0))
            wanted = c;
    }
    // A statement without a result set leaves row and value empty.
    if (columns > 0) {
        const SQLRETURN fetched = SQLFetch(h);
        if (fetched != SQL_NO_DATA && !SQL_SUCCEEDED(fetched))
            return fail();
        // Some drivers hand the fields out only in column order.
        for (SQLUSMALLINT c = 1;
             fetched != SQL_NO_DATA && c <= SQLUSMALLINT(columns) && result.error.isEmpty(); ++c)
            result.row << Field(h, c, types[c - 1], &result.error);
        // value is null when there was no row, no column matched, or reading stopped at a field
        // error before the wanted column.
        if (wanted != 0)
            result.value = result.row.value(wanted - 1);
    }
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace zr::production
