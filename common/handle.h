// Owners for Windows handles.
#pragma once

#include <windows.h>

#include <utility>

namespace ostrivan {

// Owns a handle that `Close` ends. Both of Windows' ways of saying "no handle" make an empty owner. Closing leaves the
// thread's last error alone, so a failure can still be reported after its handles are gone.
template <class Raw, auto Close>
class UniqueHandle {
public:
    using pointer = Raw;

    UniqueHandle() = default;
    explicit UniqueHandle(Raw raw) : raw_(raw == INVALID_HANDLE_VALUE ? nullptr : raw) {}
    UniqueHandle(UniqueHandle&& other) noexcept : raw_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    explicit operator bool() const { return raw_ != nullptr; }
    Raw get() const { return raw_; }
    Raw release() { return std::exchange(raw_, nullptr); }

    void reset(Raw raw = nullptr) {
        if (raw_) {
            const DWORD error = GetLastError();
            Close(raw_);
            SetLastError(error);
        }
        raw_ = raw == INVALID_HANDLE_VALUE ? nullptr : raw;
    }

private:
    Raw raw_ = nullptr;
};

// The address of an imported function is no constant, so each closer gets a wrapper.
inline void CloseKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}
inline void CloseFindHandle(HANDLE handle) {
    FindClose(handle);
}

using Handle = UniqueHandle<HANDLE, CloseKernelHandle>;
using FindHandle = UniqueHandle<HANDLE, CloseFindHandle>;

// A flag that stays set until it is reset and that threads can wait for, such as a worker's stop request.
class Event {
public:
    Event();

    void Set() const { SetEvent(handle_.get()); }
    void Reset() const { ResetEvent(handle_.get()); }
    bool IsSet() const { return WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0; }
    HANDLE get() const { return handle_.get(); }

private:
    Handle handle_;
};

}  // namespace ostrivan
