/*
 * Decodes the power-line modem's group, address and route answers into the tab's texts, and builds
 * the three write batches. Each builder first checks its inputs and returns a refused batch with a
 * message when a value is out of range. Otherwise WithOpening puts the write request after the
 * write opening and attaches an acknowledgement decoder. That decoder logs an event text built
 * from the values given at build time.
 */
#include "meter/plc.h"

#include "link/function_code.h"
#include "meter/decode.h"
#include "meter/encodings.h"
#include "meter/request.h"
#include "meter/write_opening.h"

#include <optional>

namespace zr::meter
{

namespace
{

using namespace zr::link;
using link::Batch;

// The largest 24-bit value, because the number is written with AppendU24.
constexpr uint32_t kMaxRepeaterNumber = 16777215;

bool IsByte(int value)
{
    return value >= 0 && value <= 255;
}

std::optional<Batch> RouteRefusal(int route)
{
    // Valid routes are 0..kPlcRoutes − 1. A refusal comes back wrapped so that callers can return
    // it at once; nullopt means the route is valid.
    if (route < 0 || route >= kPlcRoutes)
        return Batch::Refused(QStringLiteral("Номер маршрута должен быть от 0 до 3."));
    return std::nullopt;
}

Batch WithOpening(QByteArray request, const OperationLogged& logged, const QString& event)
{
    // The write is added after the opening batch's requests, so the batch runs the opening first.
    Batch batch = WriteBatchOpening();
    batch.add(request, LogsOnAcknowledged(logged, event));
    return batch;
}

std::optional<uint32_t> RepeaterNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the text are ignored. Parsing into 64 bits lets a value above 24 bits be
    // rejected instead of wrapped, so "-1", "16777216" and "12a" are all refused.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > qlonglong(kMaxRepeaterNumber))
        return std::nullopt;
    return uint32_t(n);
}

} // namespace

PlcAddressInfo DecodePlcAddress(const QByteArray& frame)
{
    return Decode<PlcAddressInfo>(frame, [](FieldReader& r, PlcAddressInfo& v) {
        v.group = r.u8(2);
        v.address = r.u8(3);
        v.groupText = QString::number(v.group);
        v.addressText = QString::number(v.address);
    });
}

PlcRouteInfo DecodePlcRoute(const QByteArray& frame)
{
    return Decode<PlcRouteInfo>(frame, [](FieldReader& r, PlcRouteInfo& v) {
        v.route = r.u8(2);
        // A route above 3 has no row but is still decoded without error.
        v.hasRow = v.route < kPlcRoutes;
        // Length byte 7 marks a set route. Any other value leaves both cell texts empty, which
        // clears the row.
        v.present = r.u8(1) == 7;
        if (v.present) {
            v.repeaterAddress = r.u8(3);
            v.repeaterNumber = r.u24(4);
            v.addressText = QString::number(v.repeaterAddress);
            v.numberText = QString::number(v.repeaterNumber);
        }
    });
}

Batch BuildPlcAddressWrite(int group, int address, const OperationLogged& logged)
{
    if (!IsByte(group) || !IsByte(address))
        return Batch::Refused(QStringLiteral("Plc-группа и Plc-адрес должны быть от 0 до 255."));
    // The payload is the group byte, then the address byte: group 5 with address 17 gives 05 11.
    return WithOpening(Request(WritePlcAddress, QByteArray(1, char(group)) + char(address)), logged,
                       PlcAddressLogText(group, address));
}

Batch BuildRouteWrite(int route, int repeaterAddress, const QString& numberText,
                      const OperationLogged& logged)
{
    if (auto refused = RouteRefusal(route))
        return *refused;
    if (!IsByte(repeaterAddress))
        return Batch::Refused(QStringLiteral("Адрес ретранслятора должен быть от 0 до 255."));
    const std::optional<uint32_t> number = RepeaterNumber(numberText);
    if (!number)
        return Batch::Refused(QStringLiteral("Номер для записи должен быть целым числом "
                                             "от 0 до 16777215."));
    // The payload is the route, the repeater address and then the 3-byte number. That is five
    // bytes, so Request writes length byte 7.
    QByteArray payload = QByteArray(1, char(route)) + char(repeaterAddress);
    AppendU24(payload, *number);
    return WithOpening(Request(WriteRoute, payload), logged,
                       RouteWriteLogText(route, repeaterAddress, numberText));
}

Batch BuildRouteDeletion(int route, const OperationLogged& logged)
{
    if (auto refused = RouteRefusal(route))
        return *refused;
    // This is the same function as the route write, carrying only the route byte, so its length
    // byte is 3.
    return WithOpening(Request(WriteRoute, QByteArray(1, char(route))), logged,
                       RouteDeletionLogText(route));
}

QString PlcAddressLogText(int group, int address)
{
    return QStringLiteral("Plc-группа=%1, Plc-адрес=%2").arg(group).arg(address);
}

QString RouteWriteLogText(int route, int repeaterAddress, const QString& numberText)
{
    // The number is logged as typed, not as parsed, so any blanks around it stay in the log text.
    return QStringLiteral("Plc-Маршрут=%1, адрес=%2, номер=").arg(route).arg(repeaterAddress) +
           numberText;
}

QString RouteDeletionLogText(int route)
{
    return QStringLiteral("Plc-Маршрут=%1 удален").arg(route);
}

} // namespace zr::meter
