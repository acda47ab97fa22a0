#pragma once
// Records of programmed meters: the number proposal, the last-programmed lookup, the check of a
// new number, and the records themselves.

#include "production/identification.h"
#include "production/notice.h"
#include "production/production_db.h"
#include "production/record_input.h"
#include "production/waiting_records.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zr::production
{

// The set_zur row of a record; a manual record (full false) leaves the settings columns NULL.
SetZurRow SetZurValues(const RecordInput& input, int operationId, bool full);

struct Proposal {
    std::optional<int> number; // the smallest registered number not yet programmed; empty: none
    Notice notice;             // a database error
};
// "+": the smallest registered number of this meter kind that has no programming operation.
Proposal ProposeNumber(ProductionDb& db);

struct LastProgrammed {
    QDateTime date; // invalid: never programmed
    Notice notice;  // a database error
};
LastProgrammed LookupLastProgrammed(ProductionDb& db, int number);

// Writes one record as one transaction (operation, set_zur and, for a meter given its number
// and not a repaired one, set_pk), whole or not at all. The meter's register row is locked
// first; a record already there (an operation of that meter at that installation whose set_zur
// row has the record's date and time) is not written again, so a record whose commit was not
// seen, or a transaction given up on that committed after all, lands once. For a meter given its
// number the check made before the batch is made again inside the transaction.
struct RecordOutcome {
    enum Kind { Written, AlreadyThere, Refused, Lost };
    Kind kind = Written;
    // Refused: why the record can never be written as it is; Lost: the database error.
    Notice notice;
};
RecordOutcome WriteRecord(ProductionDb& db, const WaitingRecord& record);

// Before a settings batch gives a meter `number`: registered, not programmed, no modem holds it,
// and not being programmed at another workstation. A free number stays reserved (its register
// row locked in an open transaction) until its record commits or `ReleaseNumber`.
struct NumberCheck {
    bool reachable = false; // false: `notice` is the database error
    bool registered = false;
    bool busy = false;      // another workstation is programming it now
    Programming programmed; // where and when the number was programmed or given to a modem
    Notice notice;
};
NumberCheck CheckNewNumber(ProductionDb& db, int number);
// Gives up a reservation (the batch failed or another begins).
void ReleaseNumber(ProductionDb& db);
// The question for a number already programmed: the same meter after a repair?
QString RepairQuestion(int number, const Programming& programmed);

} // namespace zr::production
