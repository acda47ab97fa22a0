#pragma once
// How a read of a table ended, said on the table's page: a read that ended before every record
// came keeps what it read, marked as partial, so no partial table passes for a complete one.

#include <QString>

namespace zr::meter
{

enum class ReadEnd {
    Complete, // every request answered
    Failed,   // an exchange failed (its own or one before it): the reason is on "Протокол"
    Stopped,  // the user stopped it
    Cut,      // the connection ended
};

// "Прочитано 99 из 1600 записей: чтение прервано, см. Протокол"; empty for a complete read.
QString ReadMarkText(int done, int total, ReadEnd end);
// The count while the read runs: "Запись 812 из 1600".
QString ReadProgressText(int done, int total);

} // namespace zr::meter
