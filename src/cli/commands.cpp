/*
 * Runs each command-line command against a Session and turns its results into text, CSV or JSON.
 * RunCommand dispatches to one function per command. Each function runs link::Batch requests
 * through session.run, collects what the batch callbacks deliver into a meter table, and returns a
 * CommandResult holding an Outcome and the output bytes. Most reading commands first read the
 * factory number, so a silent meter ends the command early and the titles can carry the number,
 * which Number takes from the device state. Sweep changes the session's meter address between
 * requests. The two write commands send their acknowledgements to the operation log, and Warn
 * sends side messages to standard error, apart from the output.
 */
#include "commands.h"

#include "link/function_code.h"
#include "meter/encodings.h"
#include "meter/request.h"
#include "meter/settings_write.h"
#include "meter/snapshot_read.h"
#include "meter/status.h"
#include "meter/tables.h"
#include "meter_info.h"
#include "production/operation_log_writer.h"
#include "report/csv_table.h"
#include "schedule/file.h"
#include "schedule/transfer.h"
#include "shell/operating_modes.h"
#include "text_output.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace zr::cli
{

namespace
{

// The labels given as the second argument of session.run. Record is used for the event journal and
// for the schedule write, and read is used for the other long reads. SetClock and the number read
// pass none.
const QString kRecordLabel = QStringLiteral("Запись");
const QString kReadLabel = QStringLiteral("Чтение");

// Side messages go to standard error as UTF-8, so they never mix into output sent to standard
// output or to --output.
void Warn(const QString& line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

// The worse of two outcomes: a failure outranks success, the first failure stays.
Outcome Worse(const Outcome& a, const Outcome& b)
{
    return a.ok() ? b : a;
}

// --- Reading one meter ---

// The factory number as a snapshot read: the titles carry it, and a silent meter shows here.
Outcome ReadNumber(Session& session)
{
    return session.run(link::Batch().addSnapshotRead(meter::Request(link::ReadNumber)));
}

// Reads the number that the last answered request left in the device state. It is only meaningful
// after ReadNumber, or a snapshot read, has succeeded.
int Number(Session& session)
{
    return int(session.device().factoryNumber());
}

struct InfoRead {
    Outcome outcome;
    QList<InfoField> fields;
};

InfoRead ReadInfo(Session& session)
{
    InfoRead read;
    // Reads the meter's whole snapshot. The fields are built from whatever values arrived, even
    // when the run failed, so a partial answer still produces fields.
    read.outcome = session.run(meter::SnapshotReadBatch(session.device()), kReadLabel);
    read.fields = InfoFields(session.device().values());
    return read;
}

struct ReadingsRead {
    Outcome outcome;
    meter::TariffReadingsTable tariffs;
    meter::PhaseSums phases;
    std::optional<meter::PeaksInfo> peaks;
};

// The callbacks capture `read` by reference and fill it while session.run works. Each grid reading
// goes into both the tariff table and the phase sums, and peaks are kept only when the meter marks
// them as shown.
void ReadReadings(Session& session, ReadingsRead& read)
{
    read.outcome = session.run(meter::ReadingsBatch(
                                   [&read](const meter::GridReading& reading) {
                                       read.tariffs.add(reading);
                                       read.phases.add(reading);
                                   },
                                   [&read](const meter::PeaksInfo& peaks) {
                                       if (peaks.shown)
                                           read.peaks = peaks;
                                   }),
                               kReadLabel);
}

// Adds the current readings (column 1) of tariffs 1 to 8. The JSON "currentSum" and the sweep's
// "Сумма" column show this total.
double TariffSum(const meter::TariffReadingsTable& tariffs)
{
    double sum = 0;
    for (int tariff = 1; tariff <= 8; ++tariff)
        sum += tariffs.value(tariff, 1);
    return sum;
}

QJsonObject ReadingsJson(const ReadingsRead& read)
{
    QJsonArray tariffs;
    // All eight tariffs always appear in the array. "current" (column 1) and "billingDate" (column
    // 2) are added only for the columns that were received, so a missing value is a missing key
    // rather than a zero.
    for (int tariff = 1; tariff <= 8; ++tariff) {
        QJsonObject t{{QStringLiteral("tariff"), tariff}};
        if (read.tariffs.received(tariff, 1))
            t[QStringLiteral("current")] = JsonReading(read.tariffs.value(tariff, 1));
        if (read.tariffs.received(tariff, 2))
            t[QStringLiteral("billingDate")] = JsonReading(read.tariffs.value(tariff, 2));
        tariffs.append(t);
    }
    QJsonArray phases;
    const QStringList captions = meter::PhaseCaptions();
    // Phase columns 1 to 6 map to captions 0 to 5. Only the columns that received a reading are
    // listed.
    for (int column = 1; column <= 6; ++column) {
        if (read.phases.filled(column))
            phases.append(
                QJsonObject{{QStringLiteral("phase"), captions[column - 1]},
                            {QStringLiteral("value"), JsonReading(read.phases.sum(column))}});
    }
    QJsonObject json{{QStringLiteral("tariffs"), tariffs},
                     {QStringLiteral("currentSum"), JsonReading(TariffSum(read.tariffs))},
                     {QStringLiteral("phases"), phases}};
    if (read.peaks)
        json[QStringLiteral("peaks")] =
            QJsonObject{{QStringLiteral("peakWatts"), double(read.peaks->peakWatts)},
                        {QStringLiteral("peakTime"), JsonTime(read.peaks->peakTime)},
                        {QStringLiteral("billingPeakWatts"), double(read.peaks->billingPeakWatts)},
                        {QStringLiteral("billingPeakTime"), JsonTime(read.peaks->billingPeakTime)}};
    return json;
}

// The text form is the tariff table, then one line per filled phase column, then the two peak
// lines when peaks were shown.
QByteArray ReadingsText(const ReadingsRead& read, int number)
{
    QByteArray text = TextOfTable(read.tariffs.table(meter::ReadingsTitle(number)));
    const QStringList captions = meter::PhaseCaptions();
    QString more;
    for (int column = 1; column <= 6; ++column) {
        if (read.phases.filled(column))
            more += captions[column - 1] + QStringLiteral(": ") +
                    meter::FormatReading(read.phases.sum(column)) + QLatin1Char('\n');
    }
    if (read.peaks)
        more += QStringLiteral("Пиковая мощность: %1 (%2)\nПиковая мощность на РЧД: %3 (%4)\n")
                    .arg(read.peaks->peakText, read.peaks->peakTimeText,
                         read.peaks->billingPeakText, read.peaks->billingPeakTimeText);
    return text + more.toUtf8();
}

// Fields with an undefined JSON value are left out of the JSON object.
QJsonObject InfoJson(const QList<InfoField>& fields)
{
    QJsonObject json;
    for (const InfoField& field : fields) {
        if (!field.json.isUndefined())
            json[field.key] = field.json;
    }
    return json;
}

// Only fields with a caption are printed, one "caption: text" line each. The same rule picks the
// columns in InfoTable and in the sweep table.
QByteArray InfoText(const QList<InfoField>& fields)
{
    QString text;
    for (const InfoField& field : fields) {
        if (!field.caption.isEmpty())
            text += field.caption + QStringLiteral(": ") + field.text + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// A single-row table: each captioned field becomes a column, and its text becomes the cell in row
// 0.
report::ReportTable InfoTable(const QList<InfoField>& fields, int number)
{
    report::ReportTable table{meter::NumberTitle(number, QStringLiteral(", ")) +
                                  QStringLiteral("О счетчике"),
                              {},
                              {QStringList()}};
    for (const InfoField& field : fields) {
        if (!field.caption.isEmpty()) {
            table.captions << field.caption;
            table.rows[0] << field.text;
        }
    }
    return table;
}

// A table in the chosen format; JSON comes from `json`.
QByteArray Formatted(Format format, const report::ReportTable& table, const QJsonObject& json,
                     const QByteArray& text = {})
{
    switch (format) {
    case Format::Csv:
        return report::BuildCsv(table);
    case Format::Json:
        return JsonText(json);
    case Format::Text:
        break;
    }
    // Text mode uses the ready-made text when there is one. Otherwise the table itself is printed;
    // for example, the year, event and half-hour journals pass no text.
    return text.isEmpty() ? TextOfTable(table) : text;
}

// Takes the object by value and returns a copy with the factory number. "partial": true is added
// only when the outcome is a failure, so a complete read has no "partial" key.
QJsonObject Marked(QJsonObject json, const Outcome& outcome, int number)
{
    json.insert(QStringLiteral("factoryNumber"), number);
    if (!outcome.ok())
        json.insert(QStringLiteral("partial"), true);
    return json;
}

// --- Commands ---

CommandResult Info(Session& session, const CliOptions& o)
{
    const InfoRead read = ReadInfo(session);
    // No answer at all means no output, only the failure. Once any answer came, the fields read so
    // far are printed and the outcome still reports the failure.
    if (session.answers() == 0)
        return {read.outcome, {}};
    const int number = Number(session);
    QJsonObject json = InfoJson(read.fields);
    if (!read.outcome.ok())
        json.insert(QStringLiteral("partial"), true);
    return {read.outcome,
            Formatted(o.format, InfoTable(read.fields, number), json, InfoText(read.fields))};
}

CommandResult Readings(Session& session, const CliOptions& o)
{
    // A meter that does not answer the number read ends the command here with no output, before
    // the longer read starts.
    if (const Outcome outcome = ReadNumber(session); !outcome.ok())
        return {outcome, {}};
    const int number = Number(session);
    ReadingsRead read;
    ReadReadings(session, read);
    return {read.outcome, Formatted(o.format, read.tariffs.table(meter::ReadingsTitle(number)),
                                    Marked(ReadingsJson(read), read.outcome, number),
                                    ReadingsText(read, number))};
}

int YearOf(uint8_t bcd)
{
    // Reads the byte as two BCD digits after 2000. For example, 0x24 gives 2000 + 2*10 + 4 = 2024.
    return 2000 + (bcd >> 4) * 10 + (bcd & 15);
}

CommandResult YearJournal(Session& session, const CliOptions& o)
{
    if (const Outcome outcome = ReadNumber(session); !outcome.ok())
        return {outcome, {}};
    const int number = Number(session);
    meter::YearJournalTable table;
    const Outcome outcome =
        session.run(meter::YearJournalBatch([&](const meter::YearJournalMonth& m) {
                        // A month can carry a traffic-log line. It goes to standard error as it
                        // arrives, while the month itself is still added to the table.
                        if (!m.trafficLogLine.isEmpty())
                            Warn(m.trafficLogLine);
                        table.add(m);
                    }),
                    kReadLabel);
    QJsonArray months;
    for (const meter::YearJournalMonth& m : table.months()) {
        QJsonArray readings;
        for (double value : m.readings)
            readings.append(JsonReading(value));
        // m.month counts from zero here, so the JSON shows 1 to 12.
        months.append(QJsonObject{{QStringLiteral("month"), m.month + 1},
                                  {QStringLiteral("year"), YearOf(m.year)},
                                  {QStringLiteral("readings"), readings},
                                  {QStringLiteral("peakWatts"), double(m.peakWatts)},
                                  {QStringLiteral("peakTime"), JsonTime(m.peakTime)},
                                  {QStringLiteral("runningSeconds"), double(m.runningSeconds)}});
    }
    return {outcome, Formatted(o.format, table.table(meter::YearJournalTitle(number)),
                               Marked({{QStringLiteral("months"), months}}, outcome, number))};
}

CommandResult EventJournal(Session& session, const CliOptions& o)
{
    if (const Outcome outcome = ReadNumber(session); !outcome.ok())
        return {outcome, {}};
    const int number = Number(session);
    meter::EventJournalTable table;
    const Outcome outcome = session.run(
        meter::EventJournalBatch([&](const meter::EventRecord& r) { table.add(r); }), kRecordLabel);
    QJsonArray records;
    for (const meter::EventRecord& r : table.records()) {
        records.append(QJsonObject{{QStringLiteral("number"), int(r.number)},
                                   {QStringLiteral("time"), JsonTime(r.time)},
                                   {QStringLiteral("status"), int(r.status)},
                                   {QStringLiteral("statusText"),
                                    QJsonArray::fromStringList(meter::DecodeStatus(r.status))},
                                   {QStringLiteral("tariff"), int(r.tariff)},
                                   {QStringLiteral("reading"), JsonReading(r.reading)},
                                   {QStringLiteral("runningSeconds"), double(r.runningSeconds)}});
    }
    return {outcome, Formatted(o.format, table.table(meter::EventJournalTitle(number)),
                               Marked({{QStringLiteral("records"), records}}, outcome, number))};
}

CommandResult HalfHours(Session& session, const CliOptions& o)
{
    if (const Outcome outcome = ReadNumber(session); !outcome.ok())
        return {outcome, {}};
    const int number = Number(session);
    meter::HalfHourTable table;
    // The batch and the title come back together. The batch is moved into session.run, and the
    // title is read afterwards for the table heading.
    meter::HalfHourRead read =
        meter::HalfHourBatch(o.date, [&](const meter::HalfHourItem& item) { table.add(item); });
    const Outcome outcome = session.run(std::move(read.batch), kReadLabel);
    QJsonArray halves;
    for (const meter::HalfHourItem& item : table.items()) {
        QJsonObject half{{QStringLiteral("start"), JsonTime(item.start)},
                         {QStringLiteral("kilowatts"),
                          item.current ? QJsonValue(item.kilowatts) : QJsonValue()}};
        halves.append(half);
    }
    return {outcome, Formatted(o.format, table.table(meter::HalfHourTitle(number, read.title)),
                               Marked({{QStringLiteral("date"), o.date.toString(Qt::ISODate)},
                                       {QStringLiteral("halfHours"), halves}},
                                      outcome, number))};
}

// The window's operation log beside the working directory, outside production mode as always.
production::OperationLogWriter* NewLogWriter(Session& session)
{
    // The log file is placed by shell::OperationLogPath from the current directory. The lambda
    // asks the device for the factory number text at each write, so entries carry the number known
    // at that moment.
    auto* writer = new production::OperationLogWriter(
        shell::OperationLogPath(QDir::currentPath()), false,
        [&session] { return session.device().factoryNumberText(); }, &session);
    // Log write failures go to standard error and do not change the command's outcome.
    QObject::connect(writer, &production::OperationLogWriter::failed, writer, &Warn);
    return writer;
}

CommandResult ScheduleRead(Session& session, const CliOptions& o)
{
    schedule::Schedule model;
    const Outcome outcome =
        session.run(schedule::BuildScheduleRead(
                        {}, [&model](const schedule::ScheduleRead& read) { read.ApplyTo(model); }),
                    kReadLabel);
    // The file is written only after a complete read, so a failed or partial read never leaves a
    // half-filled .tsc file. A partial read adds " Файл не записан." to the reason.
    if (!outcome.ok()) {
        Outcome told = outcome;
        if (outcome.code == ExitPartial)
            told.reason += QStringLiteral(" Файл не записан.");
        return {told, {}};
    }
    QString error;
    // A file write error is reported as a usage error with its message. A success returns an empty
    // outcome and no output.
    if (!schedule::WriteFileImage(o.file, schedule::BuildFileImage(model), &error))
        return {{ExitUsage, error}, {}};
    return {{}, {}};
}

CommandResult ScheduleWrite(Session& session, const CliOptions& o)
{
    schedule::Schedule model;
    QString error;
    QStringList dropped;
    // Load errors may span lines. The newlines become spaces so the reason stays on one line on
    // standard error.
    if (!schedule::LoadScheduleFile(model, o.file, &error, &dropped))
        return {{ExitUsage, error.replace(QLatin1Char('\n'), QLatin1Char(' '))}, {}};
    for (const QString& line : dropped)
        Warn(line);
    production::OperationLogWriter* log = NewLogWriter(session);
    link::Batch write =
        schedule::BuildScheduleWrite(model, [log](const QString& event) { log->write(event); });
    // Only the answers to this write are counted, as the difference from before. For example, 10
    // answers before and 13 after gives 3.
    const int before = session.answers();
    Outcome outcome = session.run(std::move(write), kRecordLabel);
    // When the write failed after the meter had accepted enough parts to leave the schedule
    // changed, the failure becomes ExitPartial. Its message wraps the original reason.
    if (!outcome.ok() && schedule::ScheduleWriteMayBeIncomplete(session.answers() - before))
        outcome = {ExitPartial,
                   QStringLiteral("Во время записи тарифного расписания произошла ошибка: "
                                  "тарифное расписание счетчика может быть неполным (%1).")
                       .arg(outcome.reason)};
    return {outcome, {}};
}

CommandResult SetClock(Session& session, const CliOptions& o)
{
    // The meter's summer-time switch is kept: the clock write carries it.
    const Outcome clock =
        session.run(link::Batch().addSnapshotRead(meter::Request(link::ReadClock)));
    // The clock read must succeed, because it supplies the summer-time flag that the write sends
    // back.
    if (!clock.ok())
        return {clock, {}};
    meter::SettingsWriteInput in;
    // The time is taken when the request goes on the line; the line printed is the one written.
    in.pickedAt = QDateTime::currentDateTime();
    // An invalid clockTime means --from-computer. Then the computer time taken at this point is
    // written.
    in.clockFollowsComputer = !o.clockTime.isValid();
    const QDateTime time = o.clockTime.isValid() ? o.clockTime : in.pickedAt;
    in.writeClock = true;
    in.date = time.date();
    in.time = time.time();
    const auto& state = session.device().values();
    // The flag is on only when a clock was read and its summer field is exactly "да". A missing
    // clock counts as off.
    in.daylightSaving = state.clock && state.clock->summer == QStringLiteral("да");
    production::OperationLogWriter* log = NewLogWriter(session);
    QString logged;
    const Outcome outcome = session.run(
        meter::BuildSettingsBatch(in, [log, &logged](const meter::SettingsAcknowledgement& ack) {
            if (!ack.logText.isEmpty()) {
                log->write(ack.logText);
                logged = ack.logText;
            }
        }));
    // Only the last acknowledgement with log text is kept, and it is printed with a newline on
    // success. A failure prints nothing.
    return {outcome, outcome.ok() ? (logged + QLatin1Char('\n')).toUtf8() : QByteArray()};
}

// Works in two passes. It first probes every address in ascending order, then visits each
// answering meter again for the --then read. The first pass leaves the session on the last probed
// address, which is why each meter's address is set again.
CommandResult Sweep(Session& session, const CliOptions& o)
{
    QList<int> found;
    QList<int> numbers;
    for (int address : o.addresses) {
        session.setAddress(address);
        if (ReadNumber(session).ok()) {
            found << address;
            numbers << Number(session);
        }
    }
    // Failing to find any meter is ExitNoAnswer. Once at least one meter answers, the sweep's
    // outcome is the first failure of the follow-up reads, and otherwise success.
    if (found.isEmpty())
        return {{ExitNoAnswer, QStringLiteral("Ни один счетчик не отвечает.")}, {}};

    // Starts as a default Outcome, the same value ScheduleRead returns on success, so Worse keeps
    // success until a read fails.
    Outcome worst;
    report::ReportTable table{QStringLiteral("Счетчики на линии"),
                              {QStringLiteral("Адрес"), QStringLiteral("Заводской номер")},
                              {}};
    QJsonArray meters;
    QByteArray text;
    for (int i = 0; i < found.size(); ++i) {
        session.setAddress(found[i]);
        QStringList row{QString::number(found[i]), QString::number(numbers[i])};
        QJsonObject json;
        QByteArray meterText;
        if (o.then == Command::Info) {
            const InfoRead read = ReadInfo(session);
            worst = Worse(worst, read.outcome);
            json = InfoJson(read.fields);
            if (!read.outcome.ok())
                json.insert(QStringLiteral("partial"), true);
            meterText = InfoText(read.fields);
            // The factory number field is skipped because the second column already holds it. The
            // columns are named from the first meter only, so every row follows that meter's field
            // order.
            for (const InfoField& field : read.fields) {
                if (field.caption.isEmpty() || field.key == QLatin1String("factoryNumber"))
                    continue;
                if (i == 0)
                    table.captions << field.caption;
                row << field.text;
            }
        } else if (o.then == Command::Readings) {
            ReadingsRead read;
            ReadReadings(session, read);
            worst = Worse(worst, read.outcome);
            json = Marked(ReadingsJson(read), read.outcome, numbers[i]);
            meterText = ReadingsText(read, numbers[i]);
            // One column per tariff's current reading, followed by their sum. The header row is
            // built only while handling the first meter.
            for (int tariff = 1; tariff <= 8; ++tariff) {
                if (i == 0)
                    table.captions << meter::TariffRowCaptions()[tariff - 1];
                row << read.tariffs.text(tariff, 1);
            }
            if (i == 0)
                table.captions << QStringLiteral("Сумма");
            row << meter::FormatReading(TariffSum(read.tariffs));
        }
        json.insert(QStringLiteral("address"), found[i]);
        json.insert(QStringLiteral("factoryNumber"), numbers[i]);
        meters.append(json);
        table.rows << row;
        // Each meter's text starts with an address and number line. A blank line separates it from
        // the next meter when it had its own text, so without --then the lines follow one another
        // directly.
        text += QStringLiteral("Адрес %1, заводской номер %2\n")
                    .arg(found[i])
                    .arg(numbers[i])
                    .toUtf8() +
                meterText;
        if (!meterText.isEmpty() && i + 1 < found.size())
            text += '\n';
    }
    // Text here is the joined per-meter text, not the summary table. CSV is the table, and JSON is
    // the array of meters.
    QByteArray output;
    if (o.format == Format::Csv)
        output = report::BuildCsv(table);
    else if (o.format == Format::Json)
        output = JsonText(meters);
    else
        output = text;
    return {worst, output};
}

} // namespace

// Every Command value has its own case. The final empty result is reached only for a value outside
// the enum.
CommandResult RunCommand(Session& session, const CliOptions& options)
{
    switch (options.command) {
    case Command::Info:
        return Info(session, options);
    case Command::Readings:
        return Readings(session, options);
    case Command::JournalYear:
        return YearJournal(session, options);
    case Command::JournalEvents:
        return EventJournal(session, options);
    case Command::JournalHalfHours:
        return HalfHours(session, options);
    case Command::ScheduleRead:
        return ScheduleRead(session, options);
    case Command::ScheduleWrite:
        return ScheduleWrite(session, options);
    case Command::SetClock:
        return SetClock(session, options);
    case Command::Sweep:
        return Sweep(session, options);
    }
    return {};
}

} // namespace zr::cli
