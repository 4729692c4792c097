// The descriptor of a device node, as both transports hold it.
#pragma once

#include <string>

#include "linux/system/kernel.h"

namespace ostrivan {

template <typename Handle, typename Deleter, Handle kInvalid>
class RAIIHandleT {
public:
    RAIIHandleT() = default;
    RAIIHandleT(const RAIIHandleT&) = delete;
    RAIIHandleT& operator=(const RAIIHandleT&) = delete;
    virtual ~RAIIHandleT() { Reset(); }

    Handle Get() const { return value_; }
    bool IsValid() const { return value_ != kInvalid; }

    void Reset(Handle value = kInvalid) {
        if (IsValid()) {
            Deleter()(value_);
        }
        value_ = value;
    }

private:
    Handle value_ = kInvalid;
};

struct DeleteByClose {
    void operator()(int descriptor) const { kernel::Close(descriptor); }
};

using DeviceHandle = RAIIHandleT<int, DeleteByClose, -1>;

inline constexpr char kOpenFailedText[] = "Failed to open the device.";

// Leaves an open handle as it is. A failure is logged.
bool OpenDeviceNode(DeviceHandle& handle, const std::string& path);

// Keeps a transport open for the length of one command.
template <typename Transport>
class ScopedOpen {
public:
    explicit ScopedOpen(Transport& transport) : transport_(transport) { transport_.Open(); }
    ScopedOpen(const ScopedOpen&) = delete;
    ScopedOpen& operator=(const ScopedOpen&) = delete;
    ~ScopedOpen() { transport_.Close(); }

private:
    Transport& transport_;
};

// Both kinds of request have a 32-bit field of milliseconds. A timeout that wrapped round could come out short, and the
// kernel resets a drive whose command times out.
uint32_t TimeoutMilliseconds(uint32_t seconds);

}  // namespace ostrivan
