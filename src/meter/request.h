#pragma once
// A request frame without its checksum (function code, length byte, payload), and the decoder of
// a write whose acknowledgement is all there is to take.

#include "link/batch.h"
#include "link/function_code.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zr::meter
{

inline QByteArray Request(link::FunctionCode function, const QByteArray& payload = {})
{
    QByteArray out;
    out.append(char(function));
    out.append(char(2 + payload.size()));
    return out + payload;
}

// An acknowledged write's operation-log event.
using OperationLogged = std::function<void(const QString& event)>;

// The decoder of an acknowledgement: runs `then` (when set) once the meter has taken the write.
inline link::Decoder OnAcknowledged(std::function<void()> then)
{
    return [then = std::move(then)](const QByteArray&) {
        if (then)
            then();
        return QString();
    };
}

// The acknowledgement that logs `event`.
inline link::Decoder LogsOnAcknowledged(const OperationLogged& logged, const QString& event)
{
    return OnAcknowledged(logged ? std::function<void()>([logged, event] { logged(event); })
                                 : std::function<void()>());
}

} // namespace zr::meter
