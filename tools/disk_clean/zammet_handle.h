// The clean-up engine: finds Windows' disk-cleanup handlers, asks what they can free, and has them free it.
//
// One thread uses it. Each operation enters and leaves a COM apartment, and no handler object outlives one volume's
// turn. Statuses are the kClean... results.
#pragma once

#include <windows.h>

#include <emptyvc.h>

#include <map>
#include <optional>

#include "common/registry.h"
#include "interfaces/drive_details/clean_records.h"

namespace ostrivan::clean {

struct CleanHandlerVolume {
    std::wstring volume;  // "C:"
    DWORD initFlags = 0;  // from the handler's last Initialize
    uint64_t space = 0;
    bool shown = false;  // by the last scan; nothing else is ever purged
};

struct CleanHandlerRecord {
    std::wstring name;
    CLSID clsid{};
    IEmptyVolumeCache* instance = nullptr;  // only while one volume is being worked on
    std::wstring displayName;
    std::wstring description;
    std::wstring buttonText;
    bool savedSelection = false;
    uint32_t flags = 0;
    uint32_t priority = 0;
    std::wstring preCleanupCommand;
    std::wstring cleanupCommand;
    std::vector<CleanHandlerVolume> volumes;
};

class ZammetHandle {
public:
    // `volumeList` holds drive letters, with or without their colons, with ';' between them.
    uint8_t InitCleanHandlers(const std::wstring& volumeList);
    uint8_t ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers);
    uint8_t PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections, std::vector<VolCleanSize>& results);
    uint8_t ShowCleanHandlerProperties(const std::wstring& name, HWND owner);
    void ClearCleanHandlers() { handlers_.clear(); }

private:
    static constexpr char kLogScope[] = "ZammetHandle::";

    // Remembers the last figure that a handler has reported. It never asks one to abort.
    class EmptyVolumeCacheCallBacks final : public IEmptyVolumeCacheCallBack {
    public:
        HRESULT WINAPI QueryInterface(REFIID id, void** out) override;
        ULONG WINAPI AddRef() override { return ++references_; }
        ULONG WINAPI Release() override { return --references_; }
        HRESULT WINAPI ScanProgress(DWORDLONG spaceUsed, DWORD flags, LPCWSTR status) override;
        HRESULT WINAPI PurgeProgress(DWORDLONG spaceFreed, DWORDLONG spaceToFree, DWORD flags, LPCWSTR status) override;

        uint64_t lastReported = 0;

    private:
        LONG references_ = 0;
    };

    // handler_list.cpp
    void _BuildVolumeList(const std::wstring& volumeList);
    uint8_t _InitCleanHandlers();
    std::optional<CleanHandlerRecord> LoadHandler(const RegistryKey& key, const std::wstring& name);
    static void ReadTexts(const RegistryKey& key, CleanHandlerRecord& record);

    // zammet_handle.cpp
    void _ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers);
    bool Measure(CleanHandlerRecord& record, CleanHandlerVolume& entry);
    void _PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections, std::vector<VolCleanSize>& results);
    bool IsSystemVolume(const std::wstring& volume) const;
    bool _CreateVolCacheInstance(const RegistryKey& key, CleanHandlerVolume& entry, CleanHandlerRecord& record);
    static void _ReleaseVolCacheInstance(CleanHandlerRecord& record);

    // handler_keys.cpp. What cannot be opened or read in three attempts counts as absent: empty, or 0.
    static RegistryKey OpenHandlerKey(const std::wstring& name, REGSAM access = KEY_READ);
    static std::optional<DWORD> CountValues(const RegistryKey& key);
    static std::wstring _ReadRegString(const RegistryKey& key, const wchar_t* name);
    static uint32_t _ReadRegDword(const RegistryKey& key, const wchar_t* name);
    static void _SetStateFlags(const std::wstring& name, bool selected);

    // cleanup_command.cpp. Waits for the command; a failure is only logged.
    static void _RunProcHint(const std::wstring& command);

    EmptyVolumeCacheCallBacks callbacks_;
    std::map<std::wstring, CleanHandlerRecord> handlers_;
    std::vector<std::wstring> volumes_;
    std::wstring systemDirectory_;
};

}  // namespace ostrivan::clean
