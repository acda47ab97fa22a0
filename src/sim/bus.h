#pragma once
// Simulated meters on one bus: bytes arrive with the parity they were sent with; an address byte
// (MARK) equal to a meter's address is echoed by that meter and selects it, and the frame bytes
// (SPACE) that follow are collected until the length byte says the frame is complete, then
// answered by the selected meter alone, as meters on one RS-485 line do. Faults can be injected
// on the way out.

#include "link/port.h"
#include "sim/meter.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <random>
#include <vector>

namespace zr::sim
{

struct Faults {
    QMap<uint8_t, uint8_t> errorFor; // function -> error code answered in its place
    bool noEcho = false;             // the meter does not hear its address
    QSet<uint8_t> silentFor;         // requests of these functions are not answered
    QSet<uint8_t> badChecksumFor;    // responses with their checksum spoilt
    QSet<uint8_t> surplusFor;        // responses followed by one surplus byte
    int pieces = 1;                  // responses split into this many pieces
    int delayMs = 0;                 // before each response
    // Each exchange meets one of the random faults (RandomFault) with this probability, drawn
    // from a generator seeded with `seed`: a soak of the program's recovery.
    double randomRate = 0.0;
    uint32_t seed = 1;
};

// The faults drawn at random, one per exchange hit.
enum class RandomFault {
    NoEcho,      // the address is not heard
    BadChecksum, // the answer's checksum spoilt
    Surplus,     // a byte after the answer
    Split,       // the answer in three pieces
    Error,       // an error code in place of the answer (the request is not carried out)
    Silence,     // no answer (the request is not carried out)
    Vanish,      // the line goes away (the serving end closes it) and comes back a moment later
};
constexpr int kRandomFaults = 7;
QString RandomFaultName(RandomFault fault);

// Bytes to put on the line after waiting delayMs (counted from the previous chunk).
struct Chunk {
    QByteArray bytes;
    int delayMs = 0;
    bool vanish = false; // instead of bytes: the line is to go away (RandomFault::Vanish)
};

// How long `bytes` bytes take on a line at `baud` bit/s: 11 bits each (start, 8 data, parity,
// stop), in microseconds.
constexpr qint64 LineTimeUs(qsizetype bytes, int baud)
{
    return baud > 0 ? qint64(bytes) * 11 * 1000000 / baud : 0;
}

// Gap between the pieces of a split response, long enough for a reader to see them apart.
constexpr int kPieceGapMs = 5;

class Bus
{
public:
    explicit Bus(Meter& meter) : meters_{&meter} {}
    // Several meters on one line; each must have an address of its own.
    explicit Bus(std::vector<Meter*> meters) : meters_(std::move(meters)) {}

    // The first meter: the only one on a line with one meter.
    Meter& meter() { return *meters_.front(); }
    const std::vector<Meter*>& meters() const { return meters_; }
    Faults& faults() { return faults_; }
    // How many times each random fault was injected, in RandomFault order.
    const std::array<int, kRandomFaults>& injected() const { return injected_; }
    // The requests the selected meter received whole, in order (with their checksums), when
    // `keep` is set: what the meter was asked to do, whether or not its answer got through.
    void keepRequests(bool keep) { keepRequests_ = keep; }
    QList<QByteArray> takeRequests() { return std::exchange(requests_, {}); }

    // Bytes as they came off the line, with their parity and the speed they were sent at.
    // Bytes sent at another speed than a meter's are not understood by it and are dropped.
    std::vector<Chunk> receive(const QByteArray& bytes, link::Parity parity, int baud);

private:
    std::vector<Chunk> respond(Meter& meter, const QByteArray& request);

    // The random fault of the exchange under way, drawn at its address byte.
    std::optional<RandomFault> drawFault();

    std::vector<Meter*> meters_;
    Faults faults_;
    std::mt19937 random_;
    bool randomSeeded_ = false;
    std::optional<RandomFault> fault_;
    std::array<int, kRandomFaults> injected_{};
    bool keepRequests_ = false;
    QList<QByteArray> requests_;
    Meter* selected_ = nullptr;
    QByteArray frame_;
};

// A serial port set to SPACE parity with parity marking reports a byte that came with the parity
// bit set (MARK) as FF 00 b, and a SPACE byte FF as FF FF. Splits what is read into runs of one
// parity; a marking sequence cut by the end of a read is completed by the next read.
struct Run {
    QByteArray bytes;
    link::Parity parity;
};

class MarkDecoder
{
public:
    std::vector<Run> decode(const QByteArray& bytes);

private:
    QByteArray pending_;
};

} // namespace zr::sim
