/*
 * Wires the link's address-search and silence signals to two keyed notices on the board. The board
 * is the context object of every connection, so the connections end when it is destroyed.
 */
#include "shell/link_notices.h"

#include "link/line_speed.h"
#include "link/meter_link.h"
#include "shell/line_controller.h"
#include "shell/notice_board.h"

namespace zr::shell
{

void ShowLinkNotices(link::MeterLink& link, NoticeBoard& notices, const LineController& line)
{
    using link::MeterLink;
    // QString copies of the keys are captured by value in each handler.
    const QString search = QLatin1String(kSearchNotice);
    const QString silent = QLatin1String(kSilentNotice);
    QObject::connect(&link, &MeterLink::addressSearchTrying, &notices,
                     [&notices, search](int address) {
                         // Each tried address overwrites the search notice under the same key.
                         notices.set(search, QStringLiteral("Поиск адреса: %1").arg(address));
                     });
    QObject::connect(&link, &MeterLink::addressSearchEnded, &notices,
                     [&notices, search](MeterLink::SearchEnd end) {
                         // Any end other than NotFound sets the search notice to an empty text.
                         notices.set(search,
                                     end == MeterLink::SearchEnd::NotFound
                                         ? QStringLiteral("Счетчик не найден ни по одному адресу")
                                         : QString());
                     });
    QObject::connect(&link, &MeterLink::meterSilent, &notices,
                     [&link, &notices, &line, search, silent](bool on) {
                         if (on) {
                             notices.set(silent,
                                         QStringLiteral("Счетчик не отвечает (адрес %1, %2 бит/с). "
                                                        "Поиск адреса: F3")
                                             .arg(link.address())
                                             .arg(link::BaudForIndex(line.settings().speedIndex)));
                             return;
                         }
                         // An answer, another address or the end of the connection: neither says
                         // more.
                         notices.clear(silent);
                         notices.clear(search);
                     });
    QObject::connect(&link, &MeterLink::connectionChanged, &notices,
                     [&notices, search] { notices.clear(search); });
}

} // namespace zr::shell
