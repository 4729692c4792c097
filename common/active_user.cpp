#include "common/active_user.h"

#include <algorithm>
#include <vector>

#include "common/access_list.h"
#include "common/request_asker.h"
#include "platform/folder_security.h"

namespace ostrivan {
namespace {

// The elevated one where the user has two.
platform::Token PrimaryTokenOf(const platform::Token& user) {
    platform::ISessions& sessions = platform::Sessions();
    const platform::Token linked(sessions.OpenLinkedToken(user.get()));
    return platform::Token(sessions.DuplicateAsPrimary(linked ? linked.get() : user.get()));
}

platform::Token PrimaryTokenOfSessionUser(DWORD sessionId) {
    platform::ISessions& sessions = platform::Sessions();
    if (!sessions.IsActive(sessionId)) return {};
    const platform::Token user(sessions.OpenUserToken(sessionId));
    return user ? PrimaryTokenOf(user) : platform::Token();
}

std::optional<std::vector<DWORD>> SessionIds(const LogSite& site) {
    auto sessionIds = platform::Sessions().Enumerate();
    if (!sessionIds) LOG_AT(site, kLogError, L"Failed to enum the sessions, ret: " << GetLastError());
    return sessionIds;
}

}  // namespace

std::optional<ActiveUser> ActiveUser::OfAsker(const RequestContext& asker, const LogSite& site) {
    if (!asker.IsFromOutside()) return Find(site);
    if (!asker.NamesClient()) return OnlyOne(asker, site);
    if (asker.User().IsKnown()) return OfUser(asker, site);
    if (const std::optional<uint32_t> session = asker.Session().Id()) return InSession(*session, site);
    LOG_REPEATABLE_FOR(site, asker, kLogError, L"The client that asked has ended, so no user is known");
    return std::nullopt;
}

std::optional<ActiveUser> ActiveUser::Find(const LogSite& site) {
    const auto sessionIds = SessionIds(site);
    if (!sessionIds) return std::nullopt;
    platform::Token primary;
    for (const DWORD id : *sessionIds) {
        if ((primary = PrimaryTokenOfSessionUser(id))) break;
    }
    return WithToken(std::move(primary), site);
}

std::optional<ActiveUser> ActiveUser::InSession(DWORD sessionId, const LogSite& site) {
    return WithToken(PrimaryTokenOfSessionUser(sessionId), site);
}

// A user who has switched to another is signed in still, and that user's programs run and may ask too.
std::optional<ActiveUser> ActiveUser::OnlyOne(const RequestContext& asker, const LogSite& site) {
    const auto sessionIds = SessionIds(site);
    if (!sessionIds) return std::nullopt;
    platform::ISessions& sessions = platform::Sessions();
    DWORD signedInSession = 0;
    platform::Token user;
    for (const DWORD id : *sessionIds) {
        platform::Token token(sessions.OpenUserToken(id));
        if (!token) continue;
        if (user) {
            LOG_REPEATABLE_FOR(site, asker, kLogError,
                               L"Several users are signed in, and which of them asked is not known");
            return std::nullopt;
        }
        signedInSession = id;
        user = std::move(token);
    }
    const bool active = user && sessions.IsActive(signedInSession);
    return WithToken(active ? PrimaryTokenOf(user) : platform::Token(), site);
}

std::optional<ActiveUser> ActiveUser::OfUser(const RequestContext& asker, const LogSite& site) {
    platform::ISessions& sessions = platform::Sessions();
    const UserKey& user = asker.User();
    const std::optional<DWORD> preferred = asker.Session().Id();
    const auto isTheUsers = [&](DWORD id) {
        const platform::Token token(sessions.IsActive(id) ? sessions.OpenUserToken(id) : nullptr);
        return token && UserOfSid(sessions.UserSidOf(token.get()).c_str()) == user;
    };
    std::optional<DWORD> found;
    if (preferred && isTheUsers(*preferred)) {
        found = preferred;
    } else if (const auto sessionIds = SessionIds(site)) {
        const auto session = std::ranges::find_if(*sessionIds, isTheUsers);
        if (session != sessionIds->end()) found = *session;
    }
    if (!found) {
        LOG_REPEATABLE_FOR(site, asker, kLogError, L"The user who asked is signed in in no active session");
        return std::nullopt;
    }
    return InSession(*found, site);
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

bool ActiveUser::RenameIntoFolder(const Handle& file, const Handle& folder, const std::wstring& name) const {
    return platform::Sessions().RenameFileAs(token_.get(), file.get(), folder.get(), name.c_str());
}

bool ActiveUser::LetWrite(const Handle& file) const {
    return platform::FolderSecurity().LetUserWrite(file.get(), token_.get());
}

}  // namespace ostrivan
