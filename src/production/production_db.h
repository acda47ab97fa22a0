#pragma once
// The connection to the production database and its statements. The connection opens on
// the first statement and stays open; after a failed statement it is reopened on the next one,
// so a server that went away and came back is reached again.
//
// A selecting statement reads the first row's field; an empty result or a NULL reads as 0 (an
// invalid date-time for date-time fields). Every statement returns false on a database error,
// whose text lastError() then gives.

#include "production/db_options.h"
#include "production/odbc_statement.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace zr::production
{

// The meter kind this program records (electrometer.type_id).
constexpr int kMeterTypeId = 37;
// operation.type_id and plant.type_id of programming.
constexpr int kProgrammingType = 3;

// The parameters of QueryIns; an empty value is stored as NULL.
struct SetZurRow {
    int operationId = 0;
    std::optional<QString> version, elType, baud, turnOn, pass;
    std::optional<int> address, status, checkSum, countDay, countHour, ncorrect, indicator,
        timeInteg, ddmA, ddmB, ddmC, modeTarif;
    std::optional<QDateTime> dateTime;
    std::optional<bool> summer;
    std::optional<double> t, secPerDay;
};

// Where and when a meter was programmed (or a modem number given); found false: never.
struct Programming {
    bool found = false;
    QDateTime when; // the record's date and time; invalid when it has none
    QString computer;
};

class ProductionDb
{
public:
    explicit ProductionDb(const DbOptions& options = {});
    ~ProductionDb();
    ProductionDb(const ProductionDb&) = delete;
    ProductionDb& operator=(const ProductionDb&) = delete;

    QString lastError() const { return error_; }
    // The last error was the server refusing the statement (a constraint, a value it cannot
    // take, a statement it does not allow), not a lost or missing connection.
    bool refused() const;
    QString sqlState() const { return sqlState_; }
    // When (ms since the epoch) a statement last failed for want of the server; 0: never.
    qint64 lostAtMs() const { return lostAtMs_; }

    bool QueryComputer(const QString& name, int* computerId);
    bool QueryPerson(const QString& login, int* personId);
    bool QueryPlant(int computerId, int* plantId);
    bool QueryTime(QDateTime* now);
    bool QueryCheckNumber(int number, int typeId, int* electroId);
    bool QueryMaxSql(int typeId, int* number);
    bool QueryDelta(int number, int typeId, QDateTime* lastProgrammed);
    bool QueryDoubleNumber(int number, int* count);
    bool QueryOperation(int typeId, int electroId, int plantId, int personId, bool success);
    bool QueryMaxOper(int plantId, int* operationId);
    bool QueryIns(const SetZurRow& row);
    bool QueryInsPlm(int operationId, const QString& version, int plmGroup, int plmAddress,
                     int plmNumber);

    // The statements added for records that wait and for the number check; the texts above
    // stay as they are.
    bool QueryRecorded(int electroId, int plantId, const std::optional<QDateTime>& dateTime,
                       const QString& turnOn, int* count);
    bool QueryLockMeter(int electroId);
    // Locks the meter's register row in the open transaction unless another session holds it
    // (then false with `busy` set).
    bool QueryReserveMeter(int electroId, bool* busy);
    bool inTransaction() const { return inTransaction_; }
    bool QueryProgrammedBy(int electroId, Programming* by);
    bool QueryModemNumberBy(int number, Programming* by);

    // Begins a transaction; inside one already, goes on in it.
    bool transaction();
    bool commit();
    void rollback();

private:
    bool Open();
    // Runs the statement and reads the first row's field `field` (the first when empty) and
    // the whole first row; on a connection that was open before, retried once on a fresh one.
    bool Exec(const QString& statement, const Bindings& bindings, const QString& field = {},
              QVariant* value = nullptr, QVariantList* row = nullptr);
    bool Run(const QString& statement, const Bindings& bindings, const QString& field,
             QVariant* value, QVariantList* row);
    bool Select(const QString& statement, const Bindings& bindings, const QString& field,
                QVariant* value);
    bool Fail(const QString& error, const QString& sqlState = {});

    QString connection_;
    QString source_;
    QString error_;
    QString sqlState_;
    bool reopen_ = false;
    bool opened_ = false; // the last Open() opened the connection anew
    bool inTransaction_ = false;
    qint64 lostAtMs_ = 0;
};

} // namespace zr::production
