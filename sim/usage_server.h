// How the stand-in of the usage and feedback library answers on the simulated computer. What it was asked is in its
// journal (standins/skorva/journal.h). In a description:
//
//     "usageServer": {"featureUsage": "{\"ver\":1}", "feedbackResult": 6}
#pragma once

#include <string>

#include "interfaces/outside/usage_business.h"
#include "sim/computer.h"

namespace ostrivan::sim {

// Touch it only while no request is under way.
struct UsageServer {
    int creationResult = kSuccess;
    int informationResult = kSuccess;
    int timeChangeResult = kSuccess;
    int feedbackResult = kSuccess;
    std::string featureUsage;  // the stored usage record

    // The usage object of the business object made last, and the holder that it was given, while that object lives.
    IFITUsage* usage = nullptr;
    IDIMHolder* holder = nullptr;
};

UsageServer& UsageServerOf(Computer& computer);

}  // namespace ostrivan::sim
