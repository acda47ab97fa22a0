#pragma once
// Records of programmed meters: the number proposal, the last-programmed lookup, and the
// automatic and manual records, each one transaction (operation, set_zur and, for a meter that
// received its number, set_pk) that is written whole or not at all.

#include "production/identification.h"
#include "production/notice.h"
#include "production/production_db.h"
#include "production/record_input.h"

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

// After a settings batch: checks the number (the one the meter had, else the one it was given)
// and, for a meter given its number now, that no modem holds it yet, then writes a full record.
// Returns the message to show; empty when recorded.
Notice AutomaticRecord(ProductionDb& db, const Identity& who, const RecordInput& input);

// ActionFixDb: records the values read for the number in SpinEdit_Number.
Notice ManualRecord(ProductionDb& db, const Identity& who, const RecordInput& input);

} // namespace zr::production
