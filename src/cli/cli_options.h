#pragma once
// The command line of zr347-cli: common options, the command and its own options.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zr::cli
{

enum class Format { Text, Csv, Json };

enum class Command {
    Info,
    Readings,
    JournalYear,
    JournalEvents,
    JournalHalfHours,
    ScheduleRead,
    ScheduleWrite,
    SetClock,
    Sweep
};

struct CliOptions {
    QString port; // as the window's port list takes it; empty with `demo`
    bool demo = false;
    int baud = 4800;
    int address = 0;
    QString password;
    int timeoutMs = 500;
    int pauseMs = 50;
    Format format = Format::Text;
    QString output; // empty: stdout

    Command command = Command::Info;
    QDate date;                    // journal half-hours: the day (today when not given)
    QString file;                  // schedule read/write
    QDateTime clockTime;           // set-clock: the time to write; invalid: the computer's clock
    QList<int> addresses;          // sweep
    Command then = Command::Sweep; // sweep --then: Info or Readings; Sweep: none
};

struct ParsedCommandLine {
    CliOptions options;
    bool help = false;
    bool version = false;
    QString error; // a usage error, in one line
};

// args without the program's name.
ParsedCommandLine ParseCommandLine(const QStringList& args);
QString HelpText();

// "0-255", "0,3,7", "5" or a mix ("0-3,7"): ascending, each once; empty when malformed.
QList<int> ParseAddresses(const QString& text);

} // namespace zr::cli
