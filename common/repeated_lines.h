// Lines that a client can cause as often as it likes, such as the refusals of its requests (kLogRepeatable). The first
// line of a kind is written, the same line again within an interval is only counted, and the count is written with
// the first one after the interval, or, when none comes, with the last one held back, once its kind is forgotten.
//
// Each room (log_rooms.h) has a share of the kinds kept of its own, so that no client can fill the table for others.
// One table for the whole process, in the logger; not for two threads at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/log_rooms.h"
#include "interfaces/log/logger.h"

namespace ostrivan::logger {

class RepeatedLines {
public:
    static constexpr std::chrono::seconds kInterval{60};
    // Kinds of line that one room may have kept at once. A kind is told by its place, shape and client (LineShape);
    // past the share, the room's further kinds within the interval are counted as one.
    static constexpr size_t kMostKindsOfOne = 32;
    // Kinds that one client may have of one place: a text can be made new by a string that the client chose, such as a
    // path, so beyond these the place's further lines are counted as one more kind, and what one client holds is
    // bounded by the code as well as by its user's share.
    static constexpr size_t kMostKindsOfOnePlace = 4;
    // Of the numbers of the lines held back, so many of the ones unlike the written line's are named in its count.
    static constexpr size_t kMostNumbersNamed = 8;
    // Of a line's text, so many characters tell its kind, are kept to be written later and are written at all: a
    // client may make a line as long as its request.
    static constexpr size_t kLongestKept = 1024;

    using Line = PendingLine;

    // The lines to write for this one, in order: those of kinds that are forgotten now with lines held back, then
    // this one, unless it is held back.
    std::vector<Line> Admit(const LogAsker& asker, const LineSite& site, unsigned level, std::wstring_view text,
                            std::chrono::milliseconds now);
    // The lines of the kinds that are forgotten now with lines held back, for a line that is written without the
    // count: so a flood's last count waits for the next line of any sort, not for the next repeatable one. All of them
    // where `all`, as when the log closes.
    std::vector<Line> Due(std::chrono::milliseconds now, bool all = false);

private:
    struct Kind {
        LogAsker asker;
        LineSite site;
        unsigned level;
        std::chrono::milliseconds written{};
        uint64_t heldBack = 0;
        std::wstring lastHeldBack;          // its text
        std::wstring writtenNumbers;        // of the line last written
        std::vector<std::wstring> numbers;  // of the lines held back, unlike those of the line last written
        bool moreNumbers = false;
        bool isOverflow = false;
    };
    struct Asker {
        std::map<std::wstring, Kind> kinds;
    };

    bool Passed(const Kind& kind, std::chrono::milliseconds now) const;
    void Forget(std::chrono::milliseconds now, std::vector<Line>& lines, bool dropAskers, bool all = false);
    Asker& AskerFor(const LogAsker& key, std::chrono::milliseconds now, std::vector<Line>& lines);

    std::map<LogRoom, Asker> askers_;
    std::chrono::milliseconds lastForgotten_{};
};

// A line's text with each run of digits in it as one '#': lines that differ only in a number, such as a disk index or a
// command type that the client chose, are of one kind, or a client could make each of its lines new.
std::wstring LineShape(std::wstring_view text);

}  // namespace ostrivan::logger
