/*
 * Keeps one named Qt SQL connection to the production database and runs fixed statement texts
 * against it with named bindings. Each Query method binds its values, calls Select or Exec and
 * converts the first row's field, reading a NULL or a missing row as 0 or an invalid date-time.
 * Exec opens the connection through Open and runs the statement through Run, either on the ODBC
 * path or with a QSqlQuery. When that is allowed, it retries once on a fresh connection. Fail
 * records the error and SQL state and marks the connection for reopening; transaction, commit and
 * rollback keep inTransaction_ in step with the connection.
 */
#include "production/production_db.h"

#include "production/odbc_statement.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace zr::production
{

namespace
{

// Joins the UTF-8 pieces with newlines, so each statement text keeps its line layout when the
// server receives it.
QString Lines(std::initializer_list<const char*> lines)
{
    QStringList text;
    for (const char* line : lines)
        text << QString::fromUtf8(line);
    return text.join(QLatin1Char('\n'));
}

// Every text below uses ":name" placeholders, bound by name from a Bindings list in Run or
// RunOdbcStatement; the literal 3 in them is the same value as kProgrammingType.
const QString kComputer = Lines({"SELECT * FROM computer", "WHERE name = :name"});
const QString kPerson =
    Lines({"SELECT * FROM operator", "WHERE login = :login", "AND operating = 1"});
const QString kPlant =
    Lines({"SELECT * FROM plant", "WHERE type_id = 3", "AND computer_id = :computer_id"});
const QString kTime = Lines({"SELECT getdate()"});
const QString kCheckNumber =
    Lines({"SELECT * FROM electrometer", "WHERE number = :number ", "AND type_id = :type_id"});
// Reads the smallest number of the given meter type whose meter has no programming operation yet.
// When no such meter exists, MIN gives NULL, which IntOf turns into 0.
const QString kMaxSql =
    Lines({"SELECT MIN(number) FROM electrometer", "WHERE type_id = :type_id",
           "AND NOT electro_id IN (SELECT electro_id FROM operation", "  WHERE type_id = 3)"});
// Takes the latest set_zur date over all operations of the meter with this number and type. A
// meter with none yields NULL, which QueryDelta reads as an invalid date-time.
const QString kDelta = Lines({"SELECT MAX(date_time) FROM set_zur",
                              "WHERE operation_id IN (SELECT operation_id FROM operation",
                              "  WHERE electro_id = (SELECT electro_id FROM electrometer",
                              "     WHERE number = :number AND type_id = :type_id))"});
// Counts the set_pk rows that already carry this modem number; 0 means none does.
const QString kDoubleNumber = Lines({"SELECT COUNT(*) FROM set_pk", "WHERE plm_number = :number"});
const QString kOperation =
    Lines({"INSERT INTO operation(type_id,electro_id,plant_id,person_id,success)",
           "VALUES(:type_id,:electro_id,:plant_id,:person_id,:success)"});
// Reads the highest operation_id recorded for the installation; an installation with no operations
// gives NULL, read as 0.
const QString kMaxOper =
    Lines({"SELECT MAX(operation_id) FROM operation", "WHERE plant_id = :plant_id"});
const QString kIns =
    Lines({"INSERT INTO set_zur(operation_id,version,el_type,address,baud,turn_on,",
           "  status,date_time,summer,check_sum,pass,t,count_day,count_hour,ncorrect,",
           "  indicator,time_integ,ddm_a,ddm_b,ddm_c,mode_tarif,secperday)",
           "VALUES(:operation_id,:version,:el_type,:address,:baud,:turn_on,:status,",
           "  :date_time,:summer,:check_sum,:pass,:t,:count_day,:count_hour,:ncorrect,",
           "  :indicator,:time_integ,:ddm_a,:ddm_b,:ddm_c,:mode_tarif,:secperday)"});
const QString kInsPlm =
    Lines({"INSERT INTO set_pk(operation_id,version,plm_group,plm_address,", "  plm_number)",
           "VALUES(:operation_id,:version,:plm_group,:plm_address,:plm_number)"});

// Whether this meter's record is there already: the set_zur row of an operation of that meter at
// that installation with the record's date and time (a record without them: its running time).
const QString kRecordedAt = Lines({"SELECT COUNT(*) FROM set_zur", "WHERE date_time = :date_time",
                                   "AND operation_id IN (SELECT operation_id FROM operation",
                                   "  WHERE electro_id = :electro_id AND plant_id = :plant_id)"});
// Used for a record without a date-time: it matches on turn_on instead, because "date_time = NULL"
// is never true in SQL.
const QString kRecordedUndated =
    Lines({"SELECT COUNT(*) FROM set_zur", "WHERE date_time IS NULL AND turn_on = :turn_on",
           "AND operation_id IN (SELECT operation_id FROM operation",
           "  WHERE electro_id = :electro_id AND plant_id = :plant_id)"});
// Holds the meter's register row until the record commits, so two records of one meter (two
// workstations, or a transaction given up on that commits after all) follow each other.
const QString kLockMeter =
    Lines({"SELECT electro_id FROM electrometer", "WHERE electro_id = :electro_id", "FOR UPDATE"});
// The same, refused at once when another workstation holds the row: a number being programmed.
const QString kReserveMeter = Lines(
    {"SELECT electro_id FROM electrometer", "WHERE electro_id = :electro_id", "FOR UPDATE NOWAIT"});
// When and where a meter was last programmed, and where a modem number was given.
const QString kProgrammedBy = Lines(
    {"SELECT z.date_time, c.name FROM operation o", "  JOIN plant p ON p.plant_id = o.plant_id",
     "  LEFT JOIN computer c ON c.computer_id = p.computer_id",
     "  LEFT JOIN set_zur z ON z.operation_id = o.operation_id",
     "WHERE o.type_id = 3 AND o.electro_id = :electro_id", "ORDER BY o.operation_id DESC"});
// The inner joins require the set_pk row's operation and its plant to exist. The computer and
// set_zur rows may be missing, and then the name or the date comes back NULL.
const QString kModemNumberBy = Lines({"SELECT z.date_time, c.name FROM set_pk k",
                                      "  JOIN operation o ON o.operation_id = k.operation_id",
                                      "  JOIN plant p ON p.plant_id = o.plant_id",
                                      "  LEFT JOIN computer c ON c.computer_id = p.computer_id",
                                      "  LEFT JOIN set_zur z ON z.operation_id = o.operation_id",
                                      "WHERE k.plm_number = :number"});

// A value of the column's type, or a NULL of that type.
template <typename T> QVariant Typed(const std::optional<T>& value)
{
    // QueryIns passes every optional column through here. For example, an empty std::optional<int>
    // becomes a null QVariant with int's metatype rather than an untyped invalid one.
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType::fromType<T>());
}

int IntOf(const QVariant& value)
{
    // Maps a NULL field to 0, including the null QVariant that Exec leaves when no row came back.
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

ProductionDb::ProductionDb(const DbOptions& options) : source_(options.database)
{
    // The counter is shared by all instances, so each gets its own connection name (production-0,
    // production-1, …). Reusing a name with addDatabase would replace the other instance's
    // connection.
    static QAtomicInt serial;
    connection_ = QStringLiteral("production-%1").arg(serial.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(options.driver, connection_);
    db.setDatabaseName(options.database);
    // An empty option, or a port of 0 or less, leaves the driver's default in place.
    if (!options.host.isEmpty())
        db.setHostName(options.host);
    if (options.port > 0)
        db.setPort(options.port);
    if (!options.user.isEmpty())
        db.setUserName(options.user);
    if (!options.password.isEmpty())
        db.setPassword(options.password);
    db.setConnectOptions(options.connectOptions);
}

ProductionDb::~ProductionDb()
{
    // database(name, false) fetches the handle without opening it. That temporary handle is gone
    // before the next line, so no copy of the connection is alive when removeDatabase runs.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

// Always returns false, so callers can write "return Fail(...)" or "ok || Fail(...)". Every
// failure forces a reopen on the next Open. The loss time is stamped only when the state is not a
// refused class, so a rejected statement is not taken for an outage. An empty state, as from a
// failed open, is stamped.
bool ProductionDb::Fail(const QString& error, const QString& sqlState)
{
    error_ = error;
    sqlState_ = sqlState;
    reopen_ = true;
    if (!refused())
        lostAtMs_ = QDateTime::currentMSecsSinceEpoch();
    return false;
}

bool ProductionDb::refused() const
{
    // Data exceptions, constraints, and statements the server will not take from this account:
    // the same record sent again meets the same answer.
    const QString cls = sqlState_.left(2);
    // The class is the first two characters of the state, so "23505" gives "23". An empty state
    // gives an empty class and counts as not refused.
    return cls == QLatin1String("22") || cls == QLatin1String("23") || cls == QLatin1String("42") ||
           cls == QLatin1String("44");
}

bool ProductionDb::Open()
{
    // Without the driver, the handle is invalid and nothing can be opened.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isValid())
        return Fail(QStringLiteral("Драйвер базы данных недоступен: ") + db.lastError().text());
    // Any earlier failure closes the connection. A transaction held on it is gone as well, so
    // inTransaction_ is cleared here too.
    if (reopen_) {
        db.close(); // the failure may have been a lost connection
        inTransaction_ = false;
    }
    reopen_ = false;
    // opened_ ends true only when this call created the connection; it stays false when the
    // connection was already open.
    opened_ = false;
    if (!db.isOpen()) {
        if (!db.open())
            return Fail(QStringLiteral("Нет связи с базой данных (источник данных %1): %2")
                            .arg(source_, db.lastError().text()));
        opened_ = true;
    }
    return true;
}

bool ProductionDb::Run(const QString& statement, const Bindings& bindings, const QString& field,
                       QVariant* value, QVariantList* row)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Qt's ODBC driver would send every text parameter with a NUL after it.
    if (IsOdbcConnection(db)) {
        const StatementResult result = RunOdbcStatement(db, statement, bindings, field);
        if (value)
            *value = result.value;
        if (row)
            *row = result.row;
        // Yields true on success; otherwise it records the diagnostics and returns false.
        return result.ok || Fail(result.error, result.sqlState);
    }
    QSqlQuery query(db);
    // Forward-only is enough, since at most the first row is read.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return Fail(query.lastError().text(), query.lastError().nativeErrorCode());
    // Binding names are kept without the colon; it is added here to match the placeholders in the
    // text.
    for (const auto& [name, v] : bindings)
        query.bindValue(QLatin1Char(':') + name, v);
    if (!query.exec())
        return Fail(query.lastError().text(), query.lastError().nativeErrorCode());
    // With no row, value and row keep what Exec cleared them to. A field name that is not in the
    // result gives an invalid QVariant.
    if (query.next()) {
        if (value)
            *value = field.isEmpty() ? query.value(0) : query.value(field);
        // The row is filled only when a pointer was given; the loop condition checks for it.
        for (int i = 0; row && i < query.record().count(); ++i)
            *row << query.value(i);
    }
    return true;
}

bool ProductionDb::Exec(const QString& statement, const Bindings& bindings, const QString& field,
                        QVariant* value, QVariantList* row)
{
    // Clearing the outputs first means a failure or an empty result never leaves the values of an
    // earlier call.
    if (value)
        *value = QVariant();
    if (row)
        row->clear();
    if (!Open())
        return false;
    if (Run(statement, bindings, field, value, row))
        return true;
    // A server restarted since the last statement closed this connection: one more try on a
    // fresh one. Inside a transaction the earlier statements are lost with it, so not there.
    if (opened_ || inTransaction_ || refused())
        return false;
    // A retry whose failure has an empty text gets the first attempt's error back, so lastError
    // still explains it.
    const QString first = error_;
    if (Open() && Run(statement, bindings, field, value, row))
        return true;
    if (error_.isEmpty())
        error_ = first;
    return false;
}

bool ProductionDb::Select(const QString& statement, const Bindings& bindings, const QString& field,
                          QVariant* value)
{
    // Reading statements need only one field, so no row list is requested.
    return Exec(statement, bindings, field, value);
}

bool ProductionDb::QueryComputer(const QString& name, int* computerId)
{
    QVariant v;
    // The output is written whether or not the statement succeeds. An unknown name and a failure
    // both give 0, so only the returned bool tells them apart.
    const bool ok = Select(kComputer, {{"name", name}}, QStringLiteral("computer_id"), &v);
    *computerId = IntOf(v);
    return ok;
}

bool ProductionDb::QueryPerson(const QString& login, int* personId)
{
    QVariant v;
    const bool ok = Select(kPerson, {{"login", login}}, QStringLiteral("person_id"), &v);
    *personId = IntOf(v);
    return ok;
}

bool ProductionDb::QueryPlant(int computerId, int* plantId)
{
    QVariant v;
    const bool ok = Select(kPlant, {{"computer_id", computerId}}, QStringLiteral("plant_id"), &v);
    *plantId = IntOf(v);
    return ok;
}

bool ProductionDb::QueryTime(QDateTime* now)
{
    QVariant v;
    // kTime has a single unnamed column, so an empty field name makes Run read column 0.
    const bool ok = Select(kTime, {}, QString(), &v);
    *now = v.isNull() ? QDateTime() : v.toDateTime();
    return ok;
}

bool ProductionDb::QueryCheckNumber(int number, int typeId, int* electroId)
{
    QVariant v;
    const bool ok = Select(kCheckNumber, {{"number", number}, {"type_id", typeId}},
                           QStringLiteral("electro_id"), &v);
    *electroId = IntOf(v);
    return ok;
}

bool ProductionDb::QueryMaxSql(int typeId, int* number)
{
    QVariant v;
    // Gives 0 when every meter of the type already has a programming operation, or when there is
    // no meter of the type at all.
    const bool ok = Select(kMaxSql, {{"type_id", typeId}}, QString(), &v);
    *number = IntOf(v);
    return ok;
}

bool ProductionDb::QueryDelta(int number, int typeId, QDateTime* lastProgrammed)
{
    QVariant v;
    // A meter never programmed, or an unknown number, gives an invalid date-time.
    const bool ok = Select(kDelta, {{"number", number}, {"type_id", typeId}}, QString(), &v);
    *lastProgrammed = v.isNull() ? QDateTime() : v.toDateTime();
    return ok;
}

bool ProductionDb::QueryDoubleNumber(int number, int* count)
{
    QVariant v;
    const bool ok = Select(kDoubleNumber, {{"number", number}}, QString(), &v);
    *count = IntOf(v);
    return ok;
}

bool ProductionDb::QueryOperation(int typeId, int electroId, int plantId, int personId,
                                  bool success)
{
    // Inserts only; the new operation's id is not read back here.
    return Exec(kOperation, {{"type_id", typeId},
                             {"electro_id", electroId},
                             {"plant_id", plantId},
                             {"person_id", personId},
                             {"success", success}});
}

bool ProductionDb::QueryMaxOper(int plantId, int* operationId)
{
    QVariant v;
    const bool ok = Select(kMaxOper, {{"plant_id", plantId}}, QString(), &v);
    *operationId = IntOf(v);
    return ok;
}

bool ProductionDb::QueryIns(const SetZurRow& row)
{
    // operation_id binds as a plain int. Every other column goes through Typed, so an empty
    // optional stores a NULL of the column's type.
    return Exec(kIns, {{"operation_id", row.operationId},
                       {"version", Typed(row.version)},
                       {"el_type", Typed(row.elType)},
                       {"address", Typed(row.address)},
                       {"baud", Typed(row.baud)},
                       {"turn_on", Typed(row.turnOn)},
                       {"status", Typed(row.status)},
                       {"date_time", Typed(row.dateTime)},
                       {"summer", Typed(row.summer)},
                       {"check_sum", Typed(row.checkSum)},
                       {"pass", Typed(row.pass)},
                       {"t", Typed(row.t)},
                       {"count_day", Typed(row.countDay)},
                       {"count_hour", Typed(row.countHour)},
                       {"ncorrect", Typed(row.ncorrect)},
                       {"indicator", Typed(row.indicator)},
                       {"time_integ", Typed(row.timeInteg)},
                       {"ddm_a", Typed(row.ddmA)},
                       {"ddm_b", Typed(row.ddmB)},
                       {"ddm_c", Typed(row.ddmC)},
                       {"mode_tarif", Typed(row.modeTarif)},
                       {"secperday", Typed(row.secPerDay)}});
}

bool ProductionDb::QueryInsPlm(int operationId, const QString& version, int plmGroup,
                               int plmAddress, int plmNumber)
{
    return Exec(kInsPlm, {{"operation_id", operationId},
                          {"version", version},
                          {"plm_group", plmGroup},
                          {"plm_address", plmAddress},
                          {"plm_number", plmNumber}});
}

bool ProductionDb::QueryRecorded(int electroId, int plantId,
                                 const std::optional<QDateTime>& dateTime, const QString& turnOn,
                                 int* count)
{
    QVariant v;
    // A dated record is matched by its date_time, an undated one by its turn_on. Either way, only
    // set_zur rows of operations of this meter at this installation are counted.
    const bool ok =
        dateTime
            ? Select(kRecordedAt,
                     {{"date_time", *dateTime}, {"electro_id", electroId}, {"plant_id", plantId}},
                     QString(), &v)
            : Select(kRecordedUndated,
                     {{"turn_on", turnOn}, {"electro_id", electroId}, {"plant_id", plantId}},
                     QString(), &v);
    *count = IntOf(v);
    return ok;
}

bool ProductionDb::QueryLockMeter(int electroId)
{
    return Exec(kLockMeter, {{"electro_id", electroId}});
}

bool ProductionDb::QueryReserveMeter(int electroId, bool* busy)
{
    *busy = false;
    // The loss time is saved first, because Fail stamps it for any state outside the refused
    // classes, and "55P03" is class 55.
    const qint64 lostBefore = lostAtMs_;
    if (Exec(kReserveMeter, {{"electro_id", electroId}}))
        return true;
    // PostgreSQL's lock_not_available; MariaDB says it with its lock-wait error.
    *busy = sqlState_ == QLatin1String("55P03") ||
            error_.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive) ||
            error_.contains(QLatin1String("NOWAIT"), Qt::CaseInsensitive);
    if (*busy)
        lostAtMs_ = lostBefore; // the server answered
    return false;
}

namespace
{

// Resets *by first so no earlier result remains. An empty row, from no match or a failed
// statement, leaves found false; a NULL date gives an invalid when.
void ReadProgramming(const QVariantList& row, Programming* by)
{
    *by = Programming{};
    if (row.isEmpty())
        return;
    by->found = true;
    by->when = row.value(0).toDateTime();
    by->computer = row.value(1).toString();
}

} // namespace

bool ProductionDb::QueryProgrammedBy(int electroId, Programming* by)
{
    QVariantList row;
    // Reads the whole first row. kProgrammedBy sorts by operation_id descending, so this is the
    // newest programming operation, kept by its LEFT JOINs even without a computer or a set_zur
    // row.
    const bool ok = Exec(kProgrammedBy, {{"electro_id", electroId}}, QString(), nullptr, &row);
    ReadProgramming(row, by);
    return ok;
}

bool ProductionDb::QueryModemNumberBy(int number, Programming* by)
{
    QVariantList row;
    // Only the first matching set_pk row is read.
    const bool ok = Exec(kModemNumberBy, {{"number", number}}, QString(), nullptr, &row);
    ReadProgramming(row, by);
    return ok;
}

bool ProductionDb::transaction()
{
    // Open runs first, so a reopen pending after a failure happens here and clears inTransaction_.
    // A transaction lost with the old connection is then begun anew.
    if (!Open())
        return false;
    if (inTransaction_)
        return true; // a number reserved before the batch: its record goes on in it
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Fail is called without a SQL state here, so this failure counts as a lost server and stamps
    // lostAtMs_.
    if (!db.transaction())
        return Fail(db.lastError().text());
    inTransaction_ = true;
    return true;
}

bool ProductionDb::commit()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The flag is cleared before the commit, so even a failed commit leaves Exec free to retry and
    // lets transaction() begin a new transaction.
    inTransaction_ = false;
    return db.commit() || Fail(db.lastError().text());
}

void ProductionDb::rollback()
{
    // The rollback's result is ignored; the flag is cleared either way.
    inTransaction_ = false;
    QSqlDatabase::database(connection_, false).rollback();
}

} // namespace zr::production
