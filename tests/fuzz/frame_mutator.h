#pragma once
// For targets whose input is one response frame: libFuzzer's own mutations, after which the length
// byte usually (7 times in 8) and the checksum always are made to fit the bytes, so the frame
// judge lets most mutants through to the decoders. Included by one source file of a target.

#include "fuzz_target.h"
#include "link/frame.h"

#include <cstring>

#ifdef ZR_LIBFUZZER

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    if (maxSize < 4)
        return LLVMFuzzerMutate(data, size, maxSize);
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size < 4) {
        std::memset(data + size, 0, 4 - size);
        size = 4;
    }
    if (size > size_t(zr::frame::kMaxFrame))
        size = zr::frame::kMaxFrame;
    if (seed % 8 != 0)
        data[1] = uint8_t(size - 2);
    const uint16_t crc = zr::frame::Crc16(reinterpret_cast<const char*>(data), int(size - 2));
    data[size - 2] = uint8_t(crc & 0xFF);
    data[size - 1] = uint8_t(crc >> 8);
    return size;
}

#endif
