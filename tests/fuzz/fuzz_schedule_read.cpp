// The schedule read's decoders and their collection: the input is a run of answers (function
// code, length byte, payload; the checksum is added here, as the link hands over only frames
// whose checksum held), decoded as the read decodes them, collected, and given to a schedule.
// Properties: nothing crashes; the schedule that results saves to a .tsc image that loads back
// into the same image.

#include "fuzz_target.h"
#include "link/frame.h"
#include "schedule/file.h"
#include "schedule/transfer.h"

using namespace zr;
using namespace zr::link;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    schedule::ScheduleRead read;
    int previousProgress = 0;
    for (int at = 0; at + 2 <= input.size();) {
        const int length = std::max(2, int(uint8_t(input[at + 1])));
        const QByteArray frame = frame::AppendCrc(input.mid(at, length));
        at += length;
        switch (uint8_t(frame[0])) {
        case ReadLimitCoefficient:
            read.Add(schedule::DecodeCoefficient(frame));
            break;
        case ReadSchedule: {
            const schedule::ZoneAnswer answer = schedule::DecodeZoneAnswer(frame);
            if (answer.ok() && answer.present)
                ZR_FUZZ_CHECK(answer.packed.size() == schedule::kPackedZoneSize);
            read.Add(answer);
            break;
        }
        case ReadHolidays:
            read.Add(schedule::DecodeHolidayAnswer(frame));
            break;
        case ReadTransfers:
            read.Add(schedule::DecodeTransferAnswer(frame));
            break;
        default:
            break;
        }
        ZR_FUZZ_CHECK(read.progress() - previousProgress >= 0 &&
                      read.progress() - previousProgress <= 1);
        previousProgress = read.progress();
    }
    schedule::Schedule target;
    read.ApplyTo(target);
    const QByteArray image = schedule::BuildFileImage(target);
    schedule::Schedule reloaded;
    QString error;
    ZR_FUZZ_CHECK(schedule::LoadFileImage(reloaded, image, &error));
    ZR_FUZZ_CHECK(schedule::BuildFileImage(reloaded) == image);
    return 0;
}
