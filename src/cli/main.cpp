// zr347-cli: the meter from a script. Reads and programs ZR-347 meters through the same link,
// builders and decoders as the window, with no window.

#include "cli_options.h"
#include "commands.h"
#include "session.h"
#include "shell/russian_formats.h"
#include "text_output.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zr::cli;

namespace
{

// Prints the outcome's one-line reason to stderr and returns its exit code, so every failure path
// is a single return.
int Fail(const Outcome& outcome)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(outcome.reason));
    return outcome.code;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zr347-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZR347_VERSION));
    zr::shell::UseRussianFormats();
    // Drops the program's own name; help and version are checked before the parse error, so they
    // win over it.
    const ParsedCommandLine parsed = ParseCommandLine(app.arguments().mid(1));
    if (parsed.help) {
        std::fputs(qUtf8Printable(HelpText()), stdout);
        return ExitOk;
    }
    if (parsed.version) {
        std::printf("zr347-cli %s\n", ZR347_VERSION);
        return ExitOk;
    }
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "zr347-cli: %s\n", qUtf8Printable(parsed.error));
        return ExitUsage;
    }
    // Installed before the session exists, so Ctrl-C during open or any batch sets the flag the
    // session watches.
    Session::CatchInterrupt();
    Session session(parsed.options);
    if (const Outcome opened = session.open(); !opened.ok())
        return Fail(opened);
    const CommandResult result = RunCommand(session, parsed.options);
    // Output is written even when the command failed (a partial read); a failed write replaces the
    // command's outcome with ExitUsage.
    if (!result.output.isEmpty()) {
        if (const QString error = WriteResult(parsed.options.output, result.output);
            !error.isEmpty())
            return Fail({ExitUsage, error});
    }
    return result.outcome.ok() ? ExitOk : Fail(result.outcome);
}
