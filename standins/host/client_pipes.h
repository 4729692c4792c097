#pragma once

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "common/client_processes.h"
#include "common/handle.h"
#include "common/work_queue.h"
#include "interfaces/addressing.h"
#include "standins/host/pipe_io.h"
#include "standins/host/user_routing.h"
#include "standins/host/waiting_limit.h"

namespace ostrivan::standins {

// The user interfaces that are known, and the way to their pipes. Each has a sending thread of its own, so one that
// has gone or does not read holds up nothing. Any thread may call.
//
// A name belongs to the process that made it known. Once that process has served the pipe of that name, the name is its
// own for as long as it lives and the pipe is there, also while every instance is busy: messages for it go only to a
// pipe that this process serves, and no other process may speak under it. A name whose pipe its process has not served
// within kUnservedMs is dropped, or at once when another process is found serving it; until then, the process that does
// serve the pipe may take the name. A name whose pipe has no instance at all for kUnservedMs is dropped too; that is
// looked at when sending to it finds no pipe, and when a client needs a place that the others hold.
//
// A client's process is held in the host's table of client processes, pinned there while the client is known: so its
// id names no other process meanwhile, however many processes its user starts.
class ClientPipes {
public:
    static constexpr size_t kMostClients = 32;
    // Of the places beside the interface's own, what the processes of one user may take, so that another user's
    // clients still find theirs.
    static constexpr size_t kMostClientsOfAUser = 8;
    static constexpr size_t kMostNamesPerProcess = 4;
    // The name of the service's own interface, which always finds a place.
    static constexpr char kInterfaceName[] = "OstUI";
    // What waits for one client before more is dropped (WaitingLimit).
    static constexpr size_t kMostWaitingBytes = WaitingLimit::kMostBytes;
    static constexpr size_t kMostWaiting = WaitingLimit::kMostMessages;
    static constexpr ULONGLONG kUnservedMs = 5000;
    static constexpr ULONGLONG kAskerMs = UserRouting::kAskerMs;
    static constexpr size_t kMostOrigins = UserRouting::kMostOrigins;

    // Letters, digits, "_", "-" and inner dots: nothing that could lead out of the pipe namespace.
    static bool IsPlainName(const std::string& name);

    // `processes` outlives this.
    explicit ClientPipes(ClientProcesses& processes) : processes_(processes) {}

    // Whether that process may speak under that name: it is no one's, or the process's own, or its owner has ended, or
    // its pipe has vanished, or its owner does not serve the pipe while the process does. `user` is the process's.
    bool MayUse(const std::string& name, DWORD process, const UserKey& user);

    // Makes the client known as the process's, which runs as that user, if it is not, and has it get the messages of
    // those GUIDs and the service's own. False when the client cannot be taken: there are as many as there may be, for
    // the computer, for that user or for that process, or the name has become another live process's since MayUse let
    // this one have it.
    bool Subscribe(const std::string& name, DWORD process, const UserKey& user, const std::set<std::string>& guids);
    void Forget(const std::string& name);
    // That client asks the feature: gives the origin that stands for the client and its user, which the feature's
    // messages for the request come back with (UserRouting::Asks).
    uint32_t ReplyTo(const std::string& guid, const std::string& name);

    // The origin that stands for that client and user, for a request to the service itself.
    uint32_t OriginOf(const std::string& name, const UserKey& user);

    // As {"GUID": guid, "msg": text}, to the clients that UserRouting says, the one that the origin stands for first.
    // Or to one client, by its name or by the origin that stands for it. A client for which more waits than
    // WaitingLimit lets is sent the event messagesDropped instead, once until it takes a message again.
    void Broadcast(const std::string& guid, const std::string& text, uint32_t origin);
    void SendTo(const std::string& name, const std::string& guid, const std::string& text);
    void SendFor(uint32_t origin, const std::string& guid, const std::string& text);

private:
    class Client {
    public:
        Client(std::string name, DWORD owner, UserKey user, LongRoom& longRoom, ClientProcesses& processes);
        ~Client();

        // Has the message, enveloped, for that GUID sent, unless the client is known to have ended: false then, and
        // the client can go. Windows tells of the owner's end, so that a message costs no look at its process.
        bool Send(const std::string& guid, const std::string& message);
        // Whether the name can go: its owner has ended, or does not serve the pipe, or the pipe has vanished. Looks at
        // the owner's process, which is a round trip to the kernel, unless it is known to have ended.
        bool HasEnded();
        // The same, as far as it is known without a look at the process: Windows has told of the owner's end a moment
        // after it, or a look has found it.
        bool WasSeenEnded();
        bool Serves() const { return serving_ == kServes; }
        // Whether its pipe has had no instance for kUnservedMs: a new registration starts afresh.
        bool HasVanished() const { return serving_ == kVanished; }
        // A client whose pipe was not served is looked at again, now and then, when its owner registers it anew.
        void Recheck();
        // Looks on its own thread whether the pipe has vanished, unless it does so already.
        void Watch();

        const std::string name;
        const DWORD owner;
        const UserKey user;
        std::set<std::string> guids;

    private:
        enum Serving { kUnknown, kServes, kUnserved, kVanished };

        // The owner, pinned in the table of client processes while the client is there; one that could not be pinned
        // has ended.
        class Pinned {
        public:
            Pinned(ClientProcesses& processes, const UserKey& user, DWORD owner);
            Pinned(const Pinned&) = delete;
            Pinned& operator=(const Pinned&) = delete;
            ~Pinned();

            ClientProcesses& processes;
            const UserKey user;
            const DWORD owner;
            const bool held;
        };

        // Watches for the owner to serve the pipe, for kUnservedMs at most.
        void AwaitServer();
        // Watches for the pipe to have an instance again, for kUnservedMs at most.
        void AwaitInstance();
        Handle Connect();
        enum class Delivery { kTaken, kUnread, kNotReached };
        // On the sending thread; kUnread where the client took the connection and not all of the message.
        Delivery Deliver(const std::string& message);
        const Pinned pinned_;  // first, so that it goes last, after the sender's thread
        std::atomic<int> serving_ = kUnknown;
        std::atomic<ULONGLONG> checked_ = 0;  // when the pipe's server was last asked
        std::atomic<bool> gone_ = false;
        std::atomic<bool> ended_ = false;  // its owner was seen to have ended, or it is dropped
        std::atomic<bool> watching_ = false;
        WaitingLimit waiting_;
        Event stop_;
        PipeIo io_{stop_};
        WorkQueue sender_;
    };

    // Whether a client of that name and user is there.
    bool IsThere(const std::string& name, const UserKey& user) const;

    // Whether there is room for another client of that user; if not, the others are looked at, for a later
    // registration. The interface's own name has a place beside the others.
    bool HasRoom(const std::string& name, const UserKey& user);
    // Moves the clients whose names can go to `dropped`: when a client is added, since each costs a look at its
    // process. Between two, a client that has ended goes when a message for it, or a send to it, finds it so.
    void DropEnded(std::list<Client>& dropped);
    // Moves that client to `dropped` unless the message is sent to it.
    void SendOrDrop(std::list<Client>::iterator client, const std::string& guid, const std::string& message,
                    std::list<Client>& dropped);

    ClientProcesses& processes_;
    std::mutex mutex_;
    LongRoom longRoom_;  // outlives the clients, whose senders give back what they held
    std::list<Client> clients_;
    UserRouting routing_;
};

}  // namespace ostrivan::standins
