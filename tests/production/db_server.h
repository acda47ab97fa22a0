#pragma once
// A database server of the test's own (PostgreSQL or MariaDB) in a temporary directory, started
// by tools/production-db with the schema and no rows, reached as the data source "Electrometer"
// through the server's ODBC driver in a private unixODBC configuration. Also a direct connection
// to it for setting up rows and reading back what was written.

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace zr::production::test
{

class DbServer
{
public:
    enum class Kind { PostgreSql, MariaDb };

    explicit DbServer(Kind kind = Kind::PostgreSql);
    ~DbServer();

    // Starts the server (creating it the first time) and points unixODBC at it.
    bool start();
    bool stop();
    // Freezes the server (SIGSTOP to it and every process it started) and lets it go on: it
    // keeps its connections and answers nothing meanwhile.
    bool pause();
    bool resume();
    QString error() const { return error_; }
    Kind kind() const { return kind_; }
    // "PostgreSQL" or "MariaDB".
    QString name() const;

    // An expression giving a column as text, 'NULL' for a NULL, in the same form on both
    // servers; a boolean reads "true" or "false".
    QString text(const QString& column, bool boolean = false) const;

    // Runs statements on a fresh connection; false (and a warning) on an error.
    bool exec(const QStringList& statements);
    // The rows of a query, each field as text ("NULL" for a NULL).
    QList<QStringList> rows(const QString& query);
    // The first field of the first row as an integer.
    int value(const QString& query);
    // Rows in a table of the production schema.
    int count(const QString& table);
    // Operations recorded for the meter with this factory number.
    int operationsOf(int number);

private:
    bool Run(const QString& action);
    bool Signal(int signal);

    Kind kind_;
    QTemporaryDir dir_;
    QString error_;
    bool paused_ = false;
};

} // namespace zr::production::test
