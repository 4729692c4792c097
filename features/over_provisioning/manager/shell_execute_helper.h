// Prepares a run of diskpart through the command interpreter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/shell.h"

namespace ostrivan::over_provisioning {

struct DiskpartFiles {
    std::wstring script;
    std::wstring result;
};

class ShellExecuteHelper {
public:
    // Each writes its script and gives the parameter line for "cmd"; nothing when the script could not be written.
    static std::optional<std::wstring> CreateShrinkQueryMaxScript(const DiskpartFiles& files, int disk, int partition);
    static std::optional<std::wstring> CreateShrinkScript(const DiskpartFiles& files, int disk, int partition,
                                                          int64_t sizeInMiB);
    // Without a positive size the partition takes all the free space behind it.
    static std::optional<std::wstring> CreateExtendScript(const DiskpartFiles& files, int disk, int partition,
                                                          int64_t sizeInMiB);

    static SHELLEXECUTEINFOW InitExecuteInfo();

private:
    static std::optional<std::wstring> CreateScript(const DiskpartFiles& files, int disk, int partition,
                                                    const std::string& command, std::wstring_view redirection);
    static std::wstring _GetDiskPartPath();
};

}  // namespace ostrivan::over_provisioning
