// The rooms of the log: the service's own, one for each user that clients act for, one that all clients whose user
// is not known share, with the users beyond those that have a room of their own, and one for the threads that are
// bound to no one. No client's lines ever take the service's room, which a thread is given by name, and the users'
// rooms are as many as the service keeps users apart (kMostUsersKept).
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "interfaces/log/logger.h"
#include "interfaces/user_key.h"

namespace ostrivan::logger {

// Where a line comes from, as the logger got it.
struct LineSite {
    int line = 0;
    std::wstring function;
    std::wstring module;
};

// A line to write, for whom.
struct PendingLine {
    LogAsker asker;
    LineSite site;
    unsigned level;
    std::wstring text;
};

// Users with a room of their own at once; further users' lines go to the room of the unknown.
inline constexpr size_t kMostUsers = kMostUsersKept;

// A room, by value: the asker's kind and user, whichever of its clients wrote. Rooms of different kinds never meet.
class LogRoom {
public:
    static constexpr LogRoom Service() { return LogRoom(Kind::kService); }
    static constexpr LogRoom Unknown() { return LogRoom(Kind::kUnknown); }
    static constexpr LogRoom NoOne() { return LogRoom(Kind::kNoOne); }
    // The room of `asker`, whose kind is never LogAsker::Kind::kThread (that one is the unknown's).
    static constexpr LogRoom Of(const LogAsker& asker) {
        switch (asker.kind) {
            case LogAsker::Kind::kService: return Service();
            case LogAsker::Kind::kUser: return LogRoom(Kind::kUser, asker.user);
            case LogAsker::Kind::kSession: return LogRoom(Kind::kSession, asker.user);
            case LogAsker::Kind::kNoOne: return NoOne();
            case LogAsker::Kind::kUnknown:
            case LogAsker::Kind::kThread: break;
        }
        return Unknown();
    }

    // Whether the room is a user's, and so one of those that kMostUsers bounds.
    constexpr bool IsUsers() const { return kind_ == Kind::kUser || kind_ == Kind::kSession; }
    constexpr bool IsService() const { return kind_ == Kind::kService; }

    friend constexpr bool operator==(const LogRoom&, const LogRoom&) = default;
    friend constexpr auto operator<=>(const LogRoom&, const LogRoom&) = default;

private:
    using Kind = LogAsker::Kind;
    constexpr explicit LogRoom(Kind kind) : kind_(kind) {}
    constexpr LogRoom(Kind kind, const uint8_t (&user)[LogAsker::kIdSize]) : kind_(kind) {
        std::copy_n(user, LogAsker::kIdSize, user_.begin());
    }

    Kind kind_;
    std::array<uint8_t, LogAsker::kIdSize> user_{};
};

// The room that a line of `asker` takes in `rooms`, a map keyed by LogRoom of those in use: its own, or, for a user
// beyond the kMostUsers that have one, the room of the unknown. Where the map has no room for a new user, `makeRoom`
// is called first to drop the rooms that are done with.
template <class Rooms, class MakeRoom>
LogRoom RoomIn(const Rooms& rooms, const LogAsker& asker, MakeRoom&& makeRoom) {
    const LogRoom room = LogRoom::Of(asker);
    if (!room.IsUsers() || rooms.size() < kMostUsers || rooms.contains(room)) return room;
    const auto isFull = [&] {
        return rooms.size() >= kMostUsers && static_cast<size_t>(std::ranges::count_if(
                                                 rooms, [](const auto& r) { return r.first.IsUsers(); })) >= kMostUsers;
    };
    if (!isFull()) return room;
    makeRoom();
    return isFull() ? LogRoom::Unknown() : room;
}

}  // namespace ostrivan::logger
