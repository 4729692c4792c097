/*
 * Plays the log-on sessions with plain heap objects: a token's handle is a pointer to a Token that
 * holds its own copy of a session. A caller opens a user's token, makes a primary one from it and
 * starts a process with that and an environment block; the file calls take the same tokens and
 * refuse writes by the folder list. Tokens and blocks are counted on computer_ as they are opened
 * and closed. The lock guards just the three logs; the settings are read without it.
 */
#include "sim/sessions.h"

#include <algorithm>
#include <numeric>

#include "common/owned.h"
#include "common/plain_files.h"
#include "common/process.h"
#include "sim/folder_security.h"

namespace ostrivan::sim {
namespace {

// Returns nullptr_t so that one statement serves functions that give a HANDLE and those that give
// a void*.
std::nullptr_t Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// A block is a run of null-terminated strings closed by an empty one. For "A=1", "B=2" the loop
// stops at offset 8, on the closing null, which is left out so that the added variable follows
// directly; the two nulls then end that variable and the block.
std::wstring EnvironmentBlockFor(const std::wstring& user) {
    wchar_t* const own = GetEnvironmentStringsW();
    const ScopeExit free([&] { FreeEnvironmentStringsW(own); });
    const wchar_t* end = own;
    while (*end) end += wcslen(end) + 1;
    return std::wstring(own, end - own) + L"OSTRIVAN_SIM_USER=" + user + L'\0' + L'\0';
}

}  // namespace

std::vector<Sessions::Start> Sessions::Starts() const {
    const std::lock_guard lock(mutex_);
    return starts_;
}

std::optional<std::vector<DWORD>> Sessions::Enumerate() {
    if (enumerationError != ERROR_SUCCESS) {
        SetLastError(enumerationError);
        return std::nullopt;
    }
    std::vector<DWORD> ids(sessions.size());
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

bool Sessions::IsActive(DWORD sessionId) {
    return sessionId < sessions.size() && sessions[sessionId].active;
}

HANDLE Sessions::OpenUserToken(DWORD sessionId) {
    // The range check has to come first, as it guards the indexing. A session without a user fails
    // like one that does not exist.
    if (sessionId >= sessions.size() || sessions[sessionId].user.empty()) return Fail(ERROR_NO_TOKEN);
    return Issue({sessions[sessionId]});
}

HANDLE Sessions::OpenLinkedToken(HANDLE token) {
    const Session& session = static_cast<Token*>(token)->session;
    if (!session.hasLinkedToken) return Fail(ERROR_NO_SUCH_LOGON_SESSION);
    // Sets the user alone, so the linked token has no SID and no linked token of its own.
    return Issue({{.user = session.user + L" (elevated)"}});
}

HANDLE Sessions::DuplicateAsPrimary(HANDLE token) {
    // A copy: the given token stays open, and both need CloseToken.
    return Issue({static_cast<Token*>(token)->session, /*primary=*/true});
}

void Sessions::CloseToken(HANDLE token) {
    delete static_cast<Token*>(token);
    computer_.HandleClosed();
}

void* Sessions::CreateEnvironment(HANDLE token) {
    if (environmentError != ERROR_SUCCESS) return Fail(environmentError);
    const std::wstring block = EnvironmentBlockFor(static_cast<Token*>(token)->session.user);
    // Copied by size, because the block has nulls inside it. DestroyEnvironment must free it, to
    // match new[] and the count.
    auto* environment = new wchar_t[block.size()];
    std::ranges::copy(block, environment);
    computer_.HandleOpened();
    return environment;
}

void Sessions::DestroyEnvironment(void* environment) {
    delete[] static_cast<wchar_t*>(environment);
    computer_.HandleClosed();
}

HANDLE Sessions::StartProcess(HANDLE token, const wchar_t* application, wchar_t* commandLine, DWORD creationFlags,
                              void* environment, const wchar_t* folder) {
    const Token& given = *static_cast<Token*>(token);
    const auto text = [](const wchar_t* maybe) { return maybe ? maybe : L""; };
    {
        // Logged before anything can fail, and before CreateProcessW, which may write into the
        // command line's buffer.
        const std::lock_guard lock(mutex_);
        starts_.push_back({given.session.user, text(application), text(commandLine), text(folder), creationFlags});
    }
    // OpenUserToken and OpenLinkedToken issue tokens that are not primary, so those fail here
    // until they pass through DuplicateAsPrimary.
    if (!given.primary) return Fail(ERROR_BAD_TOKEN_TYPE);

    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    const bool startedOk = StartWhenBusy([&] {
        // The token is not used here: the process runs as this process's user, and just the
        // environment names the simulated one. That block is wide, so creationFlags needs
        // CREATE_UNICODE_ENVIRONMENT.
        return CreateProcessW(application, commandLine, nullptr, nullptr, FALSE, creationFlags, environment, folder,
                              &startup, &started);
    });
    if (!startedOk) return nullptr;
    const Handle thread(started.hThread);
    return started.hProcess;
}

std::wstring Sessions::UserOf(HANDLE token) {
    return static_cast<Token*>(token)->session.user;
}

std::vector<Sessions::FileAccess> Sessions::FileAccesses() const {
    const std::lock_guard lock(mutex_);
    return fileAccesses_;
}

bool Sessions::Admit(HANDLE token, FileAccess access) {
    access.user = UserOf(token);
    // A disposition other than OPEN_EXISTING may create or empty the file, so it counts as writing
    // even with GENERIC_READ alone.
    const bool writes = (access.access & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE)) ||
                        access.disposition != OPEN_EXISTING;
    access.refused = writes && LiesIn(access.path, foldersUsersMayNotWrite);
    const std::lock_guard lock(mutex_);
    fileAccesses_.push_back(access);
    return !access.refused;
}

HANDLE Sessions::OpenFileAs(HANDLE token, const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                            DWORD flags) {
    if (!Admit(token, {.path = path, .access = access, .disposition = disposition})) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    constexpr DWORD kWriting = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;
    // The file is still made, but its handle lacks the right to write: GENERIC_READ |
    // GENERIC_WRITE becomes GENERIC_READ. The log keeps the access that was asked for.
    if (newFilesTakeNoData && disposition != OPEN_EXISTING) access &= ~kWriting;
    const HANDLE file = CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    // Kept across the callback, which may change it. It matters on success too: CREATE_ALWAYS and
    // OPEN_ALWAYS report ERROR_ALREADY_EXISTS that way.
    const DWORD error = GetLastError();
    if (afterOpen && file != INVALID_HANDLE_VALUE) afterOpen(path);
    SetLastError(error);
    return file;
}

std::vector<Sessions::Rename> Sessions::Renames() const {
    const std::lock_guard lock(mutex_);
    return renames_;
}

// Wine keeps no access lists, so the user's rights are the simulator's: none in a folder that users may not write to.
bool Sessions::RenameFileAs(HANDLE token, HANDLE file, HANDLE folder, const wchar_t* name) {
    // Runs before the folder is looked at, so the checks below see what it changed.
    if (beforeRename) beforeRename();
    Rename rename{
        .user = UserOf(token), .folder = FullLowerPathOf(folder), .folderIndex = FileIndexOf(folder), .name = name};
    // By the folder's identity as well as by its path: right after a folder is made, Wine may name it by another path
    // than the one that made it, for a moment.
    const bool listedFolder = rename.folderIndex && std::ranges::any_of(foldersUsersMayNotWrite, [&](const auto& path) {
                                  // Reached only when the folder has an index; otherwise two
                                  // missing indexes would compare equal and refuse the rename.
                                  return FileIndexOf(path) == rename.folderIndex;
                              });
    // A folder whose path cannot be told is refused as well.
    rename.refused =
        rename.folder.empty() || listedFolder || LiesIn(rename.folder + L"\\" + rename.name, foldersUsersMayNotWrite);
    {
        const std::lock_guard lock(mutex_);
        renames_.push_back(rename);
    }
    if (rename.refused) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return RenameIntoFolder(file, folder, name);
}

std::optional<DWORD> Sessions::SessionOfProcess(DWORD process) {
    const auto found = processSessions.find(process);
    // Three answers: a listed process gives its session, one listed with no value gives nothing,
    // and an unlisted one gives sessionOfOtherProcesses.
    return found == processSessions.end() ? sessionOfOtherProcesses : found->second;
}

std::wstring Sessions::UserSidOf(HANDLE token) {
    return static_cast<Token*>(token)->session.sid;
}

HANDLE Sessions::Issue(Token token) {
    computer_.HandleOpened();
    return new Token(std::move(token));
}

extern "C" platform::ISessions* GetPlatformSessions() {
    return &Computer::Current().Component<Sessions>();
}

}  // namespace ostrivan::sim
