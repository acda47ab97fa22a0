#pragma once
// What "&Справка" opens: the help file of the working directory, else the user guide.

#include <QString>
#include <QStringList>

namespace zr::shell
{

// The help file `helpPath` when it exists (a site may keep its own there); otherwise the first
// of `guides` that exists; empty when there is none.
QString ChooseHelpFile(const QString& helpPath, const QStringList& guides);

// Where the user guide may lie: installed under <prefix>/share beside the program's bin/ (also
// in a package unpacked anywhere), then `sourceGuide`, the source tree's copy for runs from a
// build.
QStringList GuideLocations(const QString& applicationDir, const QString& sourceGuide);

// The message for a help that is nowhere.
QString NoHelpText(const QString& helpPath);

} // namespace zr::shell
