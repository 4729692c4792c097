// Carries one 512-byte challenge to a drive and its answer back; making the challenge and judging the answer are the
// caller's business. The caller owns the object and uses it from one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

struct IKivDevSSDAuth : ICommandObject {
    static constexpr const char* kId = "{F066EA97-5DE5-4554-BBF3-7488925912C7}";

    // Sends the data that were set and replaces them by the drive's answer.
    virtual int Execute() = 0;
    // The object's own buffer, valid until the next `SetAuthData`, `Execute` or `Release`.
    virtual const std::vector<uint8_t>* GetAuthData() = 0;
    virtual void SetAuthData(const std::vector<uint8_t>& data) = 0;

protected:
    ~IKivDevSSDAuth() = default;
};

}  // namespace ostrivan
