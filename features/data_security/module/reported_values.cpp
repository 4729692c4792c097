#include "features/data_security/module/reported_values.h"

#include <algorithm>
#include <array>

namespace ostrivan {
namespace {

ReportedValues::Value ValueOf(int32_t rule, data_security::Status status) {
    if (rule == kRuleFixed) return ReportedValues::kFixedByModel;
    if (rule == kRuleSupported && status == data_security::kUnsupported) return ReportedValues::kUnavailable;
    if (rule == kRuleUnsupported && status == data_security::kNotRead) return ReportedValues::kNotChecked;
    return static_cast<ReportedValues::Value>(status);  // the rest share their numbers
}

}  // namespace

ReportedValues ReportedValues::From(const DataSecuritySupport& rules, const data_security::SecurityStatus& status) {
    ReportedValues values{.class0 = ValueOf(rules.class0, status.class0),
                          .tcg = ValueOf(rules.tcg, status.tcgLock),
                          .eDrive = ValueOf(rules.eDrive, status.eDrive)};

    // The three exclude each other, yet a drive may report several: eDrive, for one, is built on TCG locking.
    const std::array byPriority{&values.class0, &values.eDrive, &values.tcg};
    const auto inUse = std::ranges::find_if(byPriority, [](const Value* value) { return *value == kInUse; });
    if (inUse == byPriority.end()) return values;
    for (Value* value : byPriority) {
        if (value != *inUse && *value != kNotChecked && *value != kFixedByModel) *value = kNotInUse;
    }
    return values;
}

}  // namespace ostrivan
