// Where an installation of the caching feature leaves its traces, and how to read them. Keys are under
// HKEY_LOCAL_MACHINE. What the registry holds decides what gets deleted and started, so none of it is trusted.
#pragma once

#include <optional>
#include <string>

#include "common/registry.h"

namespace ostrivan::caching {

inline constexpr wchar_t kDiskFilter[] = L"VelmoraTarvoDiskFltr";
inline constexpr wchar_t kFileSystemFilter[] = L"VelmoraTarvoFSFltr";
inline constexpr wchar_t kService[] = L"VelmoraTarvoSvc";

inline constexpr wchar_t kFolderName[] = L"TARVO";
inline constexpr wchar_t kServiceProgram[] = L"VelmoraTarvoSvc.exe";  // in that folder of System32

inline constexpr wchar_t kServicesKey[] = L"SYSTEM\\CurrentControlSet\\services";
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kTargetsKey[] = L"SOFTWARE\\Velmora Ostrivan\\Sat";

inline constexpr wchar_t kTargetsValue[] = L"Targets";                    // the cached drives
inline constexpr wchar_t kWorkingDirValue[] = L"WorkingDir";              // of the disk filter's key
inline constexpr wchar_t kInstallationPathValue[] = L"InstallationPath";  // of the product's key

std::wstring ServiceKey(const wchar_t* name);
// The same key as a 64-bit process sees it when a 32-bit one has written it.
std::wstring In32BitView(std::wstring_view softwareKey);

// Only x64 counts.
bool Is64BitSystem();
// All rights, in the 64-bit view of the registry if asked.
REGSAM FullAccess(bool view64);

// After a failure the thread's last error holds the registry's status. Only a string, with its environment variables
// expanded if its type asks for that.
std::optional<std::wstring> ReadPath(const RegistryKey& key, const wchar_t* name);

// From a drive's root or a server.
bool IsAbsolute(std::wstring_view path);
// What stands before the last backslash; nothing without one.
std::optional<std::wstring> CutAtLastBackslash(const std::wstring& path);
std::wstring FeatureFolderIn(const std::wstring& parent);

}  // namespace ostrivan::caching
