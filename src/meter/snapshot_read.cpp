/*
 * Builds one batch of the idle cycle's reads whose answers refresh the snapshot; each request is
 * composed only when it reaches the line.
 */
#include "meter/snapshot_read.h"

#include "link/function_code.h"
#include "link/idle_poll.h"

namespace zr::meter
{

link::Batch SnapshotReadBatch(const link::MeterValues& values)
{
    link::Batch batch;
    for (unsigned step = 0; step < unsigned(link::kIdleSteps); ++step) {
        // Composes each step with an empty tariff text only to learn its function code from the
        // first byte.
        const uint8_t code = uint8_t(link::IdleRequest(step, QString())[0]);
        if (code == link::ReadPlcAddress || code == link::ReadRoute)
            continue;
        link::Request request;
        // Holds `values` by reference, so it must outlive the batch.
        request.compose = [step, &values] {
            return link::IdleRequest(step, values.currentTariffText());
        };
        request.refreshesSnapshot = true;
        batch.requests.append(request);
    }
    return batch;
}

} // namespace zr::meter
