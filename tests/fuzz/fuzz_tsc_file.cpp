// The .tsc loader on any bytes. Properties: nothing crashes; a refused file leaves the schedule
// as it was and says why; an accepted one saves to an image that loads back to the same image
// (save -> reload is a fixed point).

#include "fuzz_target.h"
#include "schedule/file.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    schedule::Schedule loaded;
    const QByteArray untouched = schedule::BuildFileImage(loaded);
    QString error;
    QStringList dropped;
    if (!schedule::LoadFileImage(loaded, input, &error, &dropped)) {
        ZR_FUZZ_CHECK(!error.isEmpty());
        ZR_FUZZ_CHECK(schedule::BuildFileImage(loaded) == untouched);
        return 0;
    }
    const QByteArray saved = schedule::BuildFileImage(loaded);
    schedule::Schedule reloaded;
    QStringList droppedAgain;
    ZR_FUZZ_CHECK(schedule::LoadFileImage(reloaded, saved, &error, &droppedAgain));
    ZR_FUZZ_CHECK(droppedAgain.isEmpty());
    ZR_FUZZ_CHECK(schedule::BuildFileImage(reloaded) == saved);
    return 0;
}
