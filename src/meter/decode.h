#pragma once
// The common shape of the response decoders.

#include "link/batch.h"
#include "meter/encodings.h"

#include <QByteArray>
#include <functional>
#include <type_traits>

namespace zr::meter
{

// Reads the fields of a complete response frame with `read`, then keeps them only if every byte
// was there; otherwise the result carries nothing but the reader's error.
template <typename Result, typename Read> Result Decode(const QByteArray& frame, Read read)
{
    FieldReader reader = FieldReader::Response(frame);
    Result result;
    read(reader, result);
    if (!reader.ok()) {
        result = Result();
        result.error = reader.error();
    }
    return result;
}

// The decoder of a batch's request: decodes with `decode` and hands a complete result to `take`;
// a short answer's text goes back to the link, which logs it.
template <typename DecodeFn, typename Take> link::Decoder Taking(DecodeFn decode, Take take)
{
    using Result = std::invoke_result_t<DecodeFn, const QByteArray&>;
    std::function<void(const Result&)> taker = std::move(take);
    return [decode = std::move(decode), taker = std::move(taker)](const QByteArray& frame) {
        const Result result = decode(frame);
        if (!result.ok())
            return result.error;
        if (taker)
            taker(result);
        return QString();
    };
}

} // namespace zr::meter
