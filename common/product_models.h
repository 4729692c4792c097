// The maker's product data by model: what each model supports, and its firmware versions.
#pragma once

#include "interfaces/disk_info/model_checker.h"

namespace ostrivan::product {

// In both tables of rules the patterns are matched against whole texts without regard to case, and the first rule
// that matches holds.
struct DataSecurityRule {
    const char* model;
    const char* firmware;
    const char* bufferId;
    DataSecuritySupport support;  // class 0, TCG, eDrive
};

inline constexpr DataSecurityRule kDataSecurityRules[] = {
    {"velmora ssd s210 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleUnsupported, kRuleUnsupported}},
    {"velmora ssd s220 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleUnsupported, kRuleUnsupported}},
    {"velmora ssd s230 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleUnsupported, kRuleUnsupported}},
    {"velmora ssd s310 [0-9]+(TB|GB)", "(1|2).*", ".*", {kRuleSupported, kRuleUnsupported, kRuleUnsupported}},
    {"velmora ssd s310 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleUnsupported}},
    {"velmora ssd s320 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleUnsupported}},
    {"velmora ssd s330 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleFixed}},
    {"velmora ssd s330 mini [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleFixed}},
    {"velmora ssd s410 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s410 mini [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s410 slim [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s420 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s420 mini [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s430 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s450 max [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s510 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s520 max [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd s610 vault [0-9]+(TB|GB)", ".*", ".*", {kRuleFixed, kRuleSupported, kRuleSupported}},
    {"velmora ssd s620 vault [0-9]+(TB|GB)", ".*", ".*", {kRuleFixed, kRuleFixed, kRuleSupported}},
    {"velmora ssd n700 [0-9]+(TB|GB)", ".*", ".*", {kRuleUnsupported, kRuleUnsupported, kRuleUnsupported}},
    {"velmora ssd n710 [0-9]+(TB|GB)", "(1|2).*", ".*", {kRuleSupported, kRuleUnsupported, kRuleUnsupported}},
    {"velmora ssd n710 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleUnsupported}},
    {"velmora ssd n720 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd n720 max [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd n730 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd n740 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd n740 max [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd n760 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleSupported}},
    {"velmora ssd n780 [0-9]+(TB|GB)", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleFixed}},
    {"velmora ssd n790 vault [0-9]+(TB|GB)", ".*", ".*", {kRuleFixed, kRuleSupported, kRuleSupported}},
    {"velmora n7[0-9]{2}.*", ".*", ".*", {kRuleSupported, kRuleSupported, kRuleUnsupported}},
    {"velmora vq[a-z0-9]+.*", ".*", ".*", {kRuleSupported, kRuleUnsupported, kRuleUnsupported}},
};

struct LowPowerRule {
    const char* model;
    const char* firmware;
    int32_t support;
};

inline constexpr LowPowerRule kLowPowerRules[] = {
    {"velmora ssd n730 [0-9]+(TB|GB)", "(1).*", kRuleFixed},
    {"velmora ssd n740 [0-9]+(TB|GB)", "(1).*", kRuleFixed},
    {"velmora ssd n740 max [0-9]+(TB|GB)", "(1).*", kRuleFixed},
    {"velmora ssd n720( max)? [0-9]+(TB|GB)", ".*", kRuleSupported},
    {"velmora ssd n730 [0-9]+(TB|GB)", ".*", kRuleSupported},
    {"velmora ssd n740( max)? [0-9]+(TB|GB)", ".*", kRuleSupported},
    {"velmora ssd n7[68]0 [0-9]+(TB|GB)", ".*", kRuleSupported},
};

inline constexpr const wchar_t* kShortModelNames[] = {
    L"SSD S210",      L"SSD S220",     L"SSD S230",      L"SSD S310",      L"SSD S320",       L"SSD S330",
    L"SSD S330 Mini", L"SSD S410",     L"SSD S410 Mini", L"SSD S410 Slim", L"SSD S420",       L"SSD S420 Mini",
    L"SSD S430",      L"SSD S450 Max", L"SSD S510",      L"SSD S520 Max",  L"SSD S610 Vault",
};

// "?" is an open position.
inline constexpr const wchar_t* kFirmwarePatterns[] = {
    L"V21A?B?Q", L"V22A?B?Q", L"V23A?B?Q", L"V31A?B?Q", L"V32A?B?Q", L"V33A?B?Q", L"V33M?B?Q", L"V41A?B?Q",
    L"V41M?B?Q", L"V41L?B?Q", L"V42A?B?Q", L"V42M?B?Q", L"V43A?B?Q", L"V45X?B?Q", L"V51A?B?Q", L"V52X?B?Q",
    L"V61V?B?Q", L"?N70?B?Q", L"?N71?B?Q", L"?N72?B?Q", L"?N73?B?Q", L"?N74?B?Q", L"?N76?B?Q", L"?N78?B?Q",
};

struct ModelFirmware {
    const wchar_t* model;
    const wchar_t* firmware;  // "*" is an open position
};

inline constexpr ModelFirmware kModelFirmware[] = {
    {L"Velmora SSD S210 500GB", L"V21A****"},       {L"Velmora SSD S210 1TB", L"V21A****"},
    {L"Velmora SSD S220 500GB", L"V22A****"},       {L"Velmora SSD S220 1TB", L"V22A****"},
    {L"Velmora SSD S230 500GB", L"V23A****"},       {L"Velmora SSD S230 1TB", L"V23A****"},
    {L"Velmora SSD S310 500GB", L"V31A****"},       {L"Velmora SSD S310 1TB", L"V31A****"},
    {L"Velmora SSD S320 500GB", L"V32A****"},       {L"Velmora SSD S320 1TB", L"V32A****"},
    {L"Velmora SSD S330 500GB", L"V33A****"},       {L"Velmora SSD S330 1TB", L"V33A****"},
    {L"Velmora SSD S330 Mini 500GB", L"V33M****"},  {L"Velmora SSD S330 Mini 1TB", L"V33M****"},
    {L"Velmora SSD S410 250GB", L"V41A****"},       {L"Velmora SSD S410 500GB", L"V41A****"},
    {L"Velmora SSD S410 1TB", L"V41A****"},         {L"Velmora SSD S410 2TB", L"V41A****"},
    {L"Velmora SSD S410 Mini 500GB", L"V41M****"},  {L"Velmora SSD S410 Mini 1TB", L"V41M****"},
    {L"Velmora SSD S410 Slim 500GB", L"V41L****"},  {L"Velmora SSD S410 Slim 1TB", L"V41L****"},
    {L"Velmora SSD S420 250GB", L"V42A****"},       {L"Velmora SSD S420 500GB", L"V42A****"},
    {L"Velmora SSD S420 1TB", L"V42A****"},         {L"Velmora SSD S420 2TB", L"V42A****"},
    {L"Velmora SSD S420 Mini 500GB", L"V42M****"},  {L"Velmora SSD S420 Mini 1TB", L"V42M****"},
    {L"Velmora SSD S430 250GB", L"V43A****"},       {L"Velmora SSD S430 500GB", L"V43A****"},
    {L"Velmora SSD S430 1TB", L"V43A****"},         {L"Velmora SSD S430 2TB", L"V43A****"},
    {L"Velmora SSD S450 Max 500GB", L"V45X****"},   {L"Velmora SSD S450 Max 1TB", L"V45X****"},
    {L"Velmora SSD S510 500GB", L"V51A****"},       {L"Velmora SSD S510 1TB", L"V51A****"},
    {L"Velmora SSD S520 Max 500GB", L"V52X****"},   {L"Velmora SSD S520 Max 1TB", L"V52X****"},
    {L"Velmora SSD S610 Vault 500GB", L"V61V****"}, {L"Velmora SSD S610 Vault 1TB", L"V61V****"},
};

}  // namespace ostrivan::product
