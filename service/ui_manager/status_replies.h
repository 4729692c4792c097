// The service's status in the words of docs/PROTOCOL.md.
#pragma once

#include "service/ui_manager/service_status.h"

namespace ostrivan {

struct IFeatureManager;

Json::Value DescribeState(const ServiceStatus& status);
Json::Value DescribePolicy(const ServiceStatus& status, IFeatureManager& featureManager);
Json::Value DescribeUpdates(const ServiceStatus& status);
Json::Value DescribeNetwork(const ServiceStatus& status);
// Without those that the user has disabled.
Json::Value DescribeNotices(const ServiceStatus& status);

// The server gives its notices no id, so a notice is known by a digest of its text.
std::string NoticeId(const std::string& text);

}  // namespace ostrivan
