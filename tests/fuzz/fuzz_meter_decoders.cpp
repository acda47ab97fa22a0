// Every decoder of the meter's answers, fed as the link feeds them: a frame judged valid for a
// request of its function code goes to each decoder of that code, the snapshot and the tables.
// Properties: nothing crashes; a result with an error carries no value and says which byte was
// missing; a present answer fills every column it announces.

#include "frame_mutator.h"
#include "meter/device_info.h"
#include "meter/encodings.h"
#include "meter/event_journal.h"
#include "meter/half_hours.h"
#include "meter/plc.h"
#include "meter/readings.h"
#include "meter/status.h"
#include "meter/tables.h"
#include "meter/year_journal.h"

using namespace zr;
using namespace zr::link;

namespace
{

// Each decoder's result goes through here. When the result reports failure, its error text must
// hold more than whitespace, so a message made only of spaces or line breaks also fails the run.
template <typename Result> void CheckError(const Result& result)
{
    if (!result.ok())
        ZR_FUZZ_CHECK(!result.error.trimmed().isEmpty());
}

// The frame's first byte picks the decoders to run. Codes not listed here fall to the default case
// and are skipped. Results that have an apply method are folded into the shared MeterState, so
// later answers see what earlier ones set.
void Decode(const QByteArray& frame, meter::MeterState& state)
{
    // Every decoder that formats dates, times or numbers gets this same locale.
    const QLocale locale(QLocale::Russian, QLocale::Russia);
    switch (uint8_t(frame[0])) {
    case ReadVersion: {
        const auto r = meter::DecodeVersion(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    case ReadNumber: {
        const auto r = meter::DecodeFactoryNumber(frame);
        CheckError(r);
        if (r.ok())
            ZR_FUZZ_CHECK(!r.text.isEmpty());
        state.apply(r);
        break;
    }
    case ReadClock: {
        const auto r = meter::DecodeClock(frame, locale);
        CheckError(r);
        if (r.ok() && r.clockShown)
            ZR_FUZZ_CHECK(r.clock.isValid() && !r.date.isEmpty() && !r.time.isEmpty());
        state.apply(r);
        break;
    }
    case ReadSchedule: {
        const auto r = meter::DecodeScheduleChecksum(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    // The PLC address is only decoded and checked. It is never applied to the state.
    case ReadPlcAddress:
        CheckError(meter::DecodePlcAddress(frame));
        break;
    case ReadPower: {
        const auto r = meter::DecodePower(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    case ReadIndication: {
        const auto r = meter::DecodeIndication(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    // A reading answer is decoded in two ways from the same bytes: as an idle reading applied to
    // the state, and as a grid reading. The grid reading is added both to the phase sums and to
    // the tariff table.
    case ReadReading: {
        const auto idle = meter::DecodeIdleReading(frame, locale);
        CheckError(idle);
        state.apply(idle);
        const auto grid = meter::DecodeGridReading(frame, locale);
        CheckError(grid);
        meter::PhaseSums sums;
        sums.add(grid, locale);
        meter::TariffReadingsTable table;
        table.add(grid);
        // A tariff reading must name a row from 1 to 8 and a column of 1 or 2. The table must then
        // report that cell as received.
        if (grid.ok() && grid.target == meter::ReadingTarget::Tariff) {
            ZR_FUZZ_CHECK(grid.row >= 1 && grid.row <= 8 && grid.column >= 1 && grid.column <= 2);
            ZR_FUZZ_CHECK(table.received(grid.row, grid.column));
        }
        if (grid.ok() && grid.target == meter::ReadingTarget::Phase)
            ZR_FUZZ_CHECK(sums.filled(grid.column));
        // Building the table after a single add must not crash, whatever the answer held.
        table.table(QStringLiteral("title"));
        break;
    }
    case ReadDdmStatus: {
        const auto r = meter::DecodeDdmStatus(frame, locale);
        CheckError(r);
        state.apply(r);
        break;
    }
    case ReadCounters: {
        const auto r = meter::DecodeRunningTime(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    case ReadYearJournal: {
        const auto r = meter::DecodeYearJournalMonth(frame, locale);
        CheckError(r);
        // Only a recorded month is held to the full column count. An unrecorded one may carry
        // fewer cells.
        if (r.ok() && r.recorded)
            ZR_FUZZ_CHECK(r.cells.size() == meter::kYearJournalColumns);
        meter::YearJournalTable table;
        table.add(r);
        table.table(QStringLiteral("title"));
        break;
    }
    case ReadEventJournal: {
        const auto r = meter::DecodeEventRecord(frame, locale);
        CheckError(r);
        if (r.ok() && r.present)
            ZR_FUZZ_CHECK(r.columns.size() == meter::EventColumnRunning + 1);
        // The status column is read only after the size check above has passed, so the index stays
        // inside the list.
        if (r.ok() && r.present)
            meter::StatusHint(r.columns[meter::EventColumnStatus]);
        meter::EventJournalTable table;
        table.add(r);
        table.table(QStringLiteral("title"));
        break;
    }
    case ReadIntegrationTime: {
        const auto r = meter::DecodeIntegration(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    case ReadRoute: {
        const auto r = meter::DecodePlcRoute(frame);
        CheckError(r);
        if (r.ok() && r.present)
            ZR_FUZZ_CHECK(!r.addressText.isEmpty() && !r.numberText.isEmpty());
        break;
    }
    case ReadBillingDay: {
        const auto r = meter::DecodeBilling(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    case ReadHalfHours:
        // Two days: the meter's first, and one whose slots wrap around the 4096-slot ring.
        for (const qint64 h0 : {qint64(0), meter::FirstHalfHour(QDate(2026, 12, 11))}) {
            // The half-hour a decoded answer reports must fall within the 4096 slots counted from
            // h0. With h0 = 0, for example, that is 0 to 4095.
            const auto r = meter::DecodeHalfHour(frame, h0, locale);
            CheckError(r);
            if (r.ok())
                ZR_FUZZ_CHECK(r.halfHour >= h0 && r.halfHour < h0 + 4096);
            meter::HalfHourTable table;
            table.add(r);
            table.table(QStringLiteral("title"));
        }
        break;
    case ReadPeaks:
        CheckError(meter::DecodePeaks(frame, locale));
        break;
    case ReadDdmNumbers: {
        const auto r = meter::DecodeDdmNumbers(frame);
        CheckError(r);
        state.apply(r);
        break;
    }
    default:
        break;
    }
}

} // namespace

// One input is one whole answer frame. Unlike the frame judge, it is not fed byte by byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char*>(data), int(size));
    if (frame.isEmpty())
        return 0;
    // The request carries the answer's code with the top bit cleared. For example, a first byte of
    // 0x85 gives request 0x05. This way both a plain answer and its error-flagged form match the
    // request.
    const QByteArray request(1, char(uint8_t(frame[0]) & 0x7F));
    const frame::Judgement judgement = frame::ClassifyResponse(request, frame);
    meter::MeterState state;
    // The decoders see only frames that were judged valid and that are complete at their announced
    // length.
    if (judgement.kind == frame::Judgement::Valid && frame::ResponseComplete(frame))
        Decode(frame, state);
    if (judgement.kind == frame::Judgement::Error)
        ZR_FUZZ_CHECK(!judgement.message.isEmpty());
    // The status decoder runs on every frame's first byte, whatever the judgement was. The text
    // accessors and reset also run on a state that may have received nothing.
    meter::DecodeStatus(uint8_t(frame[0]));
    state.factoryNumberText();
    state.currentTariffText();
    state.reset();
    return 0;
}
