#include "service/ui_manager/usage_record.h"

#include <utility>

#include "common/json.h"
#include "common/log.h"

namespace ostrivan {
namespace {

constexpr int kRecordVersion = 1;

void Add(Json::Value& count, uint32_t more) {
    count = (count.isUInt64() ? count.asUInt64() : 0) + more;
}

}  // namespace

std::optional<std::string> UsageRecord::Load(const std::string& stored) {
    record_ = ParseJson(stored);
    if (!record_) LOG_INFO(L"Failed to Parse FeatureUsage to JSON");
    if (!record_ || !record_->isObject()) {
        LOG_INFO(L"upgrade usage file");
        record_ = Json::objectValue;
    }
    (*record_)["ver"] = kRecordVersion;
    return Merge();
}

std::optional<std::string> UsageRecord::CountFeature(uint32_t featureId) {
    ++newFeatureUses_[featureId];
    return Merge();
}

std::optional<std::string> UsageRecord::CountBanner() {
    ++newBannerClicks_;
    return Merge();
}

std::optional<std::string> UsageRecord::Merge() {
    if (!record_ || (newFeatureUses_.empty() && newBannerClicks_ == 0)) return std::nullopt;
    for (const auto& [id, uses] : std::exchange(newFeatureUses_, {})) {
        Json::Value& features = (*record_)["features"];
        if (!features.isObject()) features = Json::objectValue;
        Add(features[std::to_string(id)], uses);
    }
    if (newBannerClicks_ != 0) Add((*record_)["banner"], std::exchange(newBannerClicks_, 0));
    return WriteJson(*record_);
}

}  // namespace ostrivan
