/*
 * Builds and inspects batches: the add methods append requests in order and return the batch for
 * chaining, and Refused makes an empty batch carrying only its refusal text.
 */
#include "link/batch.h"

#include "link/function_code.h"

#include <algorithm>

namespace zr::link
{

Batch Batch::Refused(const QString& reason)
{
    Batch batch;
    batch.refusal = reason;
    return batch;
}

Batch& Batch::add(const QByteArray& frame, Decoder decoder)
{
    requests.append({frame, {}, std::move(decoder), false});
    return *this;
}

Batch& Batch::addComposed(std::function<QByteArray()> compose, Decoder decoder)
{
    requests.append({{}, std::move(compose), std::move(decoder), false});
    return *this;
}

Batch& Batch::addSnapshotRead(const QByteArray& frame)
{
    requests.append({frame, {}, {}, true});
    return *this;
}

bool Batch::entersPassword() const
{
    return std::any_of(requests.cbegin(), requests.cend(), [](const Request& request) {
        // Composed requests have an empty frame, so they never count here.
        return !request.frame.isEmpty() && uint8_t(request.frame[0]) == EnterPassword;
    });
}

QList<QByteArray> Batch::frames() const
{
    QList<QByteArray> out;
    out.reserve(requests.size());
    for (const Request& request : requests)
        out.append(request.compose ? request.compose() : request.frame);
    return out;
}

} // namespace zr::link
