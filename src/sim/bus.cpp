/*
 * Routes bytes from the line to simulated meters and shapes their answers. receive treats each
 * MARK byte as an address: it selects the meter with that address and speed, echoes the byte and
 * draws the exchange's random fault. SPACE bytes then gather in frame_ until a request is
 * complete, and respond passes it to the selected meter, applies the set and drawn faults, and
 * splits the answer into timed chunks. MarkDecoder turns a parity-marking port's reads into runs
 * of one parity for receive.
 */
#include "sim/bus.h"

#include "link/frame.h"

#include <algorithm>

namespace zr::sim
{

QString RandomFaultName(RandomFault fault)
{
    // Names follow RandomFault's order, since the enum's value indexes them.
    static const char* const kNames[kRandomFaults] = {
        "no echo",    "bad checksum", "surplus byte", "split answer",
        "error code", "silence",      "vanish"};
    return QString::fromLatin1(kNames[int(fault)]);
}

std::optional<RandomFault> Bus::drawFault()
{
    // A zero rate draws nothing and leaves the generator untouched.
    if (faults_.randomRate <= 0)
        return std::nullopt;
    // Seeded at the first draw rather than at construction, because faults() lets the seed be set
    // after the Bus is made.
    if (!randomSeeded_) {
        random_.seed(faults_.seed);
        randomSeeded_ = true;
    }
    // One uniform draw decides whether the exchange is hit: at rate 0.1, a draw of 0.05 is hit and
    // 0.5 is not. A second draw picks which fault.
    if (std::uniform_real_distribution<double>(0, 1)(random_) >= faults_.randomRate)
        return std::nullopt;
    const auto fault =
        RandomFault(std::uniform_int_distribution<int>(0, kRandomFaults - 1)(random_));
    ++injected_[int(fault)];
    return fault;
}

std::vector<Chunk> Bus::receive(const QByteArray& bytes, link::Parity parity, int baud)
{
    std::vector<Chunk> out;
    if (parity == link::Parity::Mark) {
        // Every address byte drops any half-gathered frame and the old selection, so a request is
        // only answered after a fresh address.
        for (char b : bytes) {
            frame_.clear();
            selected_ = nullptr;
            if (faults_.noEcho)
                continue;
            // A meter set to another speed does not hear the address.
            for (Meter* meter : meters_)
                if (meter->state().address == uint8_t(b) && meter->state().baud == baud)
                    selected_ = meter;
            if (!selected_)
                continue;
            // Drawn only for an address that a meter heard, and kept in fault_ until respond takes
            // it.
            fault_ = drawFault();
            if (fault_ == RandomFault::NoEcho) {
                selected_ = nullptr;
            } else if (fault_ == RandomFault::Vanish) {
                selected_ = nullptr;
                out.push_back({{}, 0, true});
            } else {
                out.push_back({QByteArray(1, b), 0});
            }
        }
        return out;
    }
    // SPACE bytes with no meter selected, or sent at another speed, are dropped.
    if (!selected_ || baud != selected_->state().baud)
        return out;
    frame_ += bytes;
    if (!frame::ResponseComplete(frame_))
        return out;
    // One frame per address byte; whatever follows it in the same chunk is not ours.
    const QByteArray request = frame_.left(uint8_t(frame_[1]) + 2);
    frame_.clear();
    Meter& meter = *selected_;
    selected_ = nullptr;
    return respond(meter, request);
}

std::vector<Chunk> Bus::respond(Meter& meter, const QByteArray& request)
{
    const uint8_t function = uint8_t(request[0]);
    // Taking fault_ with exchange limits a drawn fault to this one exchange.
    const std::optional<RandomFault> fault = std::exchange(fault_, std::nullopt);
    // Silence and the error cases skip meter.answer, so the request is not carried out and not
    // kept in requests_.
    if (faults_.silentFor.contains(function) || fault == RandomFault::Silence)
        return {};
    const bool error = fault == RandomFault::Error;
    if (keepRequests_ && !error && !faults_.errorFor.contains(function))
        requests_.append(request);
    QByteArray response = error ? ErrorResponse(function, kAccessDenied)
                          : faults_.errorFor.contains(function)
                              ? ErrorResponse(function, faults_.errorFor.value(function))
                              : meter.answer(request);
    if (response.isEmpty())
        return {};
    // The checksum is spoilt before the surplus byte goes on, so size() - 2 still points into the
    // answer itself.
    if (faults_.badChecksumFor.contains(function) || fault == RandomFault::BadChecksum)
        response[response.size() - 2] = char(response[response.size() - 2] ^ 0xFF);
    if (faults_.surplusFor.contains(function) || fault == RandomFault::Surplus)
        response.append('\0');

    const int size = int(response.size());
    // Example: a 10-byte answer in 3 pieces gets bounds 0, 3, 6 and 10, giving 3, 3 and 4 bytes.
    // More pieces than bytes are clamped to one byte each.
    const int pieces = std::clamp(
        fault == RandomFault::Split ? std::max(3, faults_.pieces) : faults_.pieces, 1, size);
    std::vector<Chunk> out;
    for (int i = 0; i < pieces; ++i) {
        const int from = i * size / pieces;
        const int to = (i + 1) * size / pieces;
        out.push_back(
            {response.mid(from, to - from), i == 0 ? std::max(faults_.delayMs, 0) : kPieceGapMs});
    }
    return out;
}

std::vector<Run> MarkDecoder::decode(const QByteArray& bytes)
{
    std::vector<Run> runs;
    const auto put = [&runs](char b, link::Parity parity) {
        if (runs.empty() || runs.back().parity != parity)
            runs.push_back({{}, parity});
        runs.back().bytes.append(b);
    };
    // pending_ holds a marking sequence that the previous read cut off.
    QByteArray in = pending_ + bytes;
    pending_.clear();
    int i = 0;
    while (i < in.size()) {
        if (uint8_t(in[i]) != 0xFF) {
            put(in[i++], link::Parity::Space);
            continue;
        }
        // A trailing FF, or FF 00, may still turn out to be a marking sequence, so it waits for
        // the next read.
        if (i + 1 >= in.size() || (in[i + 1] == '\0' && i + 2 >= in.size())) {
            pending_ = in.mid(i);
            break;
        }
        // Example: 01 FF 00 05 FF FF decodes to SPACE 01, MARK 05 and SPACE FF.
        if (uint8_t(in[i + 1]) == 0xFF) {
            put(char(0xFF), link::Parity::Space);
            i += 2;
        } else if (in[i + 1] == '\0') {
            put(in[i + 2], link::Parity::Mark);
            i += 3;
        } else {
            // Not a marking sequence: a lone FF taken as data.
            put(in[i++], link::Parity::Space);
        }
    }
    return runs;
}

} // namespace zr::sim
