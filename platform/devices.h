// Handles to drives, volumes and control devices. Use them through `Device`.
//
// Calls block until the device has answered, also on a handle opened for overlapped use. After a failure the thread's
// last error says why, as after the Windows call. Any thread may call.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/handle.h"

namespace ostrivan::platform {

struct IDevices {
    // Opens an existing device; INVALID_HANDLE_VALUE on failure.
    virtual HANDLE Open(const wchar_t* path, DWORD access, DWORD share, DWORD flags) = 0;
    virtual bool Control(HANDLE device, DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                         DWORD* returned) = 0;
    virtual bool Read(HANDLE device, uint64_t offset, void* buffer, DWORD size, DWORD* read) = 0;
    virtual bool Flush(HANDLE device) = 0;
    virtual void Close(HANDLE device) = 0;

protected:
    ~IDevices() = default;
};

extern "C" IDevices* GetPlatformDevices();

inline constexpr DWORD kQueryOnly = 0;
inline constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
inline constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// An open device, or an empty owner when opening failed.
class Device {
public:
    Device() = default;
    Device(const std::wstring& path, DWORD access, DWORD share = kShareReadWrite, DWORD flags = 0)
        : handle_(GetPlatformDevices()->Open(path.c_str(), access, share, flags)) {}

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE get() const { return handle_.get(); }  // only for other calls of the platform layer

    bool Control(DWORD code, const void* input, size_t inputSize, void* output, size_t outputSize,
                 DWORD* returned = nullptr) const {
        DWORD ignored = 0;
        return GetPlatformDevices()->Control(handle_.get(), code, input, static_cast<DWORD>(inputSize), output,
                                             static_cast<DWORD>(outputSize), returned ? returned : &ignored);
    }

    // A request whose answer replaces it in the same buffer.
    bool Exchange(DWORD code, std::span<uint8_t> buffer) const {
        return Control(code, buffer.data(), buffer.size(), buffer.data(), buffer.size());
    }

    // A request without input whose answer is one record.
    template <class Record>
    bool Query(DWORD code, Record& answer) const {
        return Control(code, nullptr, 0, &answer, sizeof answer);
    }

    bool Read(uint64_t offset, std::span<uint8_t> buffer, DWORD* read) const {
        return GetPlatformDevices()->Read(handle_.get(), offset, buffer.data(), static_cast<DWORD>(buffer.size()),
                                          read);
    }

    bool Flush() const { return GetPlatformDevices()->Flush(handle_.get()); }

private:
    static void Close(HANDLE device) { GetPlatformDevices()->Close(device); }

    UniqueHandle<HANDLE, Close> handle_;
};

inline std::wstring PhysicalDrivePath(uint32_t number) {
    return L"\\\\.\\PhysicalDrive" + std::to_wstring(number);
}

}  // namespace ostrivan::platform
