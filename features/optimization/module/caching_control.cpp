// The status of the caching feature, and switching it, through the outside library that holds its logic.
#include <algorithm>

#include "common/factory.h"
#include "common/sizes.h"
#include "common/text.h"
#include "features/optimization/module/rudmere.h"

// The parts of the status query log in its name.
#define STATUS_SITE LOG_SITE_AS("Rudmere::_GetTARVOStatus")

namespace ostrivan::optimization {
namespace {

constexpr int32_t kEnableKind = 2;

// The errors that concern the cached drive and not the feature as a whole.
constexpr uint32_t kDriveErrors[] = {3, 17, 18, 19, 20, 21, 44};

constexpr wchar_t kNoCachingObject[] = L"Failed to load TARVO DLL";
constexpr wchar_t kNoDiskObject[] = L"Failed to get disk object.";
constexpr wchar_t kDisableFailed[] = L"Failed to disable TARVO. Error code : ";

// Both codes have to match, as an error code is only compared together with the response it came
// with.
bool Reports(IBrenvik& caching, uint8_t response, uint32_t code) {
    return caching.GetResponseCode() == response && caching.GetErrorCode() == code;
}

// A client may ask for the status as often as it likes: each line is counted for it (interfaces/log/logger.h).
void LogErrorCode(IBrenvik& caching) {
    LOG_REPEATABLE_AT(STATUS_SITE, kLogError, L"Tarvo Status Error. Error code : " << caching.GetErrorCode());
}

void LogResponseCode(IBrenvik& caching) {
    LOG_REPEATABLE_AT(STATUS_SITE, kLogError, L"Tarvo Status Error. Response code : " << caching.GetResponseCode());
}

// Serial number and model must both be equal. The library's wide texts are converted to UTF-8 to
// compare them with the disk's own, and a null from the library matches no disk.
bool IsCached(const IDIComm& disk, IBrenvik& caching) {
    const auto same = [](const wchar_t* cached, const char* own) { return cached && WideToUtf8(cached) == own; };
    return same(caching.GetDriveSerial(), disk.GetSerialNumber()) && same(caching.GetDriveModel(), disk.GetModelName());
}

// Gives the number of disks that look like the cached one, and names the last of them in `status`.
int FindCachedDisk(IDIM& disks, IBrenvik& caching, TARVO_INFO& status, const wchar_t* noDiskObject = kNoDiskObject) {
    constexpr ExceptionWording kWording{.before = L"Failed to get disk object. std exception "};
    int matches = 0;
    for (int index = 0; index < disks.GetDiskCount(); ++index) {
        const auto compare = [&] {
            const Owned<IDIComm> disk(disks.GetNewDiskInfo_Common(index));
            if (!disk) {
                LOG_REPEATABLE_AT(STATUS_SITE, kLogError, noDiskObject);
            } else if (IsCached(*disk, caching)) {
                status.index = index;
                status.serial = disk->GetSerialNumber();
                ++matches;
            }
        };
        // The Guard is inside the loop, so an exception from one disk costs only that disk and the
        // search goes on with the next.
        Guard(STATUS_SITE, compare, kWording.FromClient());
    }
    return matches;
}

// The error code is the service's state code in both outcomes. The value changes to
// kOnWithServiceStopped only if the feature is enabled, the codes say on and the cached disk is
// found; the disks are searched last, after the cheaper checks.
TARVO_INFO StatusWithServiceStopped(IDIM& disks, IBrenvik& caching) {
    TARVO_INFO status{.value = CachingValue::kServiceStopped, .errorCode = caching.GetStateCode()};
    if (caching.GetEnableState() == kSuccess && Reports(caching, IBrenvik::kResponseStatus, IBrenvik::kCodeOn) &&
        FindCachedDisk(disks, caching, status) > 0) {
        status.value = CachingValue::kOnWithServiceStopped;
    }
    return status;
}

// Two different codes count as off. Anything else is an error, for which both codes are logged but
// only the error code is returned.
TARVO_INFO StatusWhileOff(IBrenvik& caching) {
    if (Reports(caching, IBrenvik::kResponseStatus, IBrenvik::kCodeOff) ||
        Reports(caching, IBrenvik::kResponseStatus, IBrenvik::kCodeOffToo)) {
        return {.value = CachingValue::kOff};
    }
    LogResponseCode(caching);
    LogErrorCode(caching);
    return {.value = CachingValue::kError, .errorCode = caching.GetErrorCode()};
}

TARVO_INFO StatusWhileOn(IDIM& disks, IBrenvik& caching) {
    TARVO_INFO status;
    if (Reports(caching, IBrenvik::kResponseStatus, IBrenvik::kCodeOn)) {
        const bool found = FindCachedDisk(disks, caching, status) > 0;
        if (!found) LOG_REPEATABLE_AT(STATUS_SITE, kLogError, L"Failed to detect TARVO enabled disk");
        status.value = found ? CachingValue::kOn : CachingValue::kDriveMissing;
        return status;
    }

    // Read before the disks are searched; FindCachedDisk writes only the index and serial, so the
    // code survives it.
    status.errorCode = caching.GetErrorCode();
    LogErrorCode(caching);
    if (caching.GetResponseCode() != IBrenvik::kResponseError) {
        // In this case, and for an error code outside kDriveErrors, `status.value` keeps the
        // initial value that TARVO_INFO gives it.
        LogResponseCode(caching);
    } else if (std::ranges::count(kDriveErrors, status.errorCode) > 0) {
        // Error 17, for example, gives kDriveInError when a connected disk matches and
        // kDriveMissing when none does.
        const int matches = FindCachedDisk(disks, caching, status, L"Failed to get information from device.");
        // The code was logged once above, so the loop starts at 1: three matches add two lines,
        // which makes one line per matching disk.
        for (int further = 1; further < matches; ++further) LogErrorCode(caching);
        status.value = matches > 0 ? CachingValue::kDriveInError : CachingValue::kDriveMissing;
    }
    return status;
}

// Whether switching off worked is read from the codes that the library holds after Disable, so
// nothing may be called on it in between.
bool SwitchOff(IBrenvik& caching) {
    caching.Disable();
    return Reports(caching, IBrenvik::kResponseSwitchedOff, IBrenvik::kCodeSwitchedOff);
}

}  // namespace

// Every line below comes of a client's request, which it may send as often as it likes: each is counted for it.
Rudmere::CachingLibrary Rudmere::_LoadTARVOLibrary() const {
    // The library travels in the same struct as the object made from it. The caller has to keep
    // that struct for as long as it uses the object, whose code lies in the library.
    CachingLibrary caching{.library = Library(L"Brenvik.dll")};
    if (!caching.library) LOG_REFUSAL(L"Unable to Load Brenvik.dll");
    auto* const create = caching.library.Find<decltype(CreateNew_Brenvik)>("CreateNew_Brenvik");
    // Logged only when the library did load, so that one failure does not give two lines.
    if (caching.library && !create) LOG_REFUSAL(L"Failed to load TARVO BL entry point");
    caching.object = CallFactory(create);
    if (caching.object) caching.object->Initialize();
    return caching;
}

// The checks run from the outside in: disk list, library object, service, then the feature itself.
// If both the disk list and the library are missing, kNoDiskInfo is reported.
TARVO_INFO Rudmere::_GetTARVOStatus(IBrenvik* caching) {
    IDIM* disks = Disks();
    if (!disks) return {.value = CachingValue::kNoDiskInfo};
    if (!caching) {
        LOG_REFUSAL(kNoCachingObject);
        return {.value = CachingValue::kNoLibrary};
    }
    if (caching->GetServiceState() != kSuccess) return StatusWithServiceStopped(*disks, *caching);
    return caching->GetEnableState() == kSuccess ? StatusWhileOn(*disks, *caching) : StatusWhileOff(*caching);
}

// What is missing on this side gives kError; a refusal by the library itself gives kEnableFailed.
// Each reply names the disk that was asked for, and the library is not called until the disk has
// been found.
TARVO_INFO Rudmere::_EnableTARVO(IBrenvik* caching, uint8_t disk) {
    const auto fail = [&](const wchar_t* reason, CachingValue value = CachingValue::kError) {
        LOG_REFUSAL(reason);
        return TARVO_INFO{.value = value, .index = disk};
    };
    IDIM* disks = Disks();
    if (!disks) return fail(L"Failed to get disk information.");
    if (disk >= disks->GetDiskCount()) return fail(L"Wrong disk index to enable TARVO");
    const Owned<IDIComm> info = NewDiskRecord(disk);
    if (!info) return fail(L"Disk object not found.");
    if (!caching) return fail(kNoCachingObject);
    if (caching->PrepareEnable() != kSuccess) {
        return fail(L"Failed to Create REML.enc. TARVO Enable failed:", CachingValue::kEnableFailed);
    }

    // The size goes over as text with two decimals: one and a half kGiB gives "1.50". The cast
    // comes before the division, which would otherwise drop the fraction.
    const std::string capacity = Format("%.2f", static_cast<double>(info->GetCapacity()) / kGiB);
    if (caching->EnableOnDrive(info->GetModelName(), info->GetSerialNumber(), capacity.c_str(),
                               info->GetPhysicalDriveNumber(), kEnableKind) != kSuccess) {
        // Fetched once, so that the log and the reply carry the same code.
        const uint32_t code = caching->GetErrorCode();
        LOG_REFUSAL(L"Failed to enable TARVO. Error code : " << code);
        return {.value = CachingValue::kEnableFailed, .index = disk, .errorCode = code};
    }
    LOG_REPEATABLE_AT(LOG_SITE, kLogInfo, L"Success to enable TARVO");
    return {.value = CachingValue::kOn, .index = disk};
}

TARVO_INFO Rudmere::_DisableTARVO(IBrenvik* caching) {
    if (!caching) {
        LOG_REFUSAL(kNoCachingObject);
        return {};
    }
    if (SwitchOff(*caching)) return {.value = CachingValue::kOff};
    const uint32_t code = caching->GetErrorCode();
    LOG_REFUSAL(kDisableFailed << code);
    // Only the error code is set; the value stays the initial one of TARVO_INFO, as it does when
    // there is no library object.
    return {.errorCode = code};
}

// Switches off as _DisableTARVO does but reports it differently: success is kOffForUpdate, and a
// failure puts the code into the text of `description` and leaves `errorCode` alone.
TARVO_INFO Rudmere::_DisableTARVOForUpdate(IBrenvik* caching) {
    if (!caching) {
        LOG_REFUSAL(kNoCachingObject);
        return {};
    }
    // The return type is spelled out because a lambda cannot deduce one from a braced list.
    const auto switchOff = [&]() -> TARVO_INFO {
        if (SwitchOff(*caching)) return {.value = CachingValue::kOffForUpdate};
        const uint32_t code = caching->GetErrorCode();
        LOG_REFUSAL(kDisableFailed << code);
        return {.description = "TARVO Disable failed. Please try again. Error code : " + std::to_string(code)};
    };
    // An exception gives the same untouched TARVO_INFO as a missing library object.
    return Guard(LOG_SITE, TARVO_INFO{}, switchOff, kUnexpected.FromClient());
}

}  // namespace ostrivan::optimization
