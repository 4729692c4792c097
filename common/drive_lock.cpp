#include "common/drive_lock.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace ostrivan {
namespace {

// A path may be longer than a name may be, and holds backslashes, which a name may not: its FNV-1a hash stands for it.
std::wstring MutexName(std::string_view drivePath) {
    constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325;
    constexpr uint64_t kPrime = 0x100000001B3;
    uint64_t hash = kOffsetBasis;
    for (const char c : drivePath) {
        hash = (hash ^ static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)))) * kPrime;
    }
    wchar_t digits[17] = {};
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789abcdef"[hash & 0xF];
    return std::wstring(L"Local\\Ostrivan.Drive.") + digits;
}

}  // namespace

DriveLock::DriveLock(std::string_view drivePath, DWORD timeoutMilliseconds)
    : mutex_(CreateMutexW(nullptr, FALSE, MutexName(drivePath).c_str())) {
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_.get(), timeoutMilliseconds);
    // An abandoned mutex is ours all the same: its owner died between a request and its answer, which the next
    // request replaces.
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

DriveLock::~DriveLock() {
    if (held_) ReleaseMutex(mutex_.get());
}

}  // namespace ostrivan
