#pragma once
// The commands of zr347-cli: each reads or writes through the session's link with the window's
// builders and decoders, and turns what arrived into the chosen format.

#include "cli_options.h"
#include "session.h"

#include <QByteArray>

namespace zr::cli
{

struct CommandResult {
    Outcome outcome;
    QByteArray output; // what goes to --output or stdout; also after a partial read
};

// Runs one command on an open session.
CommandResult RunCommand(Session& session, const CliOptions& options);

} // namespace zr::cli
