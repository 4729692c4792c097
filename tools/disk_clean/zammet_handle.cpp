#include "tools/disk_clean/zammet_handle.h"

#include <algorithm>
#include <cwctype>

#include "tools/disk_clean/known_handlers.h"
#include "tools/disk_clean/light_logger.h"

namespace ostrivan::clean {
namespace {

// In a handler key's "Flags": not offered where it has nothing to free.
constexpr uint32_t kHideWhenEmpty = 0x20;

// False also when the thread was in an apartment already, which would be somebody else's.
class Apartment {
public:
    Apartment() = default;
    Apartment(const Apartment&) = delete;
    ~Apartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }

    explicit operator bool() const { return result_ == S_OK; }

private:
    const HRESULT result_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
};

CleanHandlerInfo Describe(const CleanHandlerRecord& record) {
    CleanHandlerInfo info{
        .defName = record.name,
        .dispName = record.displayName,
        .description = record.description,
        .isStateFlag = record.savedSelection,
        .priority = record.priority,
        .isViewBtn = !record.buttonText.empty() || record.name == kRecycleBin,
    };
    for (const CleanHandlerVolume& entry : record.volumes) {
        if (!entry.shown) continue;
        info.bytesUsed += entry.space;
        info.volCleanSizes.push_back({entry.volume, entry.space});
    }
    return info;
}

}  // namespace

uint8_t ZammetHandle::InitCleanHandlers(const std::wstring& volumeList) {
    volumes_.clear();
    ClearCleanHandlers();
    const Apartment apartment;
    if (!apartment) return kCleanInitFailed;
    _BuildVolumeList(volumeList);
    return _InitCleanHandlers();
}

uint8_t ZammetHandle::ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers) {
    const Apartment apartment;
    if (!apartment) return kCleanScanFailed;
    _ScanCleanHandlers(handlers);
    return kCleanOk;
}

void ZammetHandle::_ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers) {
    for (auto& [name, record] : handlers_) {
        const RegistryKey key = OpenHandlerKey(name);
        if (!key) continue;

        bool offered = false;
        for (CleanHandlerVolume& entry : record.volumes) {
            entry.space = 0;
            if (!_CreateVolCacheInstance(key, entry, record)) continue;
            try {
                const bool hideWhenEmpty = (entry.initFlags & EVCF_DONTSHOWIFZERO) || (record.flags & kHideWhenEmpty);
                entry.shown = Measure(record, entry) && (entry.space != 0 || !hideWhenEmpty);
            } catch (...) {
                entry.shown = false;
                ZAMMET_ERROR(L"Scanning " << name << L" failed with error " << std::hex << GetLastError());
            }
            _ReleaseVolCacheInstance(record);
            offered |= entry.shown;
        }
        if (offered) handlers.push_back(Describe(record));
    }
    std::ranges::stable_sort(handlers, std::greater(), &CleanHandlerInfo::priority);
}

bool ZammetHandle::Measure(CleanHandlerRecord& record, CleanHandlerVolume& entry) {
    return SUCCEEDED(record.instance->GetSpaceUsed(&entry.space, &callbacks_));
}

uint8_t ZammetHandle::PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections,
                                         std::vector<VolCleanSize>& results) {
    const Apartment apartment;
    if (!apartment) return kCleanPurgeFailed;
    _PurgeCleanHandlers(selections, results);
    return kCleanOk;
}

void ZammetHandle::_PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections,
                                       std::vector<VolCleanSize>& results) {
    results.clear();
    for (const auto& [selected, name] : selections) {
        _SetStateFlags(name, selected);
        if (!selected || !handlers_.contains(name)) continue;
        CleanHandlerRecord& record = handlers_.at(name);
        const RegistryKey key = OpenHandlerKey(name);
        if (!key) continue;

        for (CleanHandlerVolume& entry : record.volumes) {
            if (!entry.shown || !_CreateVolCacheInstance(key, entry, record)) continue;
            const ScopeExit release([&] { _ReleaseVolCacheInstance(record); });
            try {
                if (!record.preCleanupCommand.empty()) _RunProcHint(record.preCleanupCommand);
                if (!Measure(record, entry)) continue;

                // Whatever Purge answers, what counts is the progress that it has reported.
                callbacks_.lastReported = 0;
                const HRESULT result = record.instance->Purge(entry.space, &callbacks_);
                if (result == STG_E_NOMOREFILES) {
                    ZAMMET_ERROR(L"Purging " << name << L" failed with error " << std::hex << result);
                }
                if (!record.cleanupCommand.empty()) _RunProcHint(record.cleanupCommand);
                results.push_back({entry.volume, callbacks_.lastReported});
            } catch (...) {
                ZAMMET_ERROR(L"Purging " << name << L" failed with error " << std::hex << GetLastError());
            }
        }
    }
}

uint8_t ZammetHandle::ShowCleanHandlerProperties(const std::wstring& name, HWND owner) {
    const Apartment apartment;
    if (!apartment) return kCleanFailed;
    if (!handlers_.contains(name)) return kCleanOk;
    CleanHandlerRecord& record = handlers_.at(name);
    const RegistryKey key = OpenHandlerKey(name);
    if (!key) return kCleanOk;

    for (CleanHandlerVolume& entry : record.volumes) {
        if (!entry.shown || !_CreateVolCacheInstance(key, entry, record)) continue;
        try {
            record.instance->ShowProperties(owner);
        } catch (...) {
            ZAMMET_ERROR(L"ShowProperties for " << name << L" failed with error " << std::hex << GetLastError());
        }
        _ReleaseVolCacheInstance(record);
        break;
    }
    return kCleanOk;
}

bool ZammetHandle::IsSystemVolume(const std::wstring& volume) const {
    return std::towlower(volume[0]) == std::towlower(systemDirectory_[0]);
}

bool ZammetHandle::_CreateVolCacheInstance(const RegistryKey& key, CleanHandlerVolume& entry,
                                           CleanHandlerRecord& record) {
    if (!IsSystemVolume(entry.volume) && !ServesEveryVolume(record.name)) return false;
    if (FAILED(CoCreateInstance(record.clsid, nullptr, CLSCTX_ALL, IID_IEmptyVolumeCache,
                                reinterpret_cast<void**>(&record.instance)))) {
        return false;
    }

    try {
        wchar_t* displayName = nullptr;
        wchar_t* description = nullptr;
        DWORD flags = 0;
        if (SUCCEEDED(
                record.instance->Initialize(key.get(), entry.volume.c_str(), &displayName, &description, &flags))) {
            CoTaskMemFree(displayName);
            CoTaskMemFree(description);
            entry.initFlags = flags;
            return true;
        }
    } catch (...) {
        ZAMMET_ERROR(L"Initialize for " << record.name << L" failed with error " << std::hex << GetLastError());
    }
    _ReleaseVolCacheInstance(record);
    return false;
}

void ZammetHandle::_ReleaseVolCacheInstance(CleanHandlerRecord& record) {
    const Owned<IEmptyVolumeCache> instance(std::exchange(record.instance, nullptr));
    if (!instance) return;
    try {
        DWORD flags = 0;
        instance->Deactivate(&flags);
    } catch (...) {
        // It is released all the same.
    }
}

HRESULT ZammetHandle::EmptyVolumeCacheCallBacks::QueryInterface(REFIID id, void** out) {
    *out = nullptr;
    if (id != IID_IUnknown && id != IID_IEmptyVolumeCacheCallBack) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
}

HRESULT ZammetHandle::EmptyVolumeCacheCallBacks::ScanProgress(DWORDLONG spaceUsed, DWORD, LPCWSTR) {
    lastReported = spaceUsed;
    return S_OK;
}

HRESULT ZammetHandle::EmptyVolumeCacheCallBacks::PurgeProgress(DWORDLONG spaceFreed, DWORDLONG, DWORD, LPCWSTR) {
    lastReported = spaceFreed;
    return S_OK;
}

}  // namespace ostrivan::clean
