// A dashboard request. docs/features/dashboard.md lists the commands and their members.
#pragma once

#include <cstdint>
#include <string>

namespace ostrivan {

enum class HomeCommand : uint32_t {
    kBasicInfo = 1,
    kStopMonitor = 2,
    kBenchmarkResult = 3,
    kRefreshedBasicInfo = 4,
    kBasicInfoDuringScan = 6,
    kHealthTemperature = 7,
    kSmartInfo = 8,
    kLiveTemperature = 9,
    kLivePerformance = 10,
    kForwardToOptimization = 11,
    kToggleMonitor = 12,
    kPanel = 13,
    kTempHistoryRange = 14,
    kTempHistory = 15,
    kPerfHistoryRange = 16,
    kPerfHistory = 17,
};

// The base of the request and of the reply.
class HOMECommon {
public:
    virtual ~HOMECommon() = default;

protected:
    static constexpr const wchar_t* kLogTag = L"HOMEC";
};

class HOMEPresMsg final : public HOMECommon {
public:
    // False for a text that is not a JSON object or has a member of the wrong type. A missing member reads as 0.
    bool Parse(const std::string& text);

    std::string from;
    std::string to;
    uint32_t resolution = 0;
    uint32_t type = 0;
    uint32_t liveType = 0;
    HomeCommand command{};
    uint8_t disk = UINT8_MAX;
    bool perfMonEnable = false;
    uint32_t mode = 0;
};

}  // namespace ostrivan
