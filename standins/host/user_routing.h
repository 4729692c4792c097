// Whose messages a client gets, as the host must see to it: the rule of routing by user, in one place.
//
// A feature's message for a request comes back with the origin that the host gave the request, which stands for the
// client that asked and its user. It goes to that client, and to the clients of the same user that subscribed to the
// feature or asked it within kAskerMs; for an origin that is no longer known, to none. Any other message of a feature
// goes to the clients that asked the feature and those that subscribed to it, of the user that asked it last, or, until
// someone asks, to those that subscribed. The service's own messages go to every client. Never to another user's.
//
// Not thread-safe: ClientPipes calls it under its lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>

#include "interfaces/addressing.h"
#include "interfaces/user_key.h"

namespace ostrivan::standins {

class UserRouting {
public:
    // A client that asked a feature keeps getting the messages that the feature sends for others of its user for so
    // long after it asked.
    static constexpr ULONGLONG kAskerMs = 120'000;
    // Who asked lately, for so many clients and users: one that has gone and not asked since so many others did is
    // forgotten, and what comes for it then goes to no one. Those that are still there are forgotten only when all
    // are.
    static constexpr size_t kMostOrigins = 256;

    // A client as the routing sees it.
    struct Recipient {
        const std::string& name;
        const UserKey& user;
        const std::set<std::string>& guids;  // subscribed to
    };
    // Whether a client of that name and user is still there.
    using IsThere = std::function<bool(const std::string& name, const UserKey& user)>;

    // That client asks the feature: gives the origin that stands for the client and its user. The feature's other
    // messages also go to that client: until a client of another user asks the feature, or, once another of its user
    // has asked, for kAskerMs.
    uint32_t Asks(const std::string& guid, const std::string& name, const UserKey& user, const IsThere& isThere);
    // An origin that stands for no one, for a client that has just gone.
    uint32_t NoOne() { return NewOrigin(); }
    // The origin that stands for that client and its user, made now if it is not known.
    uint32_t OriginOf(const std::string& name, const UserKey& user, const IsThere& isThere);
    // Whether the origin stands for that client and user.
    bool IsOf(uint32_t origin, const std::string& name, const UserKey& user) const;

    bool Receives(const Recipient& client, const std::string& guid, uint32_t origin, ULONGLONG now) const;

private:
    struct Asker {
        std::string name;
        UserKey user;
        ULONGLONG when;
    };
    // A client of a user, as it asked a feature.
    struct Origin {
        uint32_t id;
        std::string name;
        UserKey user;
    };

    // One that no known origin has.
    uint32_t NewOrigin();

    std::map<std::string, std::list<Asker>> askers_;  // by GUID, the one that asked last at the end
    std::list<Origin> origins_;                       // the one that asked last at the end
    uint32_t lastOrigin_ = kNoOrigin;
};

}  // namespace ostrivan::standins
