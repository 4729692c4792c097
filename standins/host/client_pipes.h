#pragma once

#include <list>
#include <mutex>
#include <set>
#include <string>

#include "common/handle.h"
#include "common/work_queue.h"
#include "standins/host/pipe_io.h"

namespace ostrivan::standins {

// The user interfaces that are known, and the way to their pipes. Each has a sending thread of its own, so one that
// has gone or does not read holds up nothing. Any thread may call.
class ClientPipes {
public:
    // Letters, digits, "_", "-" and inner dots: nothing that could lead out of the pipe namespace.
    static bool IsPlainName(const std::string& name);

    // Makes the client known, if it is not, and has it get the messages of those GUIDs and the service's own.
    void Subscribe(const std::string& name, const std::set<std::string>& guids);
    void Forget(const std::string& name);

    // As {"GUID": guid, "msg": text}, to every subscriber or to one client.
    void Broadcast(const std::string& guid, const std::string& text);
    void SendTo(const std::string& name, const std::string& guid, const std::string& text);

private:
    class Client {
    public:
        explicit Client(std::string name) : name(std::move(name)) {}
        ~Client() { stop_.Set(); }

        void Send(std::string message);

        const std::string name;
        std::set<std::string> guids;

    private:
        Handle Connect() const;

        bool gone_ = false;
        Event stop_;
        PipeIo io_{stop_};
        WorkQueue sender_;
    };

    std::mutex mutex_;
    std::list<Client> clients_;
};

}  // namespace ostrivan::standins
