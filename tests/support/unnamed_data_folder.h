/*
 * Points the machine's registry setting for the common application-data folder at a missing
 * folder, and puts the old setting back at the end. The constructor saves the old value's type and
 * raw bytes before it overwrites them; the destructor takes an empty save to mean that there was
 * no value.
 */
#pragma once

#include <stdexcept>
#include <vector>

#include "common/folders.h"
#include "common/registry.h"

namespace ostrivan::test {

// While it lives, Windows cannot name the common application-data folder: the machine's setting leads to a folder that
// does not exist.
class UnnamedDataFolder {
public:
    UnnamedDataFolder() {
        DWORD size = 0;
        // Without a buffer this call only tells the type and the size in bytes, for which saved_
        // then makes room.
        if (RegQueryValueExW(key_.get(), kName, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
            saved_.resize(size);
            RegQueryValueExW(key_.get(), kName, nullptr, &type_, saved_.data(), &size);
        }
        if (!key_.WriteText(kName, L"C:\\Nowhere") || !GetCommonAppDataFolder().empty()) {
            throw std::runtime_error("cannot hide the common application-data folder");
        }
    }
    UnnamedDataFolder(const UnnamedDataFolder&) = delete;
    ~UnnamedDataFolder() {
        if (saved_.empty()) {
            key_.Remove(kName);
        } else {
            // Written back as raw bytes under the saved type, so a REG_EXPAND_SZ value keeps its
            // type and its unexpanded variables.
            RegSetValueExW(key_.get(), kName, 0, type_, saved_.data(), static_cast<DWORD>(saved_.size()));
        }
    }

private:
    static constexpr wchar_t kName[] = L"Common AppData";

    const RegistryKey key_ = RegistryKey::Create(
        HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");
    DWORD type_ = REG_SZ;
    std::vector<BYTE> saved_;
};

}  // namespace ostrivan::test
