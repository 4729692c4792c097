/*
 * Loads the "usageServer" section of a description into the computer's UsageServer; the creation,
 * information and time-change results are not read from it and keep their values.
 */
#include "sim/usage_server.h"

#include "sim/description.h"

namespace ostrivan::sim {
namespace {

void ReadUsageServer(Computer& computer, const Json::Value& description) {
    UsageServer& server = UsageServerOf(computer);
    // A left-out member reads as null, which becomes an empty record.
    server.featureUsage = description["featureUsage"].asString();
    server.feedbackResult = description.get("feedbackResult", kSuccess).asInt();
}

const Section kUsageServerSection{"usageServer", ReadUsageServer};

}  // namespace

UsageServer& UsageServerOf(Computer& computer) {
    return computer.Component<UsageServer>();
}

}  // namespace ostrivan::sim
