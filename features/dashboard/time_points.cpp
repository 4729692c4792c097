#include "features/dashboard/time_points.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/guard.h"
#include "common/text.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

using namespace std::chrono;

constexpr int kFirstYear = 1900;  // of std::tm

// Worked out here because the Windows runtime's "%z" writes the zone's name.
minutes OffsetFromUtc(const std::tm& local, platform::UnixTime time) {
    const sys_days date = year(local.tm_year + kFirstYear) / (local.tm_mon + 1) / local.tm_mday;
    const seconds timeOfDay = hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec);
    return duration_cast<minutes>(date.time_since_epoch() + timeOfDay - seconds(time));
}

std::string TextOf(const std::tm& local, int offsetMinutes) {
    return Format("%04d-%02d-%02dT%02d:%02d:%02d%c%02d%02d", local.tm_year + kFirstYear, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offsetMinutes < 0 ? '-' : '+',
                  std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
}

bool Within(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

bool HasValidFields(const std::tm& local) {
    return Within(local.tm_mon, 0, 11) && Within(local.tm_mday, 1, 31) && Within(local.tm_hour, 0, 23) &&
           Within(local.tm_min, 0, 59) && Within(local.tm_sec, 0, 60);
}

}  // namespace

TimePoint CurrentTime() {
    return time_point_cast<TimeSpan>(platform::Clock().Now());
}

int64_t MinuteNumber(TimePoint time) {
    return static_cast<int32_t>(duration_cast<minutes>(time.time_since_epoch()).count());
}

TimePoint StartOfMinute(int64_t minuteNumber) {
    return TimePoint(minutes(static_cast<int32_t>(minuteNumber)));
}

std::string TimeToText(const LogSite& site, TimePoint time) {
    const platform::UnixTime whole = duration_cast<seconds>(time.time_since_epoch()).count();
    const std::tm local = platform::Clock().ToLocal(whole);
    if (whole < 0 || !HasValidFields(local)) {
        LOG_AT(site, kLogError, L"time conversion failed [" << EINVAL << L"]");
        return {};
    }
    return Guard(site, {}, [&] { return TextOf(local, static_cast<int>(OffsetFromUtc(local, whole).count())); });
}

std::optional<TimePoint> StrToTimePoint(const std::string& text) {
    return ParseLocalTime(text, 'T');
}

std::optional<TimePoint> ParseLocalTime(const std::string& text, char separator) {
    constexpr int kFieldCount = 7;
    std::tm local{.tm_isdst = -1};  // the zone's rules say whether it is summer time
    char between = 0;
    const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &local.tm_year, &local.tm_mon,
                                   &local.tm_mday, &between, &local.tm_hour, &local.tm_min, &local.tm_sec);
    local.tm_year -= kFirstYear;
    local.tm_mon -= 1;
    if (fields != kFieldCount || between != separator || !HasValidFields(local)) return std::nullopt;

    const platform::UnixTime time = platform::Clock().FromLocal(local);
    if (time == -1) return std::nullopt;
    return TimePoint(seconds(time));
}

}  // namespace ostrivan
