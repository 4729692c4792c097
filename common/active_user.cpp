#include "common/active_user.h"

#include "platform/folder_security.h"

namespace ostrivan {
namespace {

// The elevated one where the user has two.
platform::Token PrimaryTokenOfSessionUser(DWORD sessionId) {
    platform::ISessions& sessions = platform::Sessions();
    if (!sessions.IsActive(sessionId)) return {};
    const platform::Token user(sessions.OpenUserToken(sessionId));
    if (!user) return {};
    const platform::Token linked(sessions.OpenLinkedToken(user.get()));
    return platform::Token(sessions.DuplicateAsPrimary(linked ? linked.get() : user.get()));
}

// The primary tokens of the active sessions' users, in the sessions' order, up to `most` of them.
std::optional<std::vector<platform::Token>> ActiveUsersTokens(size_t most, const LogSite& site) {
    const auto sessionIds = platform::Sessions().Enumerate();
    if (!sessionIds) {
        LOG_AT(site, kLogError, L"Failed to enum the sessions, ret: " << GetLastError());
        return std::nullopt;
    }
    std::vector<platform::Token> tokens;
    for (const DWORD id : *sessionIds) {
        if (tokens.size() == most) break;
        if (platform::Token primary = PrimaryTokenOfSessionUser(id)) tokens.push_back(std::move(primary));
    }
    return tokens;
}

}  // namespace

std::optional<ActiveUser> ActiveUser::Find(const LogSite& site) {
    auto tokens = ActiveUsersTokens(1, site);
    if (!tokens) return std::nullopt;
    return WithToken(tokens->empty() ? platform::Token() : std::move(tokens->front()), site);
}

std::optional<ActiveUser> ActiveUser::InSession(DWORD sessionId, const LogSite& site) {
    return WithToken(PrimaryTokenOfSessionUser(sessionId), site);
}

std::optional<ActiveUser> ActiveUser::OnlyOne(const LogSite& site) {
    auto tokens = ActiveUsersTokens(2, site);
    if (!tokens) return std::nullopt;
    if (tokens->size() > 1) {
        LOG_AT(site, kLogError, L"Several users are signed in, and which of them asked is not known");
        return std::nullopt;
    }
    return WithToken(tokens->empty() ? platform::Token() : std::move(tokens->front()), site);
}

std::optional<ActiveUser> ActiveUser::WithToken(platform::Token token, const LogSite& site) {
    platform::ISessions& sessions = platform::Sessions();
    ActiveUser user;
    user.token_ = std::move(token);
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

bool ActiveUser::LetWrite(const Handle& file) const {
    return platform::FolderSecurity().LetUserWrite(file.get(), token_.get());
}

}  // namespace ostrivan
