#include <mutex>
#include <optional>
#include <regex>
#include <tuple>

#include "common/guard.h"
#include "common/user_process.h"
#include "platform/version_command.h"

namespace ostrivan {
namespace {

constexpr uint32_t kWindows10 = 10;
constexpr uint32_t kRedstone2Build = 15063;

struct Version {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t revision = 0;
};

std::mutex knownMutex;
std::optional<Version> known;

// Throws for a number that is too long, or a "*" in place of one.
std::optional<Version> FindVersion(const std::string& output) {
    const std::regex pattern(R"(([0-9]+)\.([0-9]+)\.?(\*|[0-9]+)\.?([0-9]+)?)");
    std::smatch match;
    if (!std::regex_search(output, match, pattern)) return std::nullopt;
    const auto number = [&](size_t group) -> uint32_t { return match[group].matched ? std::stoi(match[group]) : 0; };
    return Version{number(1), number(2), number(3), number(4)};
}

std::optional<Version> AskWindows(const LogSite& site) {
    const std::optional<std::string> output = platform::GetPlatformVersionCommand()->Run();
    if (!output) {
        LOG_AT(site, kLogError, L"Failed to open the pipe");
        return std::nullopt;
    }
    const std::optional<Version> version = FindVersion(*output);
    if (!version) LOG_AT(site, kLogError, L"Failed to get version");
    return version;
}

// All zeros, after a log line, when it cannot be found.
Version VersionOrZero(const LogSite& site) {
    Version version;
    if (!MPSystemImpWin32::GetWindowsVersion(&version.major, &version.minor, &version.build, &version.revision)) {
        LOG_AT(site, kLogError, L"Failed to get version");
    }
    return version;
}

}  // namespace

bool MPSystemImpWin32::GetWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision) {
    return Guard(LOG_SITE, false, [&] {
        const std::lock_guard lock(knownMutex);
        if (!known) known = AskWindows(LOG_SITE);
        if (!known) return false;
        *major = known->major;
        *minor = known->minor;
        *build = known->build;
        *revision = known->revision;
        return true;
    });
}

bool MPSystemImpWin32::IsWindows10() {
    return VersionOrZero(LOG_SITE).major == kWindows10;
}

bool MPSystemImpWin32::IsWindowsVersion10RS2OrGreater() {
    const Version version = VersionOrZero(LOG_SITE);
    return std::tuple(version.major, version.minor, version.build) >= std::tuple(kWindows10, 0u, kRedstone2Build);
}

}  // namespace ostrivan
