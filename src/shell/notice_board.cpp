/*
 * Keeps keyed notices in the order they were put up and shows the newest one's text in the panel.
 * Setting a key first removes its old entry, so a replaced notice moves to the end and an empty
 * text just removes it.
 */
#include "shell/notice_board.h"

#include "shell/status_panels.h"

#include <QLabel>

namespace zr::shell
{

NoticeBoard::NoticeBoard(QLabel* panel, QObject* parent) : QObject(parent), panel_(panel) {}

void NoticeBoard::set(const QString& key, const QString& text)
{
    notices_.removeIf(
        [&key](const QPair<QString, QString>& notice) { return notice.first == key; });
    if (!text.isEmpty())
        notices_.append({key, text});
    Show();
}

void NoticeBoard::clear(const QString& key)
{
    set(key, QString());
}

QString NoticeBoard::text(const QString& key) const
{
    for (const auto& notice : notices_) {
        if (notice.first == key)
            return notice.second;
    }
    return {};
}

void NoticeBoard::Show()
{
    ShowNotice(panel_, notices_.isEmpty() ? QString() : notices_.last().second);
}

} // namespace zr::shell
