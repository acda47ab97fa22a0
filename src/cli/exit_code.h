#pragma once
// What zr347-cli tells a script by its exit status.

namespace zr::cli
{

enum ExitCode {
    ExitOk = 0,
    ExitUsage = 2,      // the command line or an input file is wrong
    ExitPort = 3,       // the port cannot be opened
    ExitNoAnswer = 4,   // the meter never answered
    ExitMeterError = 5, // the meter answered with an error
    ExitPartial = 6,    // it stopped answering (or Ctrl-C) after at least one answer
};

} // namespace zr::cli
