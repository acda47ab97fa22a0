/*
 * Runs a throwaway database server through the tools/production-db script inside a temporary
 * directory and gives tests a direct QODBC connection to it. start and stop both go through Run,
 * which keeps the script's output in error_ when it fails. After a successful start, unixODBC is
 * pointed at the directory's own configuration, so every later connection to "Electrometer" in
 * this process reaches this server. pause and resume freeze and wake the server and its child
 * processes, found through /proc. exec, rows, value, count and operationsOf all go through
 * Connect, which reopens the one named connection on each call.
 */
#include "db_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <csignal>
#include <sys/types.h>

namespace zr::production::test
{

namespace
{

// The one connection name that every helper shares; the destructor unregisters it.
const QString kCheck = QStringLiteral("check");

QSqlDatabase Connect()
{
    // Reuses the registered connection without opening it, or registers a QODBC one the first
    // time, so both branches end on the same name.
    QSqlDatabase db = QSqlDatabase::contains(kCheck) ? QSqlDatabase::database(kCheck, false)
                                                     : QSqlDatabase::addDatabase("QODBC", kCheck);
    db.close(); // the server may have been restarted since the last use
    db.setDatabaseName(QStringLiteral("Electrometer"));
    // The result of open is not checked here; a failed open surfaces as query errors in exec or
    // rows.
    db.open();
    return db;
}

} // namespace

DbServer::DbServer(Kind kind) : kind_(kind)
{
    // The server's data directory is deleted together with this object.
    dir_.setAutoRemove(true);
}

DbServer::~DbServer()
{
    QSqlDatabase::removeDatabase(kCheck);
    // Resumes before stopping, so the stop script meets a running server rather than a frozen one.
    resume();
    stop();
}

bool DbServer::Signal(int signal)
{
    // The server's own process from its pid file, and the processes it started (PostgreSQL's
    // backends; MariaDB has one process).
    const QString pidFile =
        dir_.filePath(kind_ == Kind::MariaDb ? "run/mariadbd.pid" : "data/postmaster.pid");
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = pidFile + ": " + file.errorString();
        return false;
    }
    // The pid file's first line holds the server's pid. An unparsable line reads as 0 and returns
    // false without setting error_.
    const pid_t server = pid_t(file.readLine().trimmed().toLongLong());
    if (server <= 0)
        return false;
    QList<pid_t> pids{server};
    // Walks every /proc entry. Entries that are not processes have no stat file to open and are
    // skipped.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // pid (comm) state ppid ...
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == server)
            pids << pid_t(entry.toLongLong());
    }
    // The results of kill are ignored; true only means that the pid file was read.
    for (pid_t pid : pids)
        ::kill(pid, signal);
    return true;
}

bool DbServer::pause()
{
    // paused_ records only a signal that was sent, so after a failed pause, resume does nothing.
    paused_ = Signal(SIGSTOP);
    return paused_;
}

bool DbServer::resume()
{
    if (!paused_)
        return true;
    // Cleared before signalling, so a failed SIGCONT is not sent again by a later resume or by the
    // destructor.
    paused_ = false;
    return Signal(SIGCONT);
}

bool DbServer::Run(const QString& action)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(ZR_SOURCE_DIR "/tools/production-db"),
                 {"--dir", dir_.path(), "--bare", "--server", name().toLower(), action});
    // A script running longer than 60 s, or exiting nonzero, counts as a failure, with its merged
    // stdout and stderr kept as the error.
    if (!script.waitForFinished(60000) || script.exitCode() != 0) {
        error_ = QString::fromLocal8Bit(script.readAll());
        return false;
    }
    return true;
}

QString DbServer::name() const
{
    return kind_ == Kind::MariaDb ? QStringLiteral("MariaDB") : QStringLiteral("PostgreSQL");
}

QString DbServer::text(const QString& column, bool boolean) const
{
    // PostgreSQL's ::text already renders booleans as true/false; on MariaDB a boolean needs the
    // explicit if to read the same way.
    if (kind_ == Kind::PostgreSql)
        return QStringLiteral("coalesce(%1::text, 'NULL')").arg(column);
    if (boolean)
        return QStringLiteral("if(%1 IS NULL, 'NULL', if(%1, 'true', 'false'))").arg(column);
    return QStringLiteral("coalesce(cast(%1 AS char), 'NULL')").arg(column);
}

bool DbServer::start()
{
    if (!dir_.isValid() || !Run(QStringLiteral("start")))
        return false;
    // Set only after a successful start; each later Connect reads this private configuration.
    qputenv("ODBCSYSINI", dir_.path().toLocal8Bit());
    qputenv("ODBCINI", (dir_.path() + "/odbc.ini").toLocal8Bit());
    return true;
}

bool DbServer::stop()
{
    return Run(QStringLiteral("stop"));
}

bool DbServer::exec(const QStringList& statements)
{
    QSqlDatabase db = Connect();
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        // Stops at the first failing statement; the statements before it stay executed, since no
        // transaction wraps them.
        if (!query.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

QList<QStringList> DbServer::rows(const QString& statement)
{
    QSqlDatabase db = Connect();
    QSqlQuery query(db);
    QList<QStringList> result;
    // A failed query gives an empty list, which value turns into -1.
    if (!query.exec(statement)) {
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return result;
    }
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        result << row;
    }
    return result;
}

int DbServer::value(const QString& statement)
{
    const QList<QStringList> result = rows(statement);
    // -1 stands both for a failed query and for no rows. A NULL first field arrives as "NULL" and
    // converts to 0.
    return result.isEmpty() ? -1 : result.first().value(0).toInt();
}

int DbServer::count(const QString& table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + table);
}

int DbServer::operationsOf(int number)
{
    // The meter type is not filtered, so operations of meters of any type with this number are
    // counted.
    return value(QStringLiteral("SELECT COUNT(*) FROM operation JOIN electrometer "
                                "USING (electro_id) WHERE number = %1")
                     .arg(number));
}

} // namespace zr::production::test
