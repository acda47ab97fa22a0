/*
 * Builds the start of a batch that needs the password: two snapshot reads, then a password request
 * with six zero bytes.
 */
#include "meter/write_opening.h"

#include "meter/request.h"

namespace zr::meter
{

link::Batch WriteBatchOpening()
{
    link::Batch batch;
    batch.addSnapshotRead(Request(link::ReadNumber));
    batch.addSnapshotRead(Request(link::ReadCounters));
    batch.add(Request(link::EnterPassword, QByteArray(6, 0)));
    return batch;
}

} // namespace zr::meter
