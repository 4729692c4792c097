// What each room of the log (log_rooms.h) may add to it in a minute, in bytes and in lines. The log keeps two files of
// 1 MiB, so without a bound one client, with any request whose lines it can have written at will, could push out of
// them everything that the service and the other clients did. Past its budget a room's lines are held back; when its
// minute has passed, the last of them is written with the count of the others, before anything else of that room.
//
// The service's own room has no budget: no client can add to it, and a thread is given it only by name. One budget for
// the whole process, in the logger; not for two threads at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/log_rooms.h"

namespace ostrivan::logger {

class LineBudget {
public:
    static constexpr std::chrono::seconds kInterval{60};
    // Two files of 1 MiB hold 2 MiB; one user flat out for 30 minutes may take no more than half of that, so that the
    // first file's start-up lines, the other users' first lines and the service's own stay for that long. Bytes of
    // the line as written: UTF-16, its columns and its line end included.
    static constexpr uint64_t kBytesAMinute = 32 * 1024;
    // About the lines of 250 bytes that a request's work writes; fewer where they are long.
    static constexpr uint64_t kLinesAMinute = 128;
    // Of the last line held back, so many characters are kept to be written with the count.
    static constexpr size_t kLongestKept = 1024;

    // `now` is the clock's ticks. Whether a line of `asker`, of `bytes` as written, may be written now; when not, the
    // caller hands it to HoldBack. Where rooms' minutes have passed with lines held back, its own among them, `counts`
    // gets the lines that say so, to be written first (and Charge()d).
    bool Admit(const LogAsker& asker, uint64_t bytes, std::chrono::milliseconds now, std::vector<PendingLine>& counts);
    // Counts a line that Admit did not admit, to be written with the count when its room's minute has passed.
    void HoldBack(PendingLine line, std::chrono::milliseconds now);
    // Adds a line written past Admit, such as a count, to its room's minute.
    void Charge(const LogAsker& asker, uint64_t bytes, std::chrono::milliseconds now);
    // The counts of the rooms whose minute has passed with lines held back; all of them where `all`, as when the log
    // closes.
    std::vector<PendingLine> Due(std::chrono::milliseconds now, bool all = false);

private:
    struct Room {
        LogAsker asker;  // one whose room it is, for its count
        std::chrono::milliseconds started{};
        uint64_t bytes = 0;
        uint64_t lines = 0;
        uint64_t heldBack = 0;
        PendingLine lastHeldBack;
    };

    static PendingLine CountOf(Room& room);
    bool Passed(const Room& room, std::chrono::milliseconds now) const;
    Room* RoomFor(const LogAsker& asker, std::chrono::milliseconds now, std::vector<PendingLine>& counts);
    // Ends the minutes that have passed (all where `all`), with their counts; drops the rooms that are then empty.
    void Renew(std::chrono::milliseconds now, std::vector<PendingLine>& counts, bool all);

    std::map<LogRoom, Room> rooms_;
    std::chrono::milliseconds lastRenewed_{};
};

}  // namespace ostrivan::logger
