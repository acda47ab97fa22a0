#pragma once
// One pass of the idle cycle's reads as a batch: every value of the "О счетчике" tab, read once
// into the snapshot, for a caller that does not let the link idle-poll.

#include "link/batch.h"
#include "link/meter_values.h"

namespace zr::meter
{

// The idle cycle's requests whose answers the snapshot decodes (its power-line and route reads
// left out), in the cycle's order, as snapshot reads. The current-tariff reading is made when it
// reaches the line, so it asks for the tariff the clock answer before it reported.
link::Batch SnapshotReadBatch(const link::MeterValues& values);

} // namespace zr::meter
