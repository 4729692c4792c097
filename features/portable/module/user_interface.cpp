// Finding and starting the desktop user interface.
#include <windows.h>

#include <psapi.h>

#include <algorithm>

#include "common/folders.h"
#include "common/text.h"
#include "common/user_process.h"
#include "features/portable/module/ombrel.h"

namespace ostrivan {
namespace {

constexpr std::wstring_view kProgram = L"VelmoraOstrivan.exe";
constexpr size_t kExpectedProcesses = 4096;

std::vector<DWORD> ProcessIds() {
    // Windows does not say how many there are: a full buffer may have been too small.
    for (std::vector<DWORD> ids(kExpectedProcesses);; ids.resize(2 * ids.size())) {
        DWORD filled = 0;
        if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &filled)) return {};
        if (const size_t count = filled / sizeof(DWORD); count < ids.size()) return {ids.data(), ids.data() + count};
    }
}

bool IsUserInterface(DWORD processId) {
    if (processId == 0) return false;
    const Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    wchar_t buffer[MAX_PATH] = {};
    if (!process || GetProcessImageFileNameW(process.get(), buffer, MAX_PATH) == 0) return false;

    const std::wstring_view image = buffer;
    const size_t separator = image.rfind(L'\\');
    return separator != image.npos && image.substr(separator + 1) == kProgram;
}

// The text comes from a drive and a request, and the program runs elevated: nothing in it may end the quotation.
std::wstring AsOneArgument(std::wstring text) {
    constexpr wchar_t kDelete = 0x7F;
    std::erase_if(text, [](wchar_t c) { return c == L'"' || c < L' ' || c == kDelete; });
    const size_t trailingBackslashes = text.size() - (text.find_last_not_of(L'\\') + 1);
    return L'"' + text.append(trailingBackslashes, L'\\') + L'"';
}

}  // namespace

bool Ombrel::IsUIProcessRunning() {
    return std::ranges::any_of(ProcessIds(), IsUserInterface);
}

void Ombrel::StartUserInterface(const wchar_t* sequence, const PSSDCommon::DevInfo& device) {
    const ByteView model = ByteView::Of(device.mn);
    const std::wstring argument = sequence + AnsiToWide(device.path) + L';' + std::wstring(model.begin(), model.end());

    // The blank makes the argument the first behind an empty program name.
    std::wstring commandLine = L' ' + AsOneArgument(argument);
    unsigned exitCode = 0;
    MPSystemImpWin32::ExecuteProcessAsUser(InModuleFolder(kProgram).c_str(), commandLine.data(), &exitCode,
                                           /*wait=*/false);
}

}  // namespace ostrivan
