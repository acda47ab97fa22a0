#pragma once
// What the window decides once when it is created, as one function of what the machine holds:
// the kept settings, the production marker and the working directory.

#include "shell/app_settings.h"
#include "shell/operating_modes.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zr::shell
{

struct StartUpPlan {
    OperatingModes modes;
    AppSettings kept; // the defaults when nothing is kept
    // Stored values of the wrong type (replaced by their defaults), shown once the window is up.
    QStringList problems;
    QString helpPath;
    QString logPath;
};

// `loaded`: the kept settings, none when the window keeps nothing; `fixedModes`: modes given by
// the caller (tests, pictures), which win over the marker and the access flags.
StartUpPlan PlanStartUp(const QString& workingDirectory, bool markerPresent,
                        const std::optional<LoadedSettings>& loaded,
                        const std::optional<OperatingModes>& fixedModes);

} // namespace zr::shell
