// The handlers that are offered, by the names of their registry keys. Any other on the machine is left alone.
#pragma once

#include <string_view>

namespace ostrivan::clean {

inline constexpr wchar_t kShaderCache[] = L"D3D Shader Cache";
inline constexpr wchar_t kRecycleBin[] = L"Recycle Bin";

inline constexpr const wchar_t* kKnownHandlers[] = {
    L"Active Setup Temp Folders",
    L"BranchCache",
    L"Content Indexer Cleaner",
    kShaderCache,
    L"Delivery Optimization Files",
    L"Device Driver Packages",
    L"Diagnostic Data Viewer database files",
    L"Downloaded Program Files",
    L"DownloadsFolder",
    L"Internet Cache Files",
    L"Language Pack",
    L"Offline Pages Files",
    L"Old ChkDsk Files",
    L"Previous Installations",
    kRecycleBin,
    L"RetailDemo Offline Content",
    L"Service Pack Cleanup",
    L"Setup Log Files",
    L"System error memory dump files",
    L"System error minidump files",
    L"Temporary Files",
    L"Temporary Setup Files",
    L"Temporary Sync Files",
    L"Thumbnail Cache",
    L"Update Cleanup",
    L"Upgrade Discarded Files",
    L"User file versions",
    L"Windows Defender",
    L"Windows Error Reporting Files",
    L"Windows ESD installation files",
    L"Windows Upgrade Log Files",
};

// All others are offered on the system volume only.
inline bool ServesEveryVolume(std::wstring_view name) {
    return name == kShaderCache || name == kRecycleBin;
}

}  // namespace ostrivan::clean
