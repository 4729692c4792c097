// The simulated computer's log-on sessions: as made, the services' session and one active user. A program started as
// a user really runs, in this process's environment with OSTRIVAN_SIM_USER added.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/sessions.h"
#include "sim/computer.h"

namespace ostrivan::sim {

class Sessions final : public platform::ISessions {
public:
    struct Session {
        bool active = true;
        std::wstring user;            // empty: the session yields no token
        bool hasLinkedToken = false;  // whose user is the name followed by " (elevated)"
    };

    struct Start {
        std::wstring user;
        std::wstring application;
        std::wstring commandLine;
        std::wstring folder;
        DWORD creationFlags;
    };

    explicit Sessions(Computer& computer) : computer_(computer) {}

    // A session's id is its position. Set these before the product looks.
    std::vector<Session> sessions{{.active = false}, {.user = L"user"}};
    DWORD enumerationError = ERROR_SUCCESS;
    DWORD environmentError = ERROR_SUCCESS;

    // Every attempt, also those that failed.
    std::vector<Start> Starts() const;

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

private:
    struct Token {
        Session session;
        bool primary = false;
    };

    HANDLE Issue(Token token);

    Computer& computer_;
    mutable std::mutex mutex_;
    std::vector<Start> starts_;
};

}  // namespace ostrivan::sim
