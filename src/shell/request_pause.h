#pragma once
// "Пауза между запросами, мс" of the "Связь" menu: the pause before each request of a batch
// (a long read goes as fast as the line allows; the idle cycle keeps its own pace), kept in the
// settings.

class QAction;
class QWidget;

namespace zr::link
{
class MeterLink;
}

namespace zr::shell
{

// Gives the link the kept pause now, and asks for a new one each time `item` is triggered (the
// dialog "DialogPause"); an accepted value goes to the link and into `*kept`.
void ConnectRequestPause(QAction* item, link::MeterLink* link, int* kept, QWidget* window);

} // namespace zr::shell
