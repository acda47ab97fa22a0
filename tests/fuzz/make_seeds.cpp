// Writes the frame targets' seed corpora from the demonstration meter's answers: one file per
// answer for the decoders and the frame judge, and whole schedule reads for the schedule target.
// Run by hand when the meter's answers change (`make_seeds tests/fuzz/corpus`); not a test.

#include "link/frame.h"
#include "link/function_code.h"
#include "schedule/file.h"
#include "schedule/transfer.h"
#include "sim/demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace zr;
using namespace zr::link;

namespace
{

QByteArray Ask(sim::Meter& meter, uint8_t code, const QByteArray& payload = {})
{
    return meter.answer(
        frame::AppendCrc(QByteArray(1, char(code)) + char(payload.size() + 2) + payload));
}

void Put(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray Le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString root = app.arguments().value(1, QStringLiteral("corpus"));
    // A fixed clock (2026-12-11 10:00:00), so the seeds stay the same from run to run.
    const auto meter = sim::MakeDemoMeter(850298400u, [] { return qint64(0); });

    QList<std::pair<QString, QByteArray>> answers;
    for (const uint8_t code :
         {ReadVersion, ReadNumber, ReadClock, ReadLimitCoefficient, ReadSchedule, ReadPlcAddress,
          ReadPower, ReadIndication, ReadDdmStatus, ReadCounters, ReadIntegrationTime,
          ReadBillingDay, ReadPeaks, ReadDdmNumbers})
        answers.append({QStringLiteral("f%1").arg(code), Ask(*meter, code)});
    for (const int selector : {0, 1, 9, 17, 33, 49, 63})
        answers.append({QStringLiteral("f15_%1").arg(selector),
                        Ask(*meter, ReadReading, QByteArray(1, char(selector)))});
    for (const int month : {0, 5, 11})
        answers.append({QStringLiteral("f18_%1").arg(month),
                        Ask(*meter, ReadYearJournal, QByteArray(1, char(month)))});
    for (const int record : {0, 1, 700, 1599})
        answers.append(
            {QStringLiteral("f19_%1").arg(record), Ask(*meter, ReadEventJournal, Le16(record))});
    for (const int route : {0, 3})
        answers.append({QStringLiteral("f32_%1").arg(route),
                        Ask(*meter, ReadRoute, QByteArray(1, char(route)))});
    for (const int slot : {0, 1000, 4095})
        answers.append(
            {QStringLiteral("f42_%1").arg(slot), Ask(*meter, ReadHalfHours, Le16(slot))});
    answers.append({QStringLiteral("error"), Ask(*meter, 99)});
    for (const auto& [name, bytes] : answers) {
        Put(root + QStringLiteral("/fuzz_meter_decoders"), name, bytes);
        Put(root + QStringLiteral("/fuzz_frame_judge"), name, bytes);
    }

    // The schedule read as it goes on the line, the checksums left for the target to add.
    const auto body = [](const QByteArray& frame) { return frame.left(frame.size() - 2); };
    QByteArray read = body(Ask(*meter, ReadLimitCoefficient));
    for (int slot = 0; slot < schedule::kZoneSlots; ++slot)
        read += body(Ask(*meter, ReadSchedule, QByteArray(1, char(slot))));
    for (int i = 0; i < schedule::kMaxHolidays; ++i)
        read += body(Ask(*meter, ReadHolidays, QByteArray(1, char(i))));
    for (int i = 0; i < schedule::kMaxTransfers; ++i)
        read += body(Ask(*meter, ReadTransfers, QByteArray(1, char(i))));
    Put(root + QStringLiteral("/fuzz_schedule_read"), QStringLiteral("full_read"), read);
    Put(root + QStringLiteral("/fuzz_schedule_read"), QStringLiteral("first_records"),
        read.left(200));

    // The demonstration meter's schedule as a .tsc file, and the empty schedule's.
    schedule::Schedule demo;
    schedule::ScheduleRead collected;
    for (int at = 0; at + 2 <= read.size();) {
        const QByteArray frame = frame::AppendCrc(read.mid(at, uint8_t(read[at + 1])));
        at += uint8_t(read[at + 1]);
        switch (uint8_t(frame[0])) {
        case ReadLimitCoefficient:
            collected.Add(schedule::DecodeCoefficient(frame));
            break;
        case ReadSchedule:
            collected.Add(schedule::DecodeZoneAnswer(frame));
            break;
        case ReadHolidays:
            collected.Add(schedule::DecodeHolidayAnswer(frame));
            break;
        default:
            collected.Add(schedule::DecodeTransferAnswer(frame));
        }
    }
    collected.ApplyTo(demo);
    Put(root + QStringLiteral("/fuzz_tsc_file"), QStringLiteral("demo.tsc"),
        schedule::BuildFileImage(demo));
    schedule::Schedule empty;
    Put(root + QStringLiteral("/fuzz_tsc_file"), QStringLiteral("empty.tsc"),
        schedule::BuildFileImage(empty));
    return 0;
}
