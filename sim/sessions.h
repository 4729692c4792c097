// The simulated computer's log-on sessions: as made, the services' session and one active user. A program started as
// a user really runs, in this process's environment with OSTRIVAN_SIM_USER added.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "common/access_list.h"
#include "platform/sessions.h"
#include "sim/computer.h"
#include "sim/folder_security.h"

namespace ostrivan::sim {

class Sessions final : public platform::ISessions {
public:
    struct Session {
        bool active = true;
        std::wstring user;            // empty: the session yields no token
        std::wstring sid;             // the user's, as text; empty: its token does not say
        bool hasLinkedToken = false;  // whose user is the name followed by " (elevated)"
    };

    struct Start {
        std::wstring user;
        std::wstring application;
        std::wstring commandLine;
        std::wstring folder;
        DWORD creationFlags;
    };

    // A file that a user's token opened.
    struct FileAccess {
        std::wstring user;
        std::wstring path;
        DWORD access = 0;
        DWORD disposition = 0;
        bool refused = false;  // the user may not
    };

    // A file that a user's token renamed into a folder.
    struct Rename {
        std::wstring user;
        std::wstring folder;                  // as FullLowerPathOf gives the folder's handle
        std::optional<uint64_t> folderIndex;  // FileIndexOf the folder's handle
        std::wstring name;
        bool refused = false;  // the user may not
    };

    explicit Sessions(Computer& computer) : computer_(computer) {}

    // A session's id is its position. Set these before the product looks. The one user is the one who runs this
    // process, as the programs that ask the service are.
    std::vector<Session> sessions{{.active = false}, {.user = L"user", .sid = CurrentUserSid()}};
    DWORD enumerationError = ERROR_SUCCESS;
    DWORD environmentError = ERROR_SUCCESS;
    // Folders in which no user may create, change or delete a file, as C:\Windows, as FullLowerPath gives them. Wine
    // lets everyone.
    std::vector<std::wstring> foldersUsersMayNotWrite;
    // Whether a file that a user creates takes no data, as on a full drive: it is made, and every write to it fails.
    bool newFilesTakeNoData = false;
    // The session of each process, by its id, or none for one that has ended; other processes run in
    // sessionOfOtherProcesses.
    std::map<DWORD, std::optional<DWORD>> processSessions;
    DWORD sessionOfOtherProcesses = 1;
    // Runs before each rename, and after each file that a user's token opened, with its path, as whoever else may
    // change the folders meanwhile would.
    std::function<void()> beforeRename;
    std::function<void(const std::wstring& path)> afterOpen;

    // The user of a token that this class issued.
    static std::wstring UserOf(HANDLE token);

    // Every attempt, also those that failed.
    std::vector<Start> Starts() const;
    std::vector<FileAccess> FileAccesses() const;
    std::vector<Rename> Renames() const;

    std::optional<std::vector<DWORD>> Enumerate() override;
    bool IsActive(DWORD sessionId) override;
    HANDLE OpenUserToken(DWORD sessionId) override;
    HANDLE OpenLinkedToken(HANDLE token) override;
    HANDLE DuplicateAsPrimary(HANDLE token) override;
    void CloseToken(HANDLE token) override;
    void* CreateEnvironment(HANDLE token) override;
    void DestroyEnvironment(void* environment) override;
    HANDLE StartProcess(HANDLE token, const wchar_t* application, wchar_t* commandLine, DWORD creationFlags,
                        void* environment, const wchar_t* folder) override;
    HANDLE OpenFileAs(HANDLE token, const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags) override;
    std::optional<DWORD> SessionOfProcess(DWORD process) override;
    bool RenameFileAs(HANDLE token, HANDLE file, HANDLE folder, const wchar_t* name) override;
    std::wstring UserSidOf(HANDLE token) override;

private:
    struct Token {
        Session session;
        bool primary = false;
    };

    HANDLE Issue(Token token);
    // Records the access; false when the user may not.
    bool Admit(HANDLE token, FileAccess access);

    Computer& computer_;
    mutable std::mutex mutex_;
    std::vector<Start> starts_;
    std::vector<FileAccess> fileAccesses_;
    std::vector<Rename> renames_;
};

}  // namespace ostrivan::sim
