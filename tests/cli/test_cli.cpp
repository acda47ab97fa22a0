// zr347-cli's commands, outputs and exit codes, as a script sees them.

#include "cli/cli_options.h"
#include "cli/exit_code.h"
#include "cli_run.h"
#include "link/meter_link.h"
#include "meter/device_state.h"
#include "platform/serial_port.h"
#include "production/operation_log.h"
#include "schedule/file.h"
#include "schedule/support.h"
#include "schedule/transfer.h"
#include "suites.h"
#include "support/run_until.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace zr::cli::test
{

using zr::test::CliRun;
using zr::test::RunCli;
using zr::test::SimTool;

namespace
{

// Parses stdout as one JSON object; output that is not valid JSON yields an empty object, so the
// field checks that follow fail instead of crashing.
QJsonObject JsonObject(const CliRun& run)
{
    return QJsonDocument::fromJson(run.out).object();
}

// The CSV's lines without the byte-order mark.
QStringList CsvLines(const QByteArray& csv)
{
    QString text = QString::fromUtf8(csv);
    // QString::fromUtf8 keeps the byte-order mark as a U+FEFF character, which would otherwise
    // stick to the first field of the title line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Rows end in CRLF, so "a\r\nb\r\n" splits into "a", "b" and a trailing empty string; the next
    // step drops that empty string so the row count is exact.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Anchored at both ends and down to whole seconds, so a fraction, a trailing "Z" or a zone offset
// makes the match fail.
const QRegularExpression kIsoTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));

// A schedule unlike the simulated meter's: three records, two holidays, a transfer, limit 3.
QByteArray ScheduleFileImage()
{
    using namespace zr::schedule;
    using namespace zr::schedule::test;
    // Load fills the schedule from the three records; each Days and Months set names the weekdays
    // and months that a record applies to.
    Schedule s;
    Load(s, {Rec("00:00", 3, 0, 1, Days({1, 2, 3, 4, 5}), Months({1, 2, 3, 4, 5, 6})),
             Rec("07:30", 5, 10, 6, Days({1, 2, 3, 4, 5}), Months({1, 2, 3, 4, 5, 6})),
             Rec("00:00", 8, 0, 1, Days({6, 7}), Months({7, 8, 9, 10, 11, 12}))});
    s.InsertHoliday({1, 7});
    s.InsertHoliday({5, 9});
    s.InsertTransfer({QDate(2027, 3, 8), 6});
    // The coefficient is 3 so that scheduleRoundTrip can look for CoefficientWrittenLog(3) in the
    // operation log.
    s.SetCoefficient(3);
    // The image is the exact byte sequence that the CLI's write and read, and the window's read,
    // are each compared against.
    return BuildFileImage(s);
}

// The window's read of the meter's schedule (the schedule tab's batch and collection), on the
// serial port the program opens.
QByteArray WindowReadsSchedule(const QString& path)
{
    platform::SerialPort port;
    link::MeterLink link(port);
    meter::DeviceState device;
    // The device state is attached before connecting so that it sees the session from its start.
    device.attach(link);
    // The same send pause as the "--pause 5" used by the CLI runs against the simulator.
    link.setSendPause(5);
    // On a failed connect an empty array comes back, and the caller's comparison with the image
    // fails.
    if (!link.ActionConnectExecute(path))
        return {};
    schedule::Schedule model;
    bool finished = false;
    // Queued after the session's start, as a click would be.
    QTest::qWait(300);
    // The callback is the only place finished becomes true, so model is complete only once the
    // whole batch has answered.
    link.Enqueue(schedule::BuildScheduleRead({}, [&](const schedule::ScheduleRead& read) {
        read.ApplyTo(model);
        finished = true;
    }));
    // Waits until the callback has run, for at most 60 seconds; after a time-out finished stays
    // false.
    zr::test::RunUntil([&] { return finished; }, 60000);
    // Disconnects before returning, since the next CLI run in scheduleRoundTrip opens the same
    // device path.
    link.ActionDisconnectExecute(path);
    // A read that did not finish gives an empty array rather than the image of a half-filled
    // model.
    return finished ? schedule::BuildFileImage(model) : QByteArray();
}

} // namespace

// Each slot starts the CLI binary as a separate process, or a simulator on a pseudo-terminal, and
// checks only its exit code, stdout and stderr.
class CliTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a command line with a word that the one-line usage error must contain, such
    // as the option it rejects.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QStringList demo{QStringLiteral("--demo")};
        QTest::newRow("no command") << demo << "no command";
        QTest::newRow("unknown command") << demo + QStringList{"read"} << "unknown command";
        // info with neither --port nor --demo has no line to talk to.
        QTest::newRow("no line") << QStringList{"info"} << "--port";
        QTest::newRow("port and demo") << QStringList{"--demo", "--port", "x", "info"} << "--port";
        QTest::newRow("unknown option") << demo + QStringList{"info", "--fast"} << "--fast";
        QTest::newRow("format") << demo + QStringList{"info", "--format", "xml"} << "--format";
        // 1200 baud is refused, like address 256, just past the 0–255 range that addressLists
        // accepts.
        QTest::newRow("baud") << demo + QStringList{"info", "--baud", "1200"} << "--baud";
        QTest::newRow("address") << demo + QStringList{"info", "--address", "256"} << "--address";
        QTest::newRow("journal kind") << demo + QStringList{"journal", "month"} << "journal";
        // --date is refused on readings, while journal half-hours accepts it.
        QTest::newRow("date elsewhere")
            << demo + QStringList{"readings", "--date", "01.01.2026"} << "--date";
        // 31.02.2026 is a date that does not exist, so it is refused even though it has the right
        // shape.
        QTest::newRow("bad date") << demo + QStringList{"journal", "half-hours", "--date",
                                                        "31.02.2026"}
                                  << "--date";
        QTest::newRow("schedule file") << demo + QStringList{"schedule", "read"} << "file";
        // set-clock needs exactly one clock source, so giving none (here) or both (next row) is an
        // error.
        QTest::newRow("clock source") << demo + QStringList{"set-clock"} << "set-clock";
        QTest::newRow("both clock sources")
            << demo + QStringList{"set-clock", "--from-computer", "--time", "01.01.2026 00:00:00"}
            << "set-clock";
        QTest::newRow("sweep range") << demo + QStringList{"sweep"} << "--addresses";
        QTest::newRow("sweep bad range")
            << demo + QStringList{"sweep", "--addresses", "10-3"} << "--addresses";
        // journal is refused as a --then command after sweep.
        QTest::newRow("sweep then")
            << demo + QStringList{"sweep", "--addresses", "0-3", "--then", "journal"} << "--then";
        QTest::newRow("extra word") << demo + QStringList{"info", "now"} << "now";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        // No work directory is given, so the CLI runs in the test's current directory.
        const CliRun run = RunCli(args);
        // Every row, whatever its cause, must give the same usage exit status.
        QCOMPARE(run.exitCode, int(ExitUsage));
        QVERIFY2(run.errText().contains(said), qPrintable(run.errText()));
        // errText is trimmed, so a trailing newline passes; only a message that spans several
        // lines fails.
        QVERIFY(!run.errText().contains(QLatin1Char('\n')));
        QVERIFY(run.out.isEmpty());
    }

    void addressLists()
    {
        // Ranges are inclusive and can be mixed with single addresses: "0-3,7" gives 0, 1, 2, 3,
        // 7.
        QCOMPARE(ParseAddresses(QStringLiteral("0-3,7")), (QList<int>{0, 1, 2, 3, 7}));
        // The result comes back sorted whatever the input order.
        QCOMPARE(ParseAddresses(QStringLiteral("9,3")), (QList<int>{3, 9}));
        // 0-255 is the widest accepted range, with 256 addresses.
        QCOMPARE(ParseAddresses(QStringLiteral("0-255")).size(), 256);
        // Each bad form gives an empty list: an empty string, an open range, a reversed range, an
        // address past 255, a repeated address, a value inside a listed range, and a non-number.
        for (const char* bad : {"", "1-", "3-1", "0-256", "1,1", "2,0-3", "a"})
            QVERIFY2(ParseAddresses(QString::fromLatin1(bad)).isEmpty(), bad);
    }

    void helpIsEnglishAndNeedsNoLine()
    {
        // --help is given alone, with no --port or --demo, and must still exit 0.
        const CliRun run = RunCli({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        for (const char* text :
             {"Usage: zr347-cli", "sweep --addresses", "--pause MS", "Exit status", "6 partial"})
            QVERIFY2(run.outText().contains(QLatin1String(text)), text);
    }

    // The demo meter's identity and state, in JSON with numbers as numbers and ISO times.
    void demoInfoJson()
    {
        const CliRun run = RunCli({"--demo", "info", "--format", "json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject info = JsonObject(run);
        QCOMPARE(info.value("factoryNumber").toInt(), 347015);
        // The factory number must be a JSON number, not a string; QJsonValue keeps every number as
        // a double.
        QVERIFY(info.value("factoryNumber").isDouble());
        QCOMPARE(info.value("type").toString(), QStringLiteral("ЗуР347.01"));
        QCOMPARE(info.value("version").toString(), QStringLiteral("2.15"));
        QVERIFY(kIsoTime.match(info.value("clock").toString()).hasMatch());
        QCOMPARE(info.value("billingDay").toInt(), 1);
        QVERIFY(info.value("integrationMinutes").isDouble());
        QVERIFY(info.value("runningSeconds").toDouble() > 0);
        QVERIFY(info.value("summerTime").isBool());
        QVERIFY(info.value("tariff").toInt() >= 1);
        // The ddm array has three entries, and the first one's status is text.
        QCOMPARE(info.value("ddm").toArray().size(), 3);
        QCOMPARE(info.value("ddm").toArray()[0].toObject().value("status").toString(),
                 QStringLiteral("в норме"));
        // A read that completes carries no "partial" key at all, not even one set to false.
        QVERIFY(!info.contains("partial"));
        QVERIFY(run.err.isEmpty());
    }

    void demoInfoText()
    {
        const CliRun run = RunCli({"--demo", "info"});
        QCOMPARE(run.exitCode, 0);
        // Each expected line ends in "\n", so every field must stand on its own line with exactly
        // this label and value.
        for (const char* line : {"Заводской номер: 347015\n", "Версия ПО: 2.15\n",
                                 "Тип: ЗуР347.01\n", "Тест часов: Ok\n"})
            QVERIFY2(run.outText().contains(QString::fromUtf8(line)), line);
    }

    // Dates and numbers in Russian form on a system whose locale is C.
    void russianFormatsUnderTheCLocale()
    {
        // Keeps the earlier value of each variable, with nullopt for one that was unset, so
        // restoring it unsets it instead of leaving it empty.
        QList<std::pair<const char*, std::optional<QByteArray>>> kept;
        for (const char* name : {"LANG", "LC_ALL"}) {
            kept.append({name, qEnvironmentVariableIsSet(name)
                                   ? std::optional<QByteArray>(qgetenv(name))
                                   : std::nullopt});
            // LC_ALL takes precedence over LANG, so the child process, which inherits this
            // environment, runs under the C locale.
            qputenv(name, "C.UTF-8");
        }
        const CliRun run = RunCli({"--demo", "info"});
        // The environment is restored before any QCOMPARE, because a failing compare returns from
        // the slot and would skip the restore.
        for (const auto& [name, value] : kept)
            value ? qputenv(name, *value) : qunsetenv(name);
        QCOMPARE(run.exitCode, 0);
        // The date must be dd.MM.yyyy, and the reading must use a decimal comma with three
        // decimals, for example "Показания (тек. тариф): 1234,567".
        for (const char* pattern : {R"(\nДата и время: \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\n)",
                                    R"(\nПоказания \(тек\. тариф\): \d+,\d{3}\n)"})
            QVERIFY2(run.outText().contains(QRegularExpression(QString::fromUtf8(pattern))),
                     qPrintable(run.outText()));
    }

    // --output writes the file and nothing to stdout; without a terminal no progress either.
    void readingsToFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("readings.json");
        const CliRun run = RunCli({"--demo", "readings", "--format", "json", "--output", path});
        QCOMPARE(run.exitCode, 0);
        // With --output, stdout stays empty; stderr is a pipe, not a terminal, so no progress is
        // printed there either.
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject readings = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(readings.value("factoryNumber").toInt(), 347015);
        const QJsonArray tariffs = readings.value("tariffs").toArray();
        QCOMPARE(tariffs.size(), 8);
        double sum = 0;
        for (const QJsonValue& t : tariffs)
            sum += t.toObject().value("current").toDouble();
        QVERIFY(sum > 0);
        // currentSum must equal the sum of the eight tariffs' current values; the 0.01 tolerance
        // allows for rounding in the printed figures.
        QVERIFY(qAbs(readings.value("currentSum").toDouble() - sum) < 0.01);
        QCOMPARE(readings.value("phases").toArray().size(), 6);
        QVERIFY(kIsoTime.match(readings.value("peaks").toObject().value("peakTime").toString())
                    .hasMatch());
    }

    // On a terminal stderr counts the records; elsewhere (every other test) it stays silent.
    void progressOnTerminal()
    {
        // script runs the CLI under a pseudo-terminal, so its stderr is a terminal; without the
        // script tool the test is skipped, not failed.
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("script (util-linux) is not installed");
        QProcess script;
        // -q suppresses script's own messages, -e passes on the child's exit status, -c gives the
        // command, and the typescript goes to /dev/null.
        script.start(QStringLiteral("script"),
                     {"-qec",
                      QStringLiteral("%1 --demo --pause 1 journal events --output /dev/null")
                          .arg(QStringLiteral(ZR_CLI_TOOL)),
                      "/dev/null"});
        QVERIFY(script.waitForFinished(120000));
        QCOMPARE(script.exitCode(), 0);
        // Under the pseudo-terminal, stdout and stderr share one stream, so the progress reaches
        // the test on script's stdout.
        const QString terminal = QString::fromUtf8(script.readAllStandardOutput());
        // Each count starts with a carriage return so it overwrites the previous one; an
        // intermediate count and the final 1600 are both looked for.
        QVERIFY(terminal.contains(QStringLiteral("\rЗапись 812 из 1600")));
        QVERIFY(terminal.contains(QStringLiteral("\rЗапись 1600 из 1600")));
    }

    void halfHoursOfADay()
    {
        const CliRun run = RunCli({"--demo", "--pause", "5", "journal", "half-hours", "--date",
                                   "01.12.2026", "--format", "json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = JsonObject(run);
        // The date asked for as 01.12.2026 comes back in ISO form.
        QCOMPARE(json.value("date").toString(), QStringLiteral("2026-12-01"));
        const QJsonArray halves = json.value("halfHours").toArray();
        // A day has 48 half-hours; the first starts at 00:00 and the last at 23:30 of the
        // requested date.
        QCOMPARE(halves.size(), 48);
        QCOMPARE(halves[0].toObject().value("start").toString(),
                 QStringLiteral("2026-12-01T00:00:00"));
        QCOMPARE(halves[47].toObject().value("start").toString(),
                 QStringLiteral("2026-12-01T23:30:00"));
    }

    void yearJournalJson()
    {
        const CliRun run =
            RunCli({"--demo", "--pause", "5", "journal", "year", "--format", "json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray months = JsonObject(run).value("months").toArray();
        QVERIFY(!months.isEmpty());
        const QJsonObject first = months[0].toObject();
        QVERIFY(first.value("year").toInt() >= 2000);
        // Only the first month is checked in detail: a plausible year, eight tariff readings and
        // an ISO peak time.
        QCOMPARE(first.value("readings").toArray().size(), 8);
        QVERIFY(kIsoTime.match(first.value("peakTime").toString()).hasMatch());
    }

    void portCannotBeOpened()
    {
        // No --demo is given, so the CLI must open this path, which does not exist.
        const CliRun run = RunCli({"--port", "/dev/zr347-none", "info"});
        QCOMPARE(run.exitCode, int(ExitPort));
        // The message starts with the path it failed to open, on a single line.
        QVERIFY(run.errText().startsWith(QStringLiteral("Ошибка открытия порта /dev/zr347-none")));
        QVERIFY(!run.errText().contains(QLatin1Char('\n')));
    }

    void meterNeverAnswers()
    {
        // The short 200 timeout keeps the test quick while the CLI waits for the unanswered
        // request.
        const CliRun run = RunCli({"--demo", "--address", "9", "--timeout", "200", "readings"});
        QCOMPARE(run.exitCode, int(ExitNoAnswer));
        // The message names the address that stayed silent.
        QCOMPARE(run.errText(), QStringLiteral("Счетчик не отвечает (адрес 9)."));
        QVERIFY(run.out.isEmpty());
    }

    void meterErrorResponse()
    {
        SimTool sim({"--error", "1:6"});
        QVERIFY(!sim.path.isEmpty());
        const CliRun run = RunCli(sim.port() + QStringList{"readings"});
        QCOMPARE(run.exitCode, int(ExitMeterError));
        // The message gives the meter's error and, in parentheses, the request it answered.
        QCOMPARE(run.errText(), QStringLiteral("Ошибка: Доступ запрещен (чтение номера)"));
    }

    // The meter goes silent at the readings batch's last request: what arrived is printed and
    // the read is marked partial.
    void meterStopsAnswering()
    {
        SimTool sim({"--silent", "43"});
        QVERIFY(!sim.path.isEmpty());
        const CliRun run =
            RunCli(sim.port() + QStringList{"--timeout", "600", "readings", "--format", "json"});
        // Losing the meter part way gives the partial exit status, not the no-answer one.
        QCOMPARE(run.exitCode, int(ExitPartial));
        QCOMPARE(run.errText(), QStringLiteral("Счетчик перестал отвечать: данные неполные."));
        const QJsonObject json = JsonObject(run);
        QVERIFY(json.value("partial").toBool());
        // Data from requests answered before the silence is kept, such as the eighth tariff's
        // billingDate.
        QVERIFY(json.value("tariffs").toArray()[7].toObject().contains("billingDate"));
        // The key of the unanswered request is left out rather than printed empty.
        QVERIFY(!json.contains("peaks"));
    }

    // Ctrl-C in the middle of the event journal: the batch ends, the records that arrived are
    // printed and marked partial.
    void interruptedJournal()
    {
        QProcess cli;
        cli.start(QStringLiteral(ZR_CLI_TOOL),
                  {"--demo", "--pause", "5", "journal", "events", "--format", "json"});
        QVERIFY(cli.waitForStarted());
        // Three seconds lets the event batch get under way; the next check confirms it has not
        // already finished.
        QTest::qWait(3000);
        QCOMPARE(cli.state(), QProcess::Running);
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(10000));
        // A normal exit shows that the CLI catches SIGINT and ends on its own, rather than being
        // killed by the signal.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), int(ExitPartial));
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(),
                 QStringLiteral("Прервано: данные неполные."));
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QVERIFY(json.value("partial").toBool());
        const int records = int(json.value("records").toArray().size());
        // At least one record arrived, and fewer than the full 1600 that progressOnTerminal
        // counts.
        QVERIFY2(records > 0 && records < 1600, qPrintable(QString::number(records)));
    }

    // Three meters on one line: three rows, in address order, with their own numbers. The
    // time-out is short, since every silent address costs one, but long enough that a loaded
    // machine's simulator is not taken for a silent meter.
    void sweepFindsEveryMeter()
    {
        SimTool sim({"--address", "0,3,7"});
        QVERIFY(!sim.path.isEmpty());
        const CliRun run =
            RunCli(sim.port() + QStringList{"--timeout", "500", "sweep", "--addresses", "0-10",
                                            "--then", "readings", "--format", "csv"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = CsvLines(run.out);
        // A title row, a header row and one row for each of the three meters.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("Счетчики на линии"));
        QVERIFY(lines[1].startsWith(QStringLiteral("Адрес;Заводской номер;1 тариф;")));
        QVERIFY(lines[1].endsWith(QStringLiteral(";8 тариф;Сумма")));
        const char* const starts[] = {"0;347015;", "3;347016;", "7;347017;"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(lines[2 + i].startsWith(QLatin1String(starts[i])), qPrintable(lines[2 + i]));
            // Address, factory number, eight tariffs and the sum make 11 fields.
            QCOMPARE(lines[2 + i].split(';').size(), 11);
        }
        // Each meter has its own data.
        QVERIFY(lines[2].section(';', 10) != lines[3].section(';', 10));

        const CliRun json =
            RunCli(sim.port() + QStringList{"--timeout", "500", "sweep", "--addresses", "2-7",
                                            "--then", "info", "--format", "json"});
        QCOMPARE(json.exitCode, 0);
        // A sweep in JSON is an array with one object per meter, not a single object.
        const QJsonArray meters = QJsonDocument::fromJson(json.out).array();
        // Only addresses 3 and 7 of the range 2–7 answer.
        QCOMPARE(meters.size(), 2);
        QCOMPARE(meters[0].toObject().value("address").toInt(), 3);
        QCOMPARE(meters[1].toObject().value("address").toInt(), 7);
        QCOMPARE(meters[1].toObject().value("factoryNumber").toInt(), 347017);
        QCOMPARE(meters[1].toObject().value("version").toString(), QStringLiteral("2.15"));

        const CliRun none =
            RunCli(sim.port() + QStringList{"--timeout", "500", "sweep", "--addresses", "8-9"});
        // A sweep that finds no meter gives the no-answer status and prints nothing.
        QCOMPARE(none.exitCode, int(ExitNoAnswer));
        QVERIFY(none.out.isEmpty());
    }

    // A schedule written by the CLI reads back through the window's code byte for byte, and the
    // CLI's own read gives the same file; the coefficient write is in the operation log.
    void scheduleRoundTrip()
    {
        QTemporaryDir dir;
        const QByteArray image = ScheduleFileImage();
        const QString written = dir.filePath("written.tsc");
        QString error;
        // The CLI takes the schedule from a file, so the image is first written to disk.
        QVERIFY(schedule::WriteFileImage(written, image, &error));
        SimTool sim;
        QVERIFY(!sim.path.isEmpty());
        // The work directory is the temporary directory, so the operation log lands where it is
        // read below.
        const CliRun write = RunCli(
            sim.port() + QStringList{"--pause", "5", "schedule", "write", written}, dir.path());
        QCOMPARE(write.exitCode, 0);
        QVERIFY(write.err.isEmpty());
        // The window's own read code must rebuild exactly the bytes the CLI wrote.
        QCOMPARE(WindowReadsSchedule(sim.path), image);

        const QString read = dir.filePath("read.tsc");
        const CliRun back =
            RunCli(sim.port() + QStringList{"--pause", "5", "schedule", "read", read});
        QCOMPARE(back.exitCode, 0);
        QFile file(read);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), image);

        QString logError;
        const QStringList log =
            production::ReadOperationLog(dir.filePath("Setting_Zr_347.log"), 347015, &logError);
        // Only one entry is expected: the coefficient write from the schedule write.
        QCOMPARE(log.size(), 1);
        // endsWith because each log line starts with a prefix ending in "] ", as setClock shows.
        QVERIFY(log[0].endsWith(schedule::CoefficientWrittenLog(3)));
    }

    void schedulePartialTransfers()
    {
        QTemporaryDir dir;
        // A read that stops part way writes no file.
        {
            SimTool sim({"--silent", "40"});
            const QString path = dir.filePath("partial.tsc");
            const CliRun run = RunCli(sim.port() + QStringList{"--pause", "5", "--timeout", "600",
                                                               "schedule", "read", path});
            QCOMPARE(run.exitCode, int(ExitPartial));
            QVERIFY(run.errText().endsWith(QStringLiteral("Файл не записан.")));
            // Not even a partial file is left behind.
            QVERIFY(!QFile::exists(path));
        }
        // A write that stops part way says the meter's schedule may be incomplete.
        {
            const QString path = dir.filePath("written.tsc");
            QString error;
            QVERIFY(schedule::WriteFileImage(path, ScheduleFileImage(), &error));
            SimTool sim({"--silent", "9"});
            const CliRun run = RunCli(sim.port() + QStringList{"--pause", "5", "--timeout", "600",
                                                               "schedule", "write", path},
                                      dir.path());
            QCOMPARE(run.exitCode, int(ExitPartial));
            QVERIFY2(run.errText().contains(QStringLiteral("может быть неполным")),
                     qPrintable(run.errText()));
        }
        // A file that is not a schedule is refused before anything is sent.
        {
            const QString path = dir.filePath("bad.tsc");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a schedule");
            file.close();
            const CliRun run = RunCli({"--demo", "schedule", "write", path});
            QCOMPARE(run.exitCode, int(ExitUsage));
            QVERIFY(!run.errText().isEmpty());
        }
    }

    // The clock write as the window makes it: the meter's clock follows, the line is logged,
    // and a time the meter cannot hold is refused.
    void setClock()
    {
        QTemporaryDir dir;
        // A distinct factory number, so the log is read under 120000 and not under the default
        // number.
        SimTool sim({"--number", "120000"});
        QVERIFY(!sim.path.isEmpty());
        const CliRun set = RunCli(
            sim.port() + QStringList{"set-clock", "--time", "01.02.2026 10:00:00"}, dir.path());
        QCOMPARE(set.exitCode, 0);
        const CliRun info = RunCli(sim.port() + QStringList{"info", "--format", "json"});
        const QDateTime clock =
            QDateTime::fromString(JsonObject(info).value("clock").toString(), Qt::ISODate);
        const QDateTime wanted(QDate(2026, 2, 1), QTime(10, 0));
        // The clock keeps running between the write and the info read, so up to 15 seconds past
        // the set time is accepted.
        QVERIFY2(clock >= wanted && clock < wanted.addSecs(15), qPrintable(clock.toString()));
        QString error;
        const QStringList log =
            production::ReadOperationLog(dir.filePath("Setting_Zr_347.log"), 120000, &error);
        QCOMPARE(log.size(), 1);
        // The CLI's stdout is the log line's text after the first "] ", the part that follows the
        // prefix.
        QCOMPARE(QString::fromUtf8(set.out).trimmed(), log[0].section(QStringLiteral("] "), 1));

        const CliRun early = RunCli(
            sim.port() + QStringList{"set-clock", "--time", "31.12.1999 23:00:00"}, dir.path());
        // A time before 2000 is refused as a usage error, with a message about the range the meter
        // can hold.
        QCOMPARE(early.exitCode, int(ExitUsage));
        QVERIFY(early.errText().startsWith(QStringLiteral("Время счетчика можно установить")));

        // An access password the meter cannot take is refused before the write is sent.
        const CliRun password =
            RunCli(sim.port() + QStringList{"--password", "1234567", "set-clock", "--time",
                                            "01.02.2026 11:00:00"},
                   dir.path());
        QCOMPARE(password.exitCode, int(ExitUsage));
        // Passwords are limited to six characters, so seven are refused.
        QCOMPARE(password.errText(), QStringLiteral("Пароль для доступа длиннее 6 символов."));
        // Still one entry: neither refused write added a line to the log.
        QCOMPARE(
            production::ReadOperationLog(dir.filePath("Setting_Zr_347.log"), 120000, &error).size(),
            1);
    }
};

// Runs every CliTest slot and returns the number of failed tests, which main combines with the
// window suite's result.
int RunCliTests(int argc, char** argv)
{
    CliTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace zr::cli::test

#include "test_cli.moc"
