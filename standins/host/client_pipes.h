#pragma once

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "common/handle.h"
#include "common/work_queue.h"
#include "standins/host/pipe_io.h"

namespace ostrivan::standins {

// The user interfaces that are known, and the way to their pipes. Each has a sending thread of its own, so one that
// has gone or does not read holds up nothing. Any thread may call.
//
// A name belongs to the process that made it known, for as long as that process lives. Messages for it go only to a
// pipe that this process serves, and no other process may speak under it, unless it serves that pipe itself.
class ClientPipes {
public:
    static constexpr size_t kMostClients = 32;
    static constexpr size_t kMostNamesPerProcess = 4;
    // Messages that wait for one client before more are dropped, while it takes none. One that has taken a message
    // within kTakingMs is only slow, as on a busy computer, and gets all of them.
    static constexpr size_t kMostWaiting = 1000;
    static constexpr ULONGLONG kTakingMs = 10'000;

    // Letters, digits, "_", "-" and inner dots: nothing that could lead out of the pipe namespace.
    static bool IsPlainName(const std::string& name);

    // Whether that process may speak under that name: it is no one's, or the process's own, or its owner has ended,
    // or the process serves the pipe of that name.
    bool MayUse(const std::string& name, DWORD process);

    // Makes the client known as the process's, if it is not, and has it get the messages of those GUIDs and the
    // service's own. False when the client cannot be taken: there are as many as there may be, for the computer or for
    // that process.
    bool Subscribe(const std::string& name, DWORD process, const std::set<std::string>& guids);
    void Forget(const std::string& name);
    // The feature's next messages also go to that client, until another asks the feature.
    void ReplyTo(const std::string& guid, const std::string& name);

    // As {"GUID": guid, "msg": text}: to every client that subscribed to the GUID and to its last sender, or, for the
    // service's own GUID, to every client. Or to one client.
    void Broadcast(const std::string& guid, const std::string& text);
    void SendTo(const std::string& name, const std::string& guid, const std::string& text);

private:
    class Client {
    public:
        Client(std::string name, DWORD owner);
        ~Client() { stop_.Set(); }

        void Send(std::string message);
        bool HasEnded() const;
        bool IsTaking() const;

        const std::string name;
        const DWORD owner;
        std::set<std::string> guids;

    private:
        Handle Connect() const;

        Handle ownerProcess_;  // keeps the owner's id from being given to another process
        std::atomic<bool> gone_ = false;
        std::atomic<size_t> waiting_ = 0;
        std::atomic<bool> overflowing_ = false;
        std::atomic<ULONGLONG> lastTaken_ = 0;  // when it last took a message; never at first
        Event stop_;
        PipeIo io_{stop_};
        WorkQueue sender_;
    };

    // Makes room by dropping the clients whose owners have ended; false when there is none.
    bool MakeRoom(std::list<Client>& dropped);

    std::mutex mutex_;
    std::list<Client> clients_;
    std::map<std::string, std::string> lastSenders_;  // by GUID
};

}  // namespace ostrivan::standins
