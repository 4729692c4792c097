// The dashboard's times, and their texts in requests and replies: local time, as in "2024-05-01T13:45:07+0900".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/log.h"

namespace ostrivan {

// Coarser than the runtime's own unit, so that every year that a request can name fits.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using TimePoint = std::chrono::sys_time<TimeSpan>;

TimePoint CurrentTime();

// Whole minutes since 1970, as a 32-bit count: the unit of the history and of the summary files.
int64_t MinuteNumber(TimePoint time);
TimePoint StartOfMinute(int64_t minuteNumber);

// Empty, after a log line, for a time that has no local form.
std::string TimeToText(const LogSite& site, TimePoint time);
// Takes the text as local time, whatever zone it names.
std::optional<TimePoint> StrToTimePoint(const std::string& text);
// The same with another character between the date and the time of day.
std::optional<TimePoint> ParseLocalTime(const std::string& text, char separator);

// Drops samples from the front, which is the oldest, while they are more than the window's whole seconds old.
template <class Samples>
void _DropOldSamples(Samples& samples, TimePoint now, std::chrono::seconds window) {
    while (!samples.empty() && duration_cast<std::chrono::seconds>(now - samples.front().time) > window) {
        samples.pop_front();
    }
}

}  // namespace ostrivan
