// The platform's device handles on the simulated computer, with the access checks that Windows makes.
#include <map>
#include <memory>

#include "common/slim_lock.h"
#include "common/text.h"
#include "platform/devices.h"
#include "sim/computer.h"

namespace ostrivan::sim {
namespace {

bool Succeeded(DWORD error) {
    if (error != ERROR_SUCCESS) SetLastError(error);
    return error == ERROR_SUCCESS;
}

// Bits 15 and 14 of a control code say whether it needs a handle with write and with read access.
DWORD AccessNeededFor(DWORD code) {
    const DWORD bits = code >> 14;
    return (bits & FILE_READ_ACCESS ? GENERIC_READ : 0) | (bits & FILE_WRITE_ACCESS ? GENERIC_WRITE : 0);
}

class DeviceHandles final : public platform::IDevices {
public:
    explicit DeviceHandles(Computer& computer) : computer_(computer) {}

    HANDLE Open(const wchar_t* path, DWORD access, DWORD, DWORD) override {
        Device* device = computer_.FindDevice(path);
        if (!Succeeded(device ? device->Open() : ERROR_FILE_NOT_FOUND)) return INVALID_HANDLE_VALUE;

        auto open = std::make_shared<const OpenDevice>(OpenDevice{
            device, device->PlugCount(), ToLower(path), access & GENERIC_ALL ? platform::kReadWrite : access});
        const std::lock_guard lock(mutex_);
        const auto handle = reinterpret_cast<HANDLE>(nextHandle_ += 4);
        open_.emplace(handle, std::move(open));
        computer_.HandleOpened();
        return handle;
    }

    bool Control(HANDLE handle, DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                 DWORD* returned) override {
        *returned = 0;
        const auto open = Find(handle, AccessNeededFor(code));
        if (!open) return false;
        const Bytes copy = ByteView::Of(input, inputSize).ToBytes();
        ControlRequest request{open->path, open->access, code, copy, {static_cast<uint8_t*>(output), outputSize}};
        const DWORD error = open->device->Control(request);
        *returned = request.returned;
        return Succeeded(error);
    }

    bool Read(HANDLE handle, uint64_t offset, void* buffer, DWORD size, DWORD* read) override {
        const auto open = Find(handle, GENERIC_READ);
        const bool done = open && Succeeded(open->device->Read(offset, {static_cast<uint8_t*>(buffer), size}));
        *read = done ? size : 0;
        return done;
    }

    bool Flush(HANDLE handle) override {
        const auto open = Find(handle, GENERIC_WRITE);
        return open && Succeeded(open->device->Flush());
    }

    void Close(HANDLE handle) override {
        decltype(open_)::node_type closed;  // freed after the lock
        const std::lock_guard lock(mutex_);
        closed = open_.extract(handle);
        if (closed) computer_.HandleClosed();
    }

private:
    struct OpenDevice {
        Device* device;
        int plugCount;
        std::wstring path;
        DWORD access;
    };

    static DWORD Check(const OpenDevice& open, DWORD neededAccess) {
        if ((open.access & neededAccess) != neededAccess) return ERROR_ACCESS_DENIED;
        if (!open.device->IsPresent() || open.device->PlugCount() != open.plugCount) return ERROR_DEVICE_NOT_CONNECTED;
        return ERROR_SUCCESS;
    }

    std::shared_ptr<const OpenDevice> Find(HANDLE handle, DWORD neededAccess) {
        const std::shared_lock lock(mutex_);
        const auto open = open_.find(handle);
        if (!Succeeded(open == open_.end() ? ERROR_INVALID_HANDLE : Check(*open->second, neededAccess))) return {};
        return open->second;
    }

    Computer& computer_;
    // Every command looks its handle up, on as many threads as the product runs.
    SlimLock mutex_;
    std::map<HANDLE, std::shared_ptr<const OpenDevice>> open_;
    uintptr_t nextHandle_ = 0x40000000;  // far from real handles, so that passing one to Windows fails
};

}  // namespace

extern "C" platform::IDevices* GetPlatformDevices() {
    return &Computer::Current().Component<DeviceHandles>();
}

}  // namespace ostrivan::sim
