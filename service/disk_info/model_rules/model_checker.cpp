#include "interfaces/disk_info/model_checker.h"

#include <new>

#include "common/guard.h"
#include "common/pattern.h"
#include "common/product_models.h"

namespace ostrivan {
namespace {

// A missing text counts as an empty one.
bool Matches(const char* pattern, const char* text) {
    return MatchesWhole(pattern, text ? text : "");
}

class ModelChecker final : public Implements<IIvrell> {
public:
    void Release() override { delete this; }

    const DataSecuritySupport* GetDSSupportedMap(const char* model, const char* firmware,
                                                 const char* bufferId) override {
        dataSecurity_ = Guard(LOG_SITE, DataSecuritySupport{}, [&] {
            for (const auto& rule : product::kDataSecurityRules) {
                if (Matches(rule.model, model) && Matches(rule.firmware, firmware) &&
                    Matches(rule.bufferId, bufferId)) {
                    return rule.support;
                }
            }
            return DataSecuritySupport{};
        });
        return &dataSecurity_;
    }

    int32_t GetFPMSupportedMap(const char* model, const char* firmware) override {
        return Guard(LOG_SITE, kRuleUnsupported, [&] {
            for (const auto& rule : product::kLowPowerRules) {
                if (Matches(rule.model, model) && Matches(rule.firmware, firmware)) return rule.support;
            }
            return kRuleUnsupported;
        });
    }

private:
    DataSecuritySupport dataSecurity_;
};

}  // namespace

IIvrell* CreateNew_ModelRule() {
    return new (std::nothrow) ModelChecker;
}

}  // namespace ostrivan
