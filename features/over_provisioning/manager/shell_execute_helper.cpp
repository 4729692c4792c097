#include "features/over_provisioning/manager/shell_execute_helper.h"

#include "common/files.h"
#include "common/log.h"
#include "common/process.h"
#include "common/text.h"
#include "platform/volumes.h"

namespace ostrivan::over_provisioning {
namespace {

static_assert(sizeof(void*) == 8 || sizeof(SHELLEXECUTEINFOW) == 60);

constexpr wchar_t kWithErrorOutput[] = L" 2>&1";

// The name is predictable and diskpart does whatever the file says, so a file that somebody else made is never used.
bool WriteNewFile(const std::wstring& path, const std::string& content) {
    RemoveFile(path);
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    return file && WriteAll(file.get(), ByteView::Of(content));
}

}  // namespace

std::optional<std::wstring> ShellExecuteHelper::CreateShrinkQueryMaxScript(const DiskpartFiles& files, int disk,
                                                                           int partition) {
    return CreateScript(files, disk, partition, "shrink querymax", L"");
}

std::optional<std::wstring> ShellExecuteHelper::CreateShrinkScript(const DiskpartFiles& files, int disk, int partition,
                                                                   int64_t sizeInMiB) {
    return CreateScript(files, disk, partition, "shrink desired=" + std::to_string(sizeInMiB), kWithErrorOutput);
}

std::optional<std::wstring> ShellExecuteHelper::CreateExtendScript(const DiskpartFiles& files, int disk, int partition,
                                                                   int64_t sizeInMiB) {
    std::string command = Format("extend disk=%u", disk);
    if (sizeInMiB > 0) command += " size=" + std::to_string(sizeInMiB);
    return CreateScript(files, disk, partition, command, kWithErrorOutput);
}

SHELLEXECUTEINFOW ShellExecuteHelper::InitExecuteInfo() {
    return {.cbSize = sizeof(SHELLEXECUTEINFOW), .fMask = SEE_MASK_NOCLOSEPROCESS, .lpFile = L"cmd", .nShow = SW_HIDE};
}

std::optional<std::wstring> ShellExecuteHelper::CreateScript(const DiskpartFiles& files, int disk, int partition,
                                                             const std::string& command,
                                                             std::wstring_view redirection) {
    const std::string script = Format("select disk %u\r\nselect partition %u\r\n", disk, partition) + command + "\r\n";
    if (!WriteNewFile(files.script, script)) {
        LOG_ERROR(L"Failed to write " << files.script << L" with error code " << GetLastError());
        return {};
    }
    // cmd removes the first and the last quotation mark of its command, hence the outer pair.
    std::wstring line = Quoted(_GetDiskPartPath()) + L" /s " + Quoted(files.script) + L" >" + Quoted(files.result);
    return L"/c " + Quoted(line.append(redirection));
}

std::wstring ShellExecuteHelper::_GetDiskPartPath() {
    const std::wstring folder = platform::Volumes().SystemDirectory();
    if (folder.empty()) {
        LOG_ERROR(L"Failed to get system path with error: 0x" << Format("%lx", GetLastError()));
        return {};
    }
    return folder + L"\\diskpart.exe";
}

}  // namespace ostrivan::over_provisioning
