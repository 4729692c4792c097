#pragma once

#include <map>
#include <optional>
#include <string>

#include <json/value.h>

namespace ostrivan {

// How often each feature and the banner were used: {"ver":1,"features":{"<id>":n},"banner":n}. The usage feature stores
// it. Until the stored record has arrived, counts are only collected, since handing them in would overwrite it.
// Each operation gives the whole record's text when there is something to store.
class UsageRecord {
public:
    std::optional<std::string> Load(const std::string& stored);
    std::optional<std::string> CountFeature(uint32_t featureId);
    std::optional<std::string> CountBanner();

private:
    std::optional<std::string> Merge();

    std::optional<Json::Value> record_;
    std::map<uint32_t, uint32_t> newFeatureUses_;
    uint32_t newBannerClicks_ = 0;
};

}  // namespace ostrivan
