// The frame judge as the link uses it: the answer's bytes arrive one at a time into the receive
// buffer until it is complete, then it is judged against the request. Properties: a buffer is
// judged at most once, when complete, and at its announced length or longer never; a valid
// judgement means the buffer's checksum holds and its code is the request's; an error judgement
// is exactly the five-byte error form; the checksum appended by AppendCrc always holds.

#include "frame_mutator.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    if (input.isEmpty())
        return 0;
    // The request: the answer's own code (without the error flag) in most inputs, and another
    // code when the last byte is odd, so mismatches are judged too.
    const uint8_t code = uint8_t(input[0]) & 0x7F;
    const QByteArray request = frame::AppendCrc(
        QByteArray(1, char((uint8_t(input.back()) & 1) ? code ^ 1 : code)) + char(2));
    ZR_FUZZ_CHECK(frame::CrcValid(request));
    ZR_FUZZ_CHECK(frame::CrcValid(frame::AppendCrc(input)));

    QByteArray received;
    for (const char byte : input) {
        received.append(byte);
        if (!frame::ResponseComplete(received))
            continue;
        ZR_FUZZ_CHECK(received.size() == std::max(2, uint8_t(received[1]) + 2));
        const frame::Judgement judgement = frame::ClassifyResponse(request, received);
        switch (judgement.kind) {
        case frame::Judgement::Valid:
            ZR_FUZZ_CHECK(frame::CrcValid(received) && received[0] == request[0]);
            ZR_FUZZ_CHECK(judgement.message.isEmpty());
            break;
        case frame::Judgement::Error:
            ZR_FUZZ_CHECK(received.size() == 5 && frame::CrcValid(received));
            ZR_FUZZ_CHECK(uint8_t(received[0]) == (uint8_t(request[0]) | 0x80));
            ZR_FUZZ_CHECK(!judgement.message.isEmpty());
            break;
        case frame::Judgement::Invalid:
            ZR_FUZZ_CHECK(!judgement.message.isEmpty());
            break;
        }
        frame::FunctionName(uint8_t(received[0]));
        // The link judges a buffer once and starts the next exchange with an empty one.
        received.clear();
    }
    return 0;
}
