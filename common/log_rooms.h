// The rooms of the log: the service's own, one for each user that clients act for, and one that all clients whose user
// is not known share, with the users beyond those that have a room of their own. No client's lines ever take the
// service's room, and the users' rooms are as many as a table of a fixed size holds.
#pragma once

#include <string>

#include "interfaces/log/logger.h"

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
inline constexpr size_t kMostUsers = 16;

// The room of `asker` (never LogAsker::Kind::kThread), by names that cannot meet.
std::wstring RoomOf(const LogAsker& asker);

inline const std::wstring kServiceRoom = L"service";
inline const std::wstring kUnknownRoom = L"unknown";

// Whether the room is a user's, and so one of those that kMostUsers bounds.
inline bool IsUserRoom(const std::wstring& room) {
    return room != kServiceRoom && room != kUnknownRoom;
}

}  // namespace ostrivan::logger
