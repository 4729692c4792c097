#include "platform/devices.h"

namespace ostrivan::platform {
namespace {

// Starts a transfer and waits for its end. On a handle opened for overlapped use Windows may return while the driver
// still holds the buffers, unless it is given an OVERLAPPED to wait on; on any other handle that does no harm.
template <class Start>
bool Transfer(HANDLE device, uint64_t offset, DWORD* transferred, Start start) {
    const Handle done(CreateEventW(nullptr, /*manual reset*/ TRUE, FALSE, nullptr));
    if (!done) return false;
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    overlapped.hEvent = done.get();
    if (start(&overlapped)) return true;
    return GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(device, &overlapped, transferred, /*wait*/ TRUE);
}

class WindowsDevices final : public IDevices {
public:
    HANDLE Open(const wchar_t* path, DWORD access, DWORD share, DWORD flags) override {
        return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    }

    bool Control(HANDLE device, DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                 DWORD* returned) override {
        return Transfer(device, 0, returned, [&](OVERLAPPED* overlapped) {
            return DeviceIoControl(device, code, const_cast<void*>(input), inputSize, output, outputSize, returned,
                                   overlapped);
        });
    }

    bool Read(HANDLE device, uint64_t offset, void* buffer, DWORD size, DWORD* read) override {
        return Transfer(device, offset, read,
                        [&](OVERLAPPED* overlapped) { return ReadFile(device, buffer, size, read, overlapped); });
    }

    bool Flush(HANDLE device) override { return FlushFileBuffers(device); }
    void Close(HANDLE device) override { CloseHandle(device); }
};

constinit WindowsDevices windowsDevices;

}  // namespace

IDevices* GetPlatformDevices() {
    return &windowsDevices;
}

}  // namespace ostrivan::platform
