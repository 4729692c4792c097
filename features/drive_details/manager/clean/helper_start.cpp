// Starting and ending the helper program.
#include "common/active_user.h"
#include "common/paths.h"
#include "features/drive_details/manager/clean/zammet_mgr.h"

namespace ostrivan::drive_details {
namespace {

constexpr int kStartAttempts = 6;
constexpr std::chrono::seconds kExitLimit{10};

// Beside the program that hosts this library.
std::optional<std::wstring> HelperPath() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return std::nullopt;
    return FolderOf({buffer, length}) + L"\\Zammet.exe";
}

}  // namespace

bool ZammetMgr::ZammetApp::_ConnectNamedPipe(const RequestContext& asker) {
    const auto path = HelperPath();
    if (!path) {
        LOG_ERROR(L"Could not get exe path. Error Code = " << GetLastError());
        return false;
    }

    for (int attempt = 0; attempt < kStartAttempts && !pipe_.IsCancelled(); ++attempt) {
        Reset();
        const auto user = ActiveUser::OfAsker(asker, LOG_SITE);
        if (!user) return false;
        if (!pipe_.Create()) {
            LOG_ERROR(L"Could not create pipe. Error Code = " << GetLastError());
            continue;
        }
        helper_ = user->StartProcess(path->c_str(), /*commandLine=*/nullptr, /*folder=*/nullptr);
        if (!helper_) {
            LOG_ERROR(L"Unable to create process error Code = " << GetLastError());
            continue;
        }
        if (pipe_.Accept(helper_.get())) return true;

        const DWORD error = GetLastError();
        LOG_ERROR(L"The helper did not connect. Error Code = " << error);
        if (error == ERROR_TIMEOUT) return false;  // the user has waited long enough
    }
    return false;
}

// The pipe's name is taken for as long as the helper holds its end, hence the wait.
void ZammetMgr::ZammetApp::Reset() {
    if (helper_) {
        TerminateProcess(helper_.get(), 0);
        platform::Clock().WaitFor(helper_.get(), kExitLimit);
        helper_.reset();
    }
    pipe_.Close();
}

}  // namespace ostrivan::drive_details
