// The scanner's buffer: the same bytes give the same codes, and leave the same unfinished line,
// however the port splits them (whole, byte by byte, or cut where the input's own bytes say).
// Every code's text is at most 256 bytes, and a valid code's number is its text read as decimal.

#include "fuzz_target.h"
#include "production/scan_buffer.h"

#include <QList>

using namespace zr::production;

namespace
{

struct Outcome {
    QList<ScanCode> codes;
    QByteArray pending;
};

Outcome Feed(const QList<QByteArray>& pieces)
{
    ScanBuffer buffer;
    Outcome outcome;
    for (const QByteArray& piece : pieces)
        outcome.codes += buffer.append(piece);
    outcome.pending = buffer.pending();
    return outcome;
}

bool Same(const Outcome& a, const Outcome& b)
{
    if (a.pending != b.pending || a.codes.size() != b.codes.size())
        return false;
    for (int i = 0; i < a.codes.size(); ++i) {
        const ScanCode& x = a.codes[i];
        const ScanCode& y = b.codes[i];
        if (x.valid != y.valid || x.number != y.number || x.text != y.text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const Outcome whole = Feed({input});

    QList<QByteArray> bytes;
    for (const char b : input)
        bytes.append(QByteArray(1, b));
    ZR_FUZZ_CHECK(Same(whole, Feed(bytes)));

    // Cut after every byte whose value is a multiple of 7 (and after the empty piece before it).
    QList<QByteArray> cut{QByteArray()};
    for (const char b : input) {
        cut.back().append(b);
        if (uint8_t(b) % 7 == 0)
            cut.append(QByteArray());
    }
    ZR_FUZZ_CHECK(Same(whole, Feed(cut)));

    for (const ScanCode& code : whole.codes) {
        ZR_FUZZ_CHECK(!code.text.isEmpty() && code.text.size() <= 256);
        if (code.valid)
            ZR_FUZZ_CHECK(code.text.toLongLong() == code.number);
    }
    return 0;
}
