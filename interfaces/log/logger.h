// The service's one log, kept by Logger.dll. Libraries reach it through the macros of common/log.h.
//
// The logger belongs to Logger.dll, which destroys it when it is unloaded. Any thread may call it.
//
// Every line that a client causes counts against a budget of its user's (docs/SETTINGS.md, "Log budget"), in the one
// place that all lines pass: the logger. Whose a line is comes from the thread that writes it: the layer that binds a
// request to a thread also binds the request's LogAsker here (GetLogAskers), in Logger.dll itself, so that lines of any
// library on that thread, an outside one's through ILogMsg::Log included, count for that user. A line written on a
// thread that is bound to no asker is no one's, and has a budget of its own. The service's own room, which no client's
// lines can push out, is given by name: the start-up and the service's own jobs bind it.
//
// ILogMsg keeps its two slots for outside callers; what is new lies behind the second export, which a caller looks
// up and does without where a Logger.dll lacks it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "interfaces/abi.h"

namespace ostrivan {

enum LogLevel : unsigned {
    kLogVerbose = 1,
    kLogDebug = 2,
    kLogInfo = 3,
    kLogError = 4,
    kLogCritical = 5,
};

struct ILogMsg {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    // Writes one line if `level` reaches the configured minimum. No text may be null.
    virtual void Log(int line, const wchar_t* function, const wchar_t* module, unsigned level, const wchar_t* text) = 0;

protected:
    ~ILogMsg() = default;
};

// Stores the logger, creating it on the first call. Leaves `*out` as it was when there is none.
extern "C" void GetLogger(ILogMsg** out);

// Whose budget a line counts against. The default one is no one's: that of a thread that is bound to no one.
struct LogAsker {
    enum class Kind : uint32_t {
        kService = 0,  // the service's own work, which no client caused: bound by name, and with no budget
        kUnknown = 1,  // a client from outside whose user is not known: one budget for all of them
        kUser = 2,     // a client of the user whose id is `user`
        kSession = 3,  // a client in the Windows session `user` names, where the host named no user
        kThread = 4,   // whoever the writing thread is bound to; never bound itself
        kNoOne = 5,    // a thread that is bound to no one: a budget of its own
    };
    // The bytes of a user's id: the start of the SHA-256 of the SID, which tells two users apart as the SID does.
    static constexpr unsigned kIdSize = 16;

    Kind kind = Kind::kNoOne;
    // Which client of the user, where the host named one (its origin; in the host, the client's process): lines of
    // two clients are folded apart, though they share their user's budget.
    uint32_t client = 0;
    uint8_t user[kIdSize] = {};

    static constexpr LogAsker OfService() { return {Kind::kService, 0, {}}; }
    static constexpr LogAsker OfThread() { return {Kind::kThread, 0, {}}; }
    static constexpr LogAsker OfUnknown(uint32_t client = 0) { return {Kind::kUnknown, client, {}}; }
    static constexpr LogAsker OfSession(uint32_t session, uint32_t client) {
        return {Kind::kSession,
                client,
                {static_cast<uint8_t>(session), static_cast<uint8_t>(session >> 8), static_cast<uint8_t>(session >> 16),
                 static_cast<uint8_t>(session >> 24)}};
    }

    friend constexpr bool operator==(const LogAsker&, const LogAsker&) = default;
};
static_assert(std::is_trivially_copyable_v<LogAsker> && sizeof(LogAsker) == 24);

// How a line is written (LogAskers::log).
enum LogHow : unsigned {
    kLogPlain = 0,
    // A line that a client can cause as often as it likes, such as the refusal of its request: the same line from the
    // same place for the same client is written once a minute at most, with the count of those held back. A line at
    // kLogError or above for a client is written so however it comes.
    kLogRepeatable = 1,
};

// The second export's table; it stays valid while Logger.dll is loaded.
struct LogAskers {
    // From now on the calling thread's lines count against `asker` (kThread: no one); stores the one before in
    // `before`.
    void (*bind)(const LogAsker* asker, LogAsker* before);
    // Stores the asker that the calling thread is bound to.
    void (*current)(LogAsker* asker);
    // Writes one line as ILogMsg::Log does, for `asker` (kThread: the thread's). No text may be null.
    void (*log)(const LogAsker* asker, unsigned how, int line, const wchar_t* function, const wchar_t* module,
                unsigned level, const wchar_t* text);
};

// Stores the table, creating the logger on the first call. Leaves `*out` as it was when there is no logger.
extern "C" void GetLogAskers(const LogAskers** out);

}  // namespace ostrivan
