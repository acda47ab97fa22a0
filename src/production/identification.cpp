/*
 * Runs the lookup chain of computer, person and plant, stopping at the first query failure with a
 * database notice or at a zero id with a stop notice. Only when every id is found does it read the
 * server time and set the local clock. SetClockFromServer also works on its own.
 */
#include "production/identification.h"

#include "platform/system_clock.h"

namespace zr::production
{

namespace
{

const QString kStopped = QStringLiteral("Приложение остановлено");

Notice Stop(const QString& text)
{
    return Notice{kStopped, text, true};
}

} // namespace

QString LoginForLookup(const QString& login)
{
    // Exactly 31 characters still pass. A longer login becomes empty, is looked up as such, and is
    // named empty in the stop text.
    return login.size() > 31 ? QString() : login;
}

Identification Identify(ProductionDb& db, const QString& computerName, const QString& login)
{
    Identification result;
    Identity& id = result.identity;
    if (!db.QueryComputer(computerName, &id.computerId)) {
        result.notice = Notice::DbError(db.lastError());
        return result;
    }
    // The query succeeded but found no row, so the program must stop.
    if (id.computerId == 0) {
        result.notice = Stop(QStringLiteral("Компьютер \"%1\" не описан в БД.").arg(computerName));
        return result;
    }
    const QString name = LoginForLookup(login);
    if (!db.QueryPerson(name, &id.personId)) {
        result.notice = Notice::DbError(db.lastError());
        return result;
    }
    if (id.personId == 0) {
        result.notice = Stop(QStringLiteral("Пользователь \"%1\" не описан в БД.").arg(name));
        return result;
    }
    if (!db.QueryPlant(id.computerId, &id.plantId)) {
        result.notice = Notice::DbError(db.lastError());
        return result;
    }
    if (id.plantId == 0) {
        result.notice = Stop(QStringLiteral("Установка не описана в БД."));
        return result;
    }
    result.clock = SetClockFromServer(db);
    // The clock's notice replaces the empty one, so a failed time query leaves identified() false
    // even though every id is set.
    result.notice = result.clock.notice;
    return result;
}

ServerClock SetClockFromServer(ProductionDb& db)
{
    ServerClock clock;
    QDateTime now;
    if (!db.QueryTime(&now)) {
        clock.notice = Notice::DbError(db.lastError());
        return clock;
    }
    // An invalid server time counts as not read and leaves the clock untouched. The offset is
    // server time minus local time.
    clock.read = now.isValid();
    if (clock.read) {
        clock.offsetMs = QDateTime::currentDateTime().msecsTo(now);
        clock.set = platform::SetLocalClock(now);
    }
    return clock;
}

} // namespace zr::production
