/*
 * Builds the texts that show a table read's progress and mark a read that ended early as partial.
 * ReadMarkText says how many records came out of how many and why the read stopped, and returns an
 * empty text for a complete read.
 */
#include "meter/read_mark.h"

namespace zr::meter
{

namespace
{

// "из 21 записи", "из 1600 записей".
QString RecordsOf(int total)
{
    // The genitive singular is used for totals ending in 1, except those ending in 11: 21 gives
    // "записи", while 11, 111 and 1600 give "записей".
    const bool one = total % 10 == 1 && total % 100 != 11;
    return QStringLiteral("из %1 %2")
        .arg(total)
        .arg(one ? QStringLiteral("записи") : QStringLiteral("записей"));
}

} // namespace

QString ReadMarkText(int done, int total, ReadEnd end)
{
    QString why;
    switch (end) {
    case ReadEnd::Complete:
        return {};
    case ReadEnd::Failed:
        why = QStringLiteral("чтение прервано, см. Протокол");
        break;
    case ReadEnd::Stopped:
        why = QStringLiteral("чтение остановлено");
        break;
    case ReadEnd::Cut:
        why = QStringLiteral("чтение прервано, связь разорвана");
        break;
    }
    // Done 99, total 1600, Failed gives "Прочитано 99 из 1600 записей: чтение прервано, см.
    // Протокол".
    return QStringLiteral("Прочитано %1 %2: %3").arg(done).arg(RecordsOf(total), why);
}

QString ReadProgressText(int done, int total)
{
    return QStringLiteral("Запись %1 из %2").arg(done).arg(total);
}

} // namespace zr::meter
