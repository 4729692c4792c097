// The shadow area of a portable drive's bridge: an image that is replaced as a whole, by begin, data, end and finish in
// that order. Each operation answers false for a command that is malformed or out of order.
#pragma once

#include "common/bytes.h"

namespace ostrivan::sim::portable {

class ShadowArea {
public:
    // A 512-byte control block.
    bool Control(ByteView block);
    bool Write(ByteView chunk);
    // Zeros behind the image's end.
    bool Read(std::span<uint8_t> buffer);
    void PowerCycle() { state_ = State::kIdle; }

    Bytes image;
    bool valid = true;
    Bytes version{'V', 0, 0, 1, 0, 0, 0, 'V'};
    Bytes trailer;  // the whole rest of the finish block

private:
    enum class State { kIdle, kWriting, kReading };

    bool Begin(uint32_t mebibytes, uint8_t access);
    bool End();
    bool Finish(ByteView block);

    State state_ = State::kIdle;
    size_t declaredSize_ = 0;
    size_t readOffset_ = 0;
};

}  // namespace ostrivan::sim::portable
