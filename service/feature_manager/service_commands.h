// The commands that the service alone sends to a feature: the UI manager's notices and its steps in the course of a
// client's request, the usage control's requests, and what one feature asks another through the service. Each would
// have a feature act on what only the service can know (a drive that came or went, an image that the service fetched,
// an update about to begin, a setting), so the feature manager refuses them from clients before any feature sees them,
// and no feature checks them itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrivan {

struct ServiceCommandRefusal {
    std::wstring command;  // for the log: the command's key and number
    // What the feature answers a command that it cannot carry out; none where it answers none.
    std::optional<std::string> reply;
};

// The refusal of `request` where it is a command that only the service sends to that feature; none for any other. The
// command is read as the feature reads it: a request without one is command 0. A text that is no request is left to
// the feature, which reads none of it.
std::optional<ServiceCommandRefusal> RefusalOfServiceCommand(std::string_view featureGuid, std::string_view request);

}  // namespace ostrivan
