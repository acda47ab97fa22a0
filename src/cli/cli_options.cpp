/*
 * Turns the program's arguments into CliOptions in two stages. ParseCommandLine first sorts the
 * arguments into flags, option values and bare words, and stops at the first unknown option or at
 * a value option with nothing after it. When --help or --version was seen, it returns at that
 * point and checks nothing else. Otherwise it takes the command from the words, rejects a
 * command's own options on other commands, and then checks the line, output and command settings
 * in that order, stopping at the first error. ParseAddresses and the private ToInt do the number
 * checks, and HelpText is the fixed usage screen.
 */
#include "cli_options.h"

#include "link/line_speed.h"

#include <QMap>
#include <algorithm>

namespace zr::cli
{

namespace
{

// Names that take a value, either inline as --name=value or as the next argument. A later
// occurrence of the same name replaces the earlier one in ParseCommandLine's map.
const QStringList kValueOptions = {
    QStringLiteral("port"),     QStringLiteral("baud"),      QStringLiteral("address"),
    QStringLiteral("password"), QStringLiteral("timeout"),   QStringLiteral("pause"),
    QStringLiteral("format"),   QStringLiteral("output"),    QStringLiteral("date"),
    QStringLiteral("time"),     QStringLiteral("addresses"), QStringLiteral("then"),
};
// Names that take no value. Writing one of them with =value makes ParseCommandLine report it as an
// unknown option, because none of them is in kValueOptions.
const QStringList kFlags = {QStringLiteral("demo"), QStringLiteral("from-computer"),
                            QStringLiteral("help"), QStringLiteral("version")};

// Parses a decimal integer and accepts it only inside the inclusive range low to high. On failure
// *value is left untouched, so a caller's default survives. Empty text or text with trailing
// letters, such as "12a", fails the toInt conversion.
bool ToInt(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// The options each command accepts beyond the common ones.
QStringList OwnOptions(Command command)
{
    switch (command) {
    case Command::JournalHalfHours:
        return {QStringLiteral("date")};
    case Command::SetClock:
        return {QStringLiteral("from-computer"), QStringLiteral("time")};
    case Command::Sweep:
        return {QStringLiteral("addresses"), QStringLiteral("then")};
    default:
        return {};
    }
}

// Every name that some command owns. ParseCommandLine checks each one against OwnOptions, so
// --date given to readings fails, while common options such as --port are never checked here.
const QStringList kOwnOptions = {QStringLiteral("date"), QStringLiteral("from-computer"),
                                 QStringLiteral("time"), QStringLiteral("addresses"),
                                 QStringLiteral("then")};

} // namespace

// Each comma-separated part is either one address or a FIRST-LAST range. A part with no dash has
// one end, so ends.first() and ends.last() are the same text. For example, "0-3,7" adds 0, 1, 2, 3
// and then 7. An empty part, a part with two dashes, a number outside 0-255 or a reversed range
// such as "5-2" makes the whole result empty.
QList<int> ParseAddresses(const QString& text)
{
    QList<int> addresses;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        int first = 0;
        int last = 0;
        if (ends.size() > 2 || !ToInt(ends.first().trimmed(), 0, 255, &first) ||
            !ToInt(ends.last().trimmed(), 0, 255, &last) || last < first)
            return {};
        // A repeat anywhere rejects the whole list. For example, "0-3,2" fails when 2 is met a
        // second time, so callers can treat an empty list as the only sign of an error.
        for (int a = first; a <= last; ++a) {
            if (addresses.contains(a))
                return {};
            addresses << a;
        }
    }
    // The parts may come in any order, so the sort is what makes the result ascending. For
    // example, "7,0-1" gives 0, 1, 7.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// Returns at the first error with only `error` set. The options are then partly filled and must
// not be used.
ParsedCommandLine ParseCommandLine(const QStringList& args)
{
    ParsedCommandLine parsed;
    CliOptions& o = parsed.options;
    QMap<QString, QString> values;
    QStringList flags;
    QStringList words;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // -h is the only short option. Any other argument that does not start with "--", and a
        // bare "--", goes to the words that name the command and its operands.
        if (arg == QLatin1String("-h")) {
            flags << QStringLiteral("help");
            continue;
        }
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            words << arg;
            continue;
        }
        QString name = arg.mid(2);
        QString value;
        // With "--name=value" the text after the first '=' is the value, even when it is empty.
        // For example, "--output=" gives an empty output, which means standard output.
        const int equals = int(name.indexOf(QLatin1Char('=')));
        const bool inlineValue = equals >= 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        if (kFlags.contains(name) && !inlineValue) {
            flags << name;
        } else if (kValueOptions.contains(name)) {
            // A separate value is always the next argument, even when it starts with "--". For
            // example, "--password --demo" sets the password to "--demo".
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    parsed.error = QStringLiteral("--%1 needs a value").arg(name);
                    return parsed;
                }
                value = args[++i];
            }
            values[name] = value;
        } else {
            parsed.error = QStringLiteral("unknown option %1").arg(arg);
            return parsed;
        }
    }
    parsed.help = flags.contains(QStringLiteral("help"));
    parsed.version = flags.contains(QStringLiteral("version"));
    // Help and version win over every later check, so "--help" with no command and no port still
    // succeeds. An unknown option or a missing value has already failed in the loop above.
    if (parsed.help || parsed.version)
        return parsed;
    const auto fail = [&parsed](const QString& text) {
        parsed.error = text;
        return parsed;
    };

    // The command.
    if (words.isEmpty())
        return fail(QStringLiteral("no command given (see --help)"));
    // After takeFirst, words holds only the operands. sub is the first of them, or empty when
    // there are none, which makes "journal" alone fail with the list of choices.
    const QString command = words.takeFirst();
    const QString sub = words.isEmpty() ? QString() : words.first();
    // How many operands the command may take. journal takes its subcommand, and schedule takes its
    // subcommand and the file, so "schedule read a.tsc b" fails on "b".
    int operands = 0;
    if (command == QLatin1String("info")) {
        o.command = Command::Info;
    } else if (command == QLatin1String("readings")) {
        o.command = Command::Readings;
    } else if (command == QLatin1String("journal")) {
        operands = 1;
        if (sub == QLatin1String("year"))
            o.command = Command::JournalYear;
        else if (sub == QLatin1String("events"))
            o.command = Command::JournalEvents;
        else if (sub == QLatin1String("half-hours"))
            o.command = Command::JournalHalfHours;
        else
            return fail(QStringLiteral("journal: year, events or half-hours"));
    } else if (command == QLatin1String("schedule")) {
        operands = 2;
        if (sub == QLatin1String("read"))
            o.command = Command::ScheduleRead;
        else if (sub == QLatin1String("write"))
            o.command = Command::ScheduleWrite;
        else
            return fail(QStringLiteral("schedule: read FILE.tsc or write FILE.tsc"));
        if (words.size() < 2)
            return fail(QStringLiteral("schedule %1: the .tsc file is missing").arg(sub));
        o.file = words[1];
    } else if (command == QLatin1String("set-clock")) {
        o.command = Command::SetClock;
    } else if (command == QLatin1String("sweep")) {
        o.command = Command::Sweep;
    } else {
        return fail(QStringLiteral("unknown command %1").arg(command));
    }
    // words[operands] is the first operand beyond the allowed count. For example, "info extra"
    // reports "extra".
    if (words.size() > operands)
        return fail(QStringLiteral("unexpected argument %1").arg(words[operands]));
    const QStringList own = OwnOptions(o.command);
    for (const QString& name : kOwnOptions) {
        if ((values.contains(name) || flags.contains(name)) && !own.contains(name))
            return fail(QStringLiteral("--%1 does not apply to %2").arg(name, command));
    }

    // The line.
    o.demo = flags.contains(QStringLiteral("demo"));
    o.port = values.value(QStringLiteral("port"));
    // Exactly one of the two is required. Giving both makes both sides true, and giving neither
    // makes both sides false, so either way the check fails.
    if (o.demo == !o.port.isEmpty())
        return fail(QStringLiteral("give either --port NAME or --demo"));
    // The number is range-checked first and then must be a speed that link::IndexOfBaud finds,
    // which a negative index rules out. Without --baud, the 4800 default is kept.
    if (values.contains(QStringLiteral("baud")) &&
        (!ToInt(values[QStringLiteral("baud")], 1, 1000000, &o.baud) ||
         link::IndexOfBaud(o.baud) < 0))
        return fail(QStringLiteral("--baud: 4800, 9600, 19200 or 38400"));
    if (values.contains(QStringLiteral("address")) &&
        !ToInt(values[QStringLiteral("address")], 0, 255, &o.address))
        return fail(QStringLiteral("--address: 0 to 255"));
    o.password = values.value(QStringLiteral("password"));
    if (values.contains(QStringLiteral("timeout")) &&
        !ToInt(values[QStringLiteral("timeout")], 1, 600000, &o.timeoutMs))
        return fail(QStringLiteral("--timeout: milliseconds, 1 or more"));
    if (values.contains(QStringLiteral("pause")) &&
        !ToInt(values[QStringLiteral("pause")], 0, 600000, &o.pauseMs))
        return fail(QStringLiteral("--pause: milliseconds, 0 or more"));

    // The output.
    const QString format = values.value(QStringLiteral("format"), QStringLiteral("text"));
    // The format defaults to "text" when --format is absent, so only an explicitly wrong value
    // fails here.
    if (format == QLatin1String("text"))
        o.format = Format::Text;
    else if (format == QLatin1String("csv"))
        o.format = Format::Csv;
    else if (format == QLatin1String("json"))
        o.format = Format::Json;
    else
        return fail(QStringLiteral("--format: text, csv or json"));
    o.output = values.value(QStringLiteral("output"));
    // These three commands accept no --format even when it names the default text. The check runs
    // after the format was parsed, so an invalid name reports the format error first.
    if ((o.command == Command::ScheduleRead || o.command == Command::ScheduleWrite ||
         o.command == Command::SetClock) &&
        values.contains(QStringLiteral("format")))
        return fail(QStringLiteral("--format does not apply to %1").arg(command));

    // The commands' own options.
    if (values.contains(QStringLiteral("date"))) {
        // The date must match DD.MM.YYYY exactly. For example, "1.2.2024" does not parse, and
        // 31.12.1999 parses but is before the allowed start. Because of the own-options check
        // above, only journal half-hours can get here with a date.
        o.date = QDate::fromString(values[QStringLiteral("date")], QStringLiteral("dd.MM.yyyy"));
        if (!o.date.isValid() || o.date < QDate(2000, 1, 1))
            return fail(QStringLiteral("--date: DD.MM.YYYY, 01.01.2000 or later"));
    } else {
        // Every command gets today's date when none is given, although only the half-hour journal
        // reads it.
        o.date = QDate::currentDate();
    }
    if (o.command == Command::SetClock) {
        const bool fromComputer = flags.contains(QStringLiteral("from-computer"));
        const bool given = values.contains(QStringLiteral("time"));
        // Exactly one source of time is required. With --from-computer, clockTime stays invalid,
        // and the set-clock command treats an invalid time as the computer's clock.
        if (fromComputer == given)
            return fail(
                QStringLiteral("set-clock: --from-computer or --time \"DD.MM.YYYY HH:MM:SS\""));
        if (given) {
            o.clockTime = QDateTime::fromString(values[QStringLiteral("time")],
                                                QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            if (!o.clockTime.isValid())
                return fail(QStringLiteral("--time: \"DD.MM.YYYY HH:MM:SS\""));
        }
    }
    // Without --then, o.then keeps its default of Sweep, which the sweep command treats as nothing
    // to read after finding the meters.
    if (o.command == Command::Sweep) {
        if (!values.contains(QStringLiteral("addresses")))
            return fail(QStringLiteral("sweep: --addresses FIRST-LAST is missing"));
        o.addresses = ParseAddresses(values[QStringLiteral("addresses")]);
        if (o.addresses.isEmpty())
            return fail(QStringLiteral("--addresses: 0-255, 0,3,7 or a mix, each address once"));
        const QString then = values.value(QStringLiteral("then"));
        if (then == QLatin1String("info"))
            o.then = Command::Info;
        else if (then == QLatin1String("readings"))
            o.then = Command::Readings;
        else if (!then.isEmpty())
            return fail(QStringLiteral("--then: info or readings"));
    }
    return parsed;
}

// Fixed text, printed for --help. The exit codes it lists are the values the commands return in
// their outcomes.
QString HelpText()
{
    return QStringLiteral(
        "Usage: zr347-cli (--port NAME | --demo) [options] COMMAND\n"
        "\n"
        "Reads and programs ZR-347 meters with the same requests as the window.\n"
        "\n"
        "Commands:\n"
        "  info                            the meter's identity, clock and state\n"
        "  readings                        the readings of tariffs 1-8, phases and peaks\n"
        "  journal year                    the yearly journal\n"
        "  journal events                  the event journal (1600 records)\n"
        "  journal half-hours [--date DD.MM.YYYY]\n"
        "                                  the half-hour power profile of a day (today)\n"
        "  schedule read FILE.tsc          reads the tariff schedule into a file\n"
        "  schedule write FILE.tsc         writes a schedule file into the meter\n"
        "  set-clock --from-computer | --time \"DD.MM.YYYY HH:MM:SS\"\n"
        "                                  sets the meter's clock (keeps its summer-time flag)\n"
        "  sweep --addresses 0-255 [--then info|readings]\n"
        "                                  lists the meters that answer on the line\n"
        "\n"
        "Options:\n"
        "  --port NAME       serial port, as the window takes it (a name or device path;\n"
        "                    on Windows also a number: 3 is COM3)\n"
        "  --demo            the built-in simulated meter instead of a port\n"
        "  --baud N          line speed: 4800 (default), 9600, 19200, 38400\n"
        "  --address N       meter address 0-255 (default 0)\n"
        "  --password TEXT   access password for writes (default empty)\n"
        "  --timeout MS      answer time-out (default 500)\n"
        "  --pause MS        pause before each request (default 50)\n"
        "  --format F        text (default), csv or json\n"
        "  --output FILE     write the result there instead of standard output\n"
        "  --help, --version\n"
        "\n"
        "Exit status: 0 done, 2 usage error, 3 port cannot be opened, 4 the meter does not\n"
        "answer, 5 the meter answered with an error, 6 partial (the meter stopped answering,\n"
        "or Ctrl-C, after at least one answer). The reason goes to standard error.\n");
}

} // namespace zr::cli
