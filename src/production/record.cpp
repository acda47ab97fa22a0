/*
 * Records of programmed meters are checked and written through ProductionDb queries, and every
 * failure rolls back and becomes a RecordOutcome or a Notice. WriteRecord finds the meter's
 * register row by number outside any transaction. It then opens one transaction that locks that
 * row, skips a record already there, repeats the new-number checks and inserts the operation,
 * set_zur and, when needed, the Plm row before committing. CheckNewNumber first releases any
 * earlier reservation, and when the number is free it leaves its transaction open so the row stays
 * locked until ReleaseNumber or the next check.
 */
#include "production/record.h"

#include "meter/plc_numbering.h"
#include "production/drift.h"

namespace zr::production
{

namespace
{

const QString kRecordCaption = QStringLiteral("Ошибка записи в БД");

Notice NotRegistered()
{
    return Notice{kRecordCaption, QStringLiteral("Номер прибора не описан в БД. Установите его.")};
}

const QString kModemTaken = QStringLiteral(
    "Счетчик с таким Plm-номером уже существует. Обратитесь к главному конструктору прибора.");

// Classifies a SQLSTATE by its first two characters. For example, "23505" gives the
// integrity-constraint text, "22001" gives the value text, and any other class gives the generic
// text.
QString ClassOf(const QString& sqlState)
{
    const QString cls = sqlState.left(2);
    if (cls == QLatin1String("23"))
        return QStringLiteral("нарушено ограничение целостности данных");
    if (cls == QLatin1String("22"))
        return QStringLiteral("сервер не принимает значение");
    return QStringLiteral("сервер не выполняет запрос");
}

// The transaction is rolled back first. A statement the server refused makes the record Refused,
// with the SQLSTATE class and the server's text, so retrying it unchanged cannot help. Any other
// failure is Lost, so the record can be tried again later.
RecordOutcome Failed(ProductionDb& db)
{
    RecordOutcome out;
    db.rollback();
    if (db.refused()) {
        out.kind = RecordOutcome::Refused;
        out.notice = Notice{QStringLiteral("Ошибка БД"),
                            QStringLiteral("Ошибка записи в БД: %1. Ответ сервера: %2")
                                .arg(ClassOf(db.sqlState()), db.lastError())};
    } else {
        out.kind = RecordOutcome::Lost;
        out.notice = Notice{QStringLiteral("Ошибка БД"),
                            QStringLiteral("Ошибка записи в БД: ") + db.lastError()};
    }
    out.notice.recordFailed = true;
    return out;
}

RecordOutcome Refused(ProductionDb& db, const Notice& why)
{
    db.rollback();
    RecordOutcome out;
    out.kind = RecordOutcome::Refused;
    out.notice = why;
    return out;
}

// The trim removes the leading space left when the date is invalid; with neither a date nor a
// computer the text is empty.
QString When(const Programming& p)
{
    QString text;
    if (p.when.isValid())
        text = p.when.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    if (!p.computer.isEmpty())
        text += QStringLiteral(" на рабочем месте \"%1\"").arg(p.computer);
    return text.trimmed();
}

} // namespace

// The snapshot columns are always filled. The settings columns are copied only for a full record,
// so a manual one keeps them empty.
SetZurRow SetZurValues(const RecordInput& in, int operationId, bool full)
{
    SetZurRow row;
    row.operationId = operationId;
    row.version = in.version;
    row.elType = in.elType;
    row.turnOn = in.turnOn;
    row.status = in.status;
    row.ncorrect = in.ncorrect;
    row.checkSum = in.checkSum;
    row.t = in.t;
    row.secPerDay = in.secPerDay;
    if (!full)
        return row;
    row.address = in.address;
    row.baud = in.baud;
    row.indicator = in.indicator;
    row.dateTime = in.dateTime;
    row.summer = in.summer;
    row.pass = in.pass;
    row.countDay = in.countDay;
    row.countHour = in.countHour;
    row.timeInteg = in.timeInteg;
    row.ddmA = in.ddmA;
    row.ddmB = in.ddmB;
    row.ddmC = in.ddmC;
    row.modeTarif = in.modeTarif;
    return row;
}

Proposal ProposeNumber(ProductionDb& db)
{
    Proposal proposal;
    int number = 0;
    if (!db.QueryMaxSql(kMeterTypeId, &number))
        proposal.notice = Notice::DbError(db.lastError());
    else if (number != 0)
        proposal.number = number;
    return proposal;
}

LastProgrammed LookupLastProgrammed(ProductionDb& db, int number)
{
    LastProgrammed last;
    if (!db.QueryDelta(number, kMeterTypeId, &last.date))
        last.notice = Notice::DbError(db.lastError());
    return last;
}

RecordOutcome WriteRecord(ProductionDb& db, const WaitingRecord& record)
{
    const RecordInput& input = record.input;
    const Identity& who = record.who;
    // A full record prefers the number the meter reported over the field. For example, numberRead
    // 1234 with field 1240 writes 1234, while a manual record always uses the field.
    const int number = record.full && input.numberRead != 0 ? input.numberRead : input.numberField;
    // No number read and no repair means the batch gave the meter its number, so the uniqueness
    // checks and the Plm row below apply.
    const bool newNumber = input.numberRead == 0 && !record.repair;
    int electroId = 0;
    // Outside the transaction, so a connection the server closed meanwhile is replaced here.
    if (!db.QueryCheckNumber(number, kMeterTypeId, &electroId))
        return Failed(db);
    // An unregistered number is Refused rather than Lost, since the lookup itself succeeded.
    if (electroId == 0)
        return Refused(db, NotRegistered());
    int found = 0;
    // The date and time as set_zur holds them: a manual record leaves them out.
    const std::optional<QDateTime> stamp = record.full ? input.dateTime : std::nullopt;
    // The lock comes first, so a concurrent write of the same meter waits. QueryRecorded then sees
    // any earlier commit with this installation, stamp and turnOn.
    if (!db.transaction() || !db.QueryLockMeter(electroId) ||
        !db.QueryRecorded(electroId, who.plantId, stamp, input.turnOn, &found))
        return Failed(db);
    // AlreadyThere lets a retry after an unseen commit land the record only once.
    if (found != 0) {
        db.rollback();
        return RecordOutcome{RecordOutcome::AlreadyThere, {}};
    }
    // These repeat CheckNewNumber's checks under the lock: a modem already holding the number, or
    // an earlier programming, refuses the record.
    if (newNumber) {
        int holders = 0;
        Programming by;
        if (!db.QueryDoubleNumber(input.numberField, &holders) ||
            !db.QueryProgrammedBy(electroId, &by))
            return Failed(db);
        if (holders != 0)
            return Refused(db, Notice{kRecordCaption, kModemTaken});
        if (by.found)
            return Refused(
                db,
                Notice{
                    kRecordCaption,
                    QStringLiteral("Номер %1 уже запрограммирован %2.").arg(number).arg(When(by))});
    }
    int operationId = 0;
    const meter::PlcGroupAddress plc = meter::PlcGroupAddressForNumber(input.numberField);
    // The chain stops at the first false. The Plm row is inserted only for a meter given its
    // number and not a repaired one, and any failure, including the commit, rolls back through
    // Failed.
    const bool ok =
        db.QueryOperation(kProgrammingType, electroId, who.plantId, who.personId,
                          DriftSuccess(input.secPerDay)) &&
        db.QueryMaxOper(who.plantId, &operationId) &&
        db.QueryIns(SetZurValues(input, operationId, record.full)) &&
        (input.numberRead != 0 || record.repair ||
         db.QueryInsPlm(operationId, input.version, plc.group, plc.address, input.numberField)) &&
        db.commit();
    if (!ok)
        return Failed(db);
    return RecordOutcome{};
}

NumberCheck CheckNewNumber(ProductionDb& db, int number)
{
    // Only one reservation is held at a time.
    ReleaseNumber(db);
    NumberCheck check;
    int electroId = 0;
    if (!db.QueryCheckNumber(number, kMeterTypeId, &electroId)) {
        check.notice = Notice::DbError(db.lastError());
        return check;
    }
    // Reachable once the lookup answered, even when the number turns out unregistered.
    check.reachable = true;
    check.registered = electroId != 0;
    if (!check.registered) {
        check.notice = NotRegistered();
        return check;
    }
    const bool ok = db.transaction() && db.QueryReserveMeter(electroId, &check.busy) &&
                    db.QueryProgrammedBy(electroId, &check.programmed) &&
                    (check.programmed.found || db.QueryModemNumberBy(number, &check.programmed));
    // Busy is tested before ok, so a number locked elsewhere is reported as busy rather than as a
    // database error.
    if (check.busy) {
        db.rollback();
        check.notice = Notice{kRecordCaption,
                              QStringLiteral("Номер %1 сейчас программируется на другом рабочем "
                                             "месте. Возьмите другой номер или повторите позже.")
                                  .arg(number)};
        return check;
    }
    if (!ok) {
        db.rollback();
        check.reachable = false;
        check.notice = Notice::DbError(db.lastError());
        return check;
    }
    // A free number returns with its transaction still open, keeping the register row reserved.
    if (check.programmed.found)
        db.rollback(); // nothing to hold: a repair's record locks it again
    return check;
}

void ReleaseNumber(ProductionDb& db)
{
    // Rolls back only an open transaction, so a call with nothing reserved does nothing.
    if (db.inTransaction())
        db.rollback();
}

QString RepairQuestion(int number, const Programming& programmed)
{
    return QStringLiteral("Номер %1 уже запрограммирован %2.\n\nЕсли это тот же счетчик после "
                          "ремонта, ему можно вернуть его номер (без второй записи Plm-номера). "
                          "Это тот же счетчик?")
        .arg(number)
        .arg(When(programmed));
}

} // namespace zr::production
