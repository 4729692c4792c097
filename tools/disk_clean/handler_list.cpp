// Which handlers there are, and on which volumes they work.
#include <windows.h>

#include <ocidl.h>
#include <shlwapi.h>

#include "common/text.h"
#include "platform/volumes.h"
#include "tools/disk_clean/known_handlers.h"
#include "tools/disk_clean/light_logger.h"
#include "tools/disk_clean/zammet_handle.h"

namespace ostrivan::clean {
namespace {

// The same names serve in a handler's key and in its property bag.
constexpr struct {
    const wchar_t* name;
    std::wstring CleanHandlerRecord::*field;
} kTexts[] = {
    {L"display", &CleanHandlerRecord::displayName},
    {L"Description", &CleanHandlerRecord::description},
    {L"AdvancedButtonText", &CleanHandlerRecord::buttonText},
};

std::optional<CLSID> ParseClass(const std::wstring& text) {
    CLSID clsid{};
    if (text.empty() || FAILED(CLSIDFromString(text.c_str(), &clsid))) return std::nullopt;
    return clsid;
}

// A value such as "@shell32.dll,-123" names a text among a library's resources.
std::wstring Resolve(const std::wstring& value) {
    constexpr UINT kUnits = 513;
    wchar_t text[kUnits] = {};
    SHLoadIndirectString(value.c_str(), text, kUnits, nullptr);
    return {text, wcsnlen(text, kUnits)};
}

void ReadPropertyBag(const std::wstring& bagClass, CleanHandlerRecord& record) {
    const auto clsid = ParseClass(bagClass);
    if (!clsid) return;
    Owned<IPropertyBag> bag;
    CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyBag, Out(bag));
    if (!bag) return;

    for (const auto& [name, field] : kTexts) {
        VARIANT value{};
        value.vt = VT_BSTR;
        if (bag->Read(name, &value, nullptr) != S_OK) continue;
        const ScopeExit free([&] { VariantClear(&value); });
        if (value.vt == VT_BSTR && value.bstrVal) record.*field = value.bstrVal;
    }
}

}  // namespace

void ZammetHandle::_BuildVolumeList(const std::wstring& volumeList) {
    const std::wstring directory = platform::Volumes().SystemDirectory();
    if (!directory.empty()) systemDirectory_ = directory;

    std::vector<std::wstring> pieces = Split(volumeList, L';');
    if (pieces.size() > 1) std::erase(pieces, L"");
    for (const std::wstring& piece : pieces) volumes_.push_back(piece.ends_with(L':') ? piece : piece + L':');
}

// No edition of Windows has all the known handlers, so only a complete lack of them is a failure.
uint8_t ZammetHandle::_InitCleanHandlers() {
    uint8_t status = kCleanFailed;
    for (const wchar_t* name : kKnownHandlers) {
        try {
            const RegistryKey key = OpenHandlerKey(name);
            const auto valueCount = key ? CountValues(key) : std::nullopt;
            if (!valueCount) continue;
            status = kCleanOk;
            if (*valueCount == 0) continue;
            if (auto record = LoadHandler(key, name)) handlers_.try_emplace(name, std::move(*record));
        } catch (const std::exception& exception) {
            ZAMMET_ERROR(L"std::exception [" << exception.what() << L"]");
        }
    }
    return status;
}

std::optional<CleanHandlerRecord> ZammetHandle::LoadHandler(const RegistryKey& key, const std::wstring& name) {
    const auto clsid = ParseClass(_ReadRegString(key, L""));
    if (!clsid) return std::nullopt;

    CleanHandlerRecord record{.name = name, .clsid = *clsid};
    for (const std::wstring& volume : volumes_) {
        CleanHandlerVolume entry{.volume = volume};
        if (!_CreateVolCacheInstance(key, entry, record)) continue;
        _ReleaseVolCacheInstance(record);
        record.volumes.push_back(std::move(entry));
    }
    if (record.volumes.empty()) return std::nullopt;

    record.savedSelection = _ReadRegDword(key, L"StateFlags") != 0;
    record.preCleanupCommand = _ReadRegString(key, L"PreCleanupString");
    record.cleanupCommand = _ReadRegString(key, L"CleanupString");
    record.flags = _ReadRegDword(key, L"Flags");
    record.priority = _ReadRegDword(key, L"Priority");
    ReadTexts(key, record);
    return record;
}

void ZammetHandle::ReadTexts(const RegistryKey& key, CleanHandlerRecord& record) {
    const std::wstring bagClass = _ReadRegString(key, L"PropertyBag");
    if (!bagClass.empty()) {
        ReadPropertyBag(bagClass, record);
    } else if (!_ReadRegString(key, L"display").empty()) {
        for (const auto& [name, field] : kTexts) record.*field = Resolve(_ReadRegString(key, name));
    }
    if (record.displayName.empty()) record.displayName = record.name;
}

}  // namespace ostrivan::clean
