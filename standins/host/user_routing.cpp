#include "standins/host/user_routing.h"

#include <algorithm>

#include "interfaces/addressing.h"

namespace ostrivan::standins {
namespace {

constexpr size_t kMostGuids = 256;
constexpr size_t kMostAskers = 32;  // for one GUID, as many as there may be clients

}  // namespace

uint32_t UserRouting::Asks(const std::string& guid, const std::string& name, const UserKey& user,
                           const IsThere& isThere) {
    // Any text may be a GUID, so the oldest is forgotten to make room.
    if (!askers_.contains(guid) && askers_.size() == kMostGuids) askers_.erase(askers_.begin());
    std::list<Asker>& askers = askers_[guid];
    askers.remove_if([&](const Asker& asker) { return asker.name == name; });
    askers.push_back({name, user, GetTickCount64()});
    if (askers.size() > kMostAskers) askers.pop_front();
    return OriginOf(name, user, isThere);
}

uint32_t UserRouting::OriginOf(const std::string& name, const UserKey& user, const IsThere& isThere) {
    const auto known = std::ranges::find_if(
        origins_, [&](const Origin& origin) { return origin.name == name && origin.user == user; });
    if (known != origins_.end()) {
        origins_.splice(origins_.end(), origins_, known);
        return known->id;
    }
    if (origins_.size() == kMostOrigins) {
        // Those of clients that are still there last longest, so that others' coming and going cannot make a client
        // lose what its requests bring later.
        const auto gone =
            std::ranges::find_if(origins_, [&](const Origin& origin) { return !isThere(origin.name, origin.user); });
        origins_.erase(gone == origins_.end() ? origins_.begin() : gone);
    }
    return origins_.emplace_back(Origin{NewOrigin(), name, user}).id;
}

bool UserRouting::IsOf(uint32_t origin, const std::string& name, const UserKey& user) const {
    const auto from = std::ranges::find(origins_, origin, &Origin::id);
    return from != origins_.end() && from->name == name && from->user == user;
}

uint32_t UserRouting::NewOrigin() {
    const auto taken = [&](uint32_t id) {
        return id == kNoOrigin || std::ranges::find(origins_, id, &Origin::id) != origins_.end();
    };
    while (taken(++lastOrigin_)) {
    }
    return lastOrigin_;
}

bool UserRouting::Receives(const Recipient& client, const std::string& guid, uint32_t origin, ULONGLONG now) const {
    if (guid == kServiceSenderId) return true;
    const bool subscribed = client.guids.contains(guid);
    const auto asked = askers_.find(guid);
    if (origin != kNoOrigin) {
        const auto from = std::ranges::find(origins_, origin, &Origin::id);
        if (from == origins_.end() || client.user != from->user) return false;
        const auto askedLately = [&](const Asker& asker) {
            return asker.name == client.name && asker.user == client.user && now - asker.when < kAskerMs;
        };
        return client.name == from->name || subscribed ||
               (asked != askers_.end() && std::ranges::any_of(asked->second, askedLately));
    }
    if (asked == askers_.end() || asked->second.empty()) return subscribed;
    // Those that asked since a client of another user did; the last one however long ago.
    const std::list<Asker>& askers = asked->second;
    const UserKey& user = askers.back().user;
    if (client.user != user) return false;
    for (auto asker = askers.rbegin(); asker != askers.rend() && asker->user == user; ++asker) {
        if (asker->name == client.name && (asker == askers.rbegin() || now - asker->when < kAskerMs)) return true;
    }
    return subscribed;
}

}  // namespace ostrivan::standins
