#include "common/active_user.h"

#include "platform/folder_security.h"

namespace ostrivan {
namespace {

platform::Token PrimaryTokenOfFirstActiveUser(const std::vector<DWORD>& sessionIds) {
    platform::ISessions& sessions = platform::Sessions();
    for (const DWORD id : sessionIds) {
        if (!sessions.IsActive(id)) continue;
        const platform::Token user(sessions.OpenUserToken(id));
        if (!user) continue;
        const platform::Token linked(sessions.OpenLinkedToken(user.get()));
        platform::Token primary(sessions.DuplicateAsPrimary(linked ? linked.get() : user.get()));
        if (primary) return primary;
    }
    return {};
}

}  // namespace

std::optional<ActiveUser> ActiveUser::Find(const LogSite& site) {
    platform::ISessions& sessions = platform::Sessions();
    const auto sessionIds = sessions.Enumerate();
    if (!sessionIds) {
        LOG_AT(site, kLogError, L"Failed to enum the sessions, ret: " << GetLastError());
        return std::nullopt;
    }
    ActiveUser user;
    user.token_ = PrimaryTokenOfFirstActiveUser(*sessionIds);
    if (!user.token_) {
        LOG_AT(site, kLogError, L"Failed to get user token");
        return std::nullopt;
    }
    user.environment_.reset(sessions.CreateEnvironment(user.token_.get()));
    if (!user.environment_) {
        LOG_AT(site, kLogError, L"Failed to create environment block, err: " << GetLastError());
        return std::nullopt;
    }
    return user;
}

Handle ActiveUser::StartProcess(const wchar_t* application, wchar_t* commandLine, const wchar_t* folder) const {
    constexpr DWORD kFlags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | NORMAL_PRIORITY_CLASS;
    return Handle(
        platform::Sessions().StartProcess(token_.get(), application, commandLine, kFlags, environment_.get(), folder));
}

Handle ActiveUser::OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) const {
    return Handle(platform::Sessions().OpenFileAs(token_.get(), path.c_str(), access, share, disposition, flags));
}

bool ActiveUser::Delete(const std::wstring& path) const {
    return platform::Sessions().DeleteFileAs(token_.get(), path.c_str());
}

bool ActiveUser::LetWrite(const Handle& file) const {
    return platform::FolderSecurity().LetUserWrite(file.get(), token_.get());
}

}  // namespace ostrivan
