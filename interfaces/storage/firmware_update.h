// Downloads a firmware image into a drive. The caller owns the object and uses it from one thread at a time. The image
// is not copied: the caller keeps it alive and unchanged until `Execute` returns.
#pragma once

#include <cstdint>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

struct IKivDevFWUpdate : ICommandObject {
    static constexpr const char* kId = "{A4A16667-1AC5-477D-9A25-7CF176AD5904}";

    // kFailure, with nothing sent, for an image that the drive's download command cannot carry.
    virtual int Execute() = 0;
    virtual void SetFWImage(const uint8_t* image) = 0;
    virtual void SetFWImageSize(uint32_t size) = 0;

protected:
    ~IKivDevFWUpdate() = default;
};

}  // namespace ostrivan
