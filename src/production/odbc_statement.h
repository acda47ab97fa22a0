#pragma once
// Statements run through the ODBC API itself, on the connection that Qt's ODBC driver opened.
// Qt 6.4's driver binds a text parameter with its terminating NUL counted in its length; some
// drivers (MariaDB's) pass that NUL to the server, which then compares "vm\0" with "vm" and
// stores texts with a NUL at their end. Binding here gives every parameter its exact length.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QSqlDatabase;

namespace zr::production
{

// Named parameters (":name") and their values; a null QVariant of a type binds a NULL of it.
using Bindings = QList<QPair<QString, QVariant>>;

struct StatementResult {
    bool ok = false;
    QVariant value;   // the first row's field; null when there is no row, no result or a NULL
    QVariantList row; // every field of the first row; empty when there is none
    QString error;    // the driver's diagnostics when not ok
    QString sqlState; // the first diagnostic's state ("23505"), when the statement failed
};

// Whether `db` is an open connection of Qt's ODBC driver that exposes its handle.
bool IsOdbcConnection(const QSqlDatabase& db);

// Prepares `statement` (its ":name" placeholders become "?" in order of appearance), binds the
// values, executes it and reads the first row's field `field` (any letter case), or its first
// field when `field` is empty.
StatementResult RunOdbcStatement(const QSqlDatabase& db, const QString& statement,
                                 const Bindings& bindings, const QString& field);

// The statement with its named placeholders replaced by "?", and the names in order. Quoted
// texts and "::" (a cast) are left alone.
QString PositionalPlaceholders(const QString& statement, QStringList* names);

} // namespace zr::production
