#include "sim/reported_version.h"

#include "sim/description.h"

namespace ostrivan::sim {
namespace {

void ReadVersion(Computer& computer, const Json::Value& description) {
    auto& version = computer.Component<ReportedVersion>();
    version.major = description["major"].asUInt();
    version.minor = description["minor"].asUInt();
    version.build = description["build"].asUInt();
}

const Section kVersionSection{"reportedVersion", ReadVersion};

}  // namespace

bool ReportedVersion::IsAtLeast(uint32_t wantedMajor, uint32_t wantedMinor) {
    return std::pair(major, minor) >= std::pair(wantedMajor, wantedMinor);
}

extern "C" platform::IReportedVersion* GetPlatformReportedVersion() {
    return &Computer::Current().Component<ReportedVersion>();
}

}  // namespace ostrivan::sim
