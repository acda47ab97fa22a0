#pragma once
// What the link's state says in the status bar's notice panel while it matters: the address
// search's progress and end, and a meter that has not answered since connecting.

namespace zr::link
{
class MeterLink;
}

namespace zr::shell
{

class LineController;
class NoticeBoard;

// Keys of the link's notices on the board.
inline constexpr char kSearchNotice[] = "address search";
inline constexpr char kSilentNotice[] = "silent meter";

// The silent meter's notice names the address and the speed applied by `line`.
void ShowLinkNotices(link::MeterLink& link, NoticeBoard& notices, const LineController& line);

} // namespace zr::shell
