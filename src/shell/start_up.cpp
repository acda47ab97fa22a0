#include "shell/start_up.h"

namespace zr::shell
{

StartUpPlan PlanStartUp(const QString& workingDirectory, bool markerPresent,
                        const std::optional<LoadedSettings>& loaded,
                        const std::optional<OperatingModes>& fixedModes)
{
    StartUpPlan plan;
    if (loaded) {
        plan.kept = loaded->values;
        plan.problems = loaded->problems;
    }
    plan.modes =
        fixedModes ? *fixedModes : DecideModes(markerPresent, plan.kept.master, plan.kept.noUser);
    // Both files belong to the directory the program was started in, not to the executable's.
    plan.helpPath = HelpPath(workingDirectory);
    plan.logPath = OperationLogPath(workingDirectory);
    return plan;
}

} // namespace zr::shell
