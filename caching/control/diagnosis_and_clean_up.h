// The operations behind the library's exports. Each group has a source file of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "caching/control/installation.h"
#include "platform/class_filters.h"

namespace ostrivan::caching {

// How a step of the clean-up went.
enum class Step { Removed, NotFound, Failed };

inline Step StepOf(DWORD deletionError) {
    if (deletionError == ERROR_SUCCESS) return Step::Removed;
    return deletionError == ERROR_FILE_NOT_FOUND ? Step::NotFound : Step::Failed;
}

// The outcome of several deletions that must all succeed.
inline Step Together(Step one, Step other) {
    return one == Step::Failed || other == Step::NotFound ? one : other;
}

class TARVODiagnosisAndCleanUp {
public:
    static int Diagnose();
    int ExecuteTarvoCleanUpDll();
    static int TarvoCollectLogs();
    static int IssueSystemAndRegFlush();

private:
    using FilterNames = std::vector<std::wstring>;

    // diagnosis.cpp. A check is true when its part is present.
    static bool CheckClassReg();
    static bool CheckTarvoInReg(const std::wstring& path);
    static bool CheckHandle();
    static bool CheckVolatileReg();
    static bool CheckTarvoService();
    static bool CheckAddFilter(bool is64Bit);
    static bool CheckInfPath(bool is64Bit);
    static bool CheckOstrivanReg();
    static bool CheckServicePath(bool is64Bit);

    // class_filter.cpp. A list that does not exist is empty; one that cannot be read is nothing.
    static constexpr platform::FilterList kFilterLists[] = {platform::FilterList::kUpper, platform::FilterList::kLower};
    static std::optional<FilterNames> GetClassFltrs(platform::FilterList list);
    // Whether the disk filter is, or was, among the names.
    static bool MultiSzSearchAndDeleteCaseInsensitive(FilterNames& names, bool remove);
    static Step RemoveClassFltr();

    // registry_clean_up.cpp
    static Step SearchAndDeleteMSIKeys();
    static Step SearchAndDeleteUninstallMSIKeys(bool is64Bit);
    static DWORD DeleteRegKey(const std::wstring& parent, const wchar_t* name, bool is64Bit);
    static Step UninstallDriver(const wchar_t* name, bool deleteDriverFile, bool is64Bit);
    static Step EditOstrivanRegistry();

    // folder_clean_up.cpp
    void GetTARVOInstallationPathFromTARVO();
    Step DeleteTARVOFolders(bool is64Bit) const;
    static DWORD ShellCommand(const std::wstring& program);
    static Step DeleteDirectory(const std::wstring& path);
    static void DelSys32TarvoFolder(bool is64Bit);

    // logs_and_flush.cpp
    static std::optional<std::wstring> ReadRegistryValue(const wchar_t* path, const wchar_t* name);
    static std::wstring GetOstrivanInstallationPath();
    static std::wstring GetTARVOPathFromOstrivan();
    static void IssueSystemFlush(const std::wstring& volumePath);
    static void IssueRegistryFlush();

    std::wstring workingFolder_;  // the disk filter's; empty when it is not known
};

}  // namespace ostrivan::caching
