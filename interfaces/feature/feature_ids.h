// The feature modules and the GUIDs that name them in requests and replies. GUIDs are compared as exact text, and
// three of them have no braces.
#pragma once

namespace ostrivan::features {

struct Feature {
    const char* name;  // of its library, without ".dll"; also what the update server calls it
    const char* guid;
};

inline constexpr Feature kDashboard{"Pallux", "{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}"};
inline constexpr Feature kDriveDetails{"Glorvin", "{53260849-44F7-45A1-9E30-C39CC5A28BC9}"};
inline constexpr Feature kBenchmark{"Quenlo", "{91114E24-AF7D-4A28-BEAC-4476DBED2275}"};
inline constexpr Feature kDiagnosis{"Yelvan", "922A863F-0E8E-41EE-BCD4-BAAB64CBCDF4"};
inline constexpr Feature kOverProvisioning{"Wexlin", "{E68FF071-2300-4CD7-BC25-6FF2C87C6A72}"};
inline constexpr Feature kOptimization{"Rudmere", "{FB16429C-68FC-4D1C-9CF1-9A5FA7EB45EB}"};
inline constexpr Feature kSecureErase{"Uldren", "B75048EA-C7F7-4BD3-8016-8C6A4286B7CF"};
inline constexpr Feature kCompatibility{"Delvor", "{5F7F0184-9B27-4241-9726-387F1C165AFB}"};
inline constexpr Feature kDataSecurity{"Ackrel", "{1E07B29A-BF4B-4BBB-A175-C8A3C12BB9C3}"};
inline constexpr Feature kPsidRevert{"Nelvo", "{7DF693A6-32BA-4220-AF97-B7E817247D92}"};
inline constexpr Feature kPortable{"Ombrel", "{3E0CE986-B0CD-4455-873A-DCF50CA7D99D}"};
inline constexpr Feature kUsage{"Embrik", "{C29B9DA0-C507-4409-9FF4-FD7864C14428}"};
inline constexpr Feature kFeedback{"Tolvane", "3BA4AC05-1819-42B1-AC87-1FCD78F25C96"};

// A feature's place in this list is its number in the usage record.
inline constexpr Feature kAll[] = {kDashboard,    kDriveDetails, kBenchmark,     kDiagnosis,    kOverProvisioning,
                                   kOptimization, kSecureErase,  kCompatibility, kDataSecurity, kPsidRevert,
                                   kPortable,     kUsage,        kFeedback};

}  // namespace ostrivan::features
