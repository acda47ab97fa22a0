/*
 * Picks the file the help command opens: the working directory's help file first, then the
 * installed or source-tree guide. It also builds the message shown when none exists.
 */
#include "shell/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace zr::shell
{

QString ChooseHelpFile(const QString& helpPath, const QStringList& guides)
{
    // helpPath is returned as given; only a guide's path is converted to native separators.
    if (QFileInfo(helpPath).isFile())
        return helpPath;
    for (const QString& guide : guides) {
        if (QFileInfo(guide).isFile())
            return QDir::toNativeSeparators(guide);
    }
    return {};
}

QStringList GuideLocations(const QString& applicationDir, const QString& sourceGuide)
{
    QStringList guides{
        QDir::cleanPath(applicationDir + QStringLiteral("/../share/zr347/guide/index.html"))};
    if (!sourceGuide.isEmpty())
        guides.append(sourceGuide);
    return guides;
}

QString NoHelpText(const QString& helpPath)
{
    return QStringLiteral("Справка не найдена: нет ни файла ") + helpPath +
           QStringLiteral(", ни руководства пользователя, установленного с программой.");
}

} // namespace zr::shell
