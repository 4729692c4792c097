// Reverting a portable drive: first its PSID is checked and its shadow image asked for; then, with the image at hand,
// the drive is erased and given the image.
#include "common/json.h"
#include "common/shadow_image.h"
#include "common/text.h"
#include "features/psid_revert/module/nelvo.h"

namespace ostrivan {

bool Nelvo::LoadPSSDManager(PortableManager& manager) const {
    if (!manager.Load(LOG_SITE, {.noLibrary = L"Failed to load module, ret: "})) return false;
    manager->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
    return true;
}

bool Nelvo::DoPSIDRevertForPSSD(const PRPresMsg& request) {
    const auto checkAndAskForImage = [&] {
        Secret<std::string> psid(kPsidLength, '\0');
        request.psid.copy(psid.data(), psid.size());

        if (PortableManager manager; !LoadPSSDManager(manager)) {
            LOG_ERROR(L"Failed to load module, err: " << GetLastError());
            return false;
        } else if (manager->CheckPSID(request.diskIndex, psid) != kSuccess) {
            LOG_REFUSAL(L"Invalid PSID");
            return false;
        }

        // The UI manager hands the index and the PSID back in the second request.
        Json::Value message;
        message["from"] = GetFeatID();
        message["to"] = kServiceSenderId;
        message["cmd"] = "RequestToDownload_SArea";
        message["PR_DISK_INDEX"] = request.diskIndex;
        message["PR_PSID"] = psid.c_str();
        SendToService(Secret<std::string>(WriteJson(message)));
        WipeStrings(message);
        return true;
    };
    return Guard(LOG_SITE, false, checkAndAskForImage, kUnexpectedJsonWhat);
}

NelvoFeatMsg Nelvo::RevertAndUpdateSArea(const PRPresMsg& request) {
    if (request.downloadResult != kSuccess) {
        LOG_ERROR(L"Failed to download the image, ret: " << request.downloadResult);
        return {NelvoFeatMsg::kFailed};
    }
    const bool done = RevertWithImage(LOG_SITE, request);
    if (!RemoveImageFolder(request.imageFolder)) LOG_ERROR(L"Failed to remove the path: " << request.imageFolder);
    return {done ? NelvoFeatMsg::kReverted : NelvoFeatMsg::kFailed};
}

// Only a drive whose PSID was checked is erased. A download takes minutes, and a rescan in that time may give the index
// to another drive.
bool Nelvo::MayErase(const LogSite& site, uint8_t diskIndex) const {
    const Owned<IDIComm> disk = FindDisk(site, diskIndex);
    if (!disk || disk->IsSystemDisk()) return false;
    const auto checked = checkedSerials_.find(diskIndex);
    return checked != checkedSerials_.end() && checked->second == TextOrEmpty(disk->GetSerialNumber());
}

bool Nelvo::RevertWithImage(const LogSite& site, const PRPresMsg& request) {
    PortableManager manager;
    if (!LoadPSSDManager(manager)) {
        LOG_AT(site, kLogError, L"Failed to load pssd manager");
        return false;
    }
    if (!MayErase(site, request.diskIndex)) {
        LOG_REPEATABLE_AT(site, kLogError, L"Refused to revert, disk index: " << request.diskIndex);
        return false;
    }

    // Kept open, so that the image cannot go or change once the drive is erased.
    const auto image = IsInImageFolder(request.imagePath) ? ShadowImageFile::Open(request.imagePath) : std::nullopt;
    if (!image) {
        LOG_REPEATABLE_AT(site, kLogError, L"Invalid path");
        return false;
    }

    // One check allows one erase: a later finish for the disk, hours later, must check the PSID again.
    checkedSerials_.erase(request.diskIndex);
    if (const int result = manager->Revert(request.diskIndex, request.psid); result != kSuccess) {
        LOG_AT(site, kLogError, L"Failed to revert, ret: " << result);
        return false;
    }
    const int result = manager->Update_SArea(request.diskIndex, request.imagePath);
    if (result != kSuccess) LOG_AT(site, kLogError, L"Failed to update image, ret: " << result);
    manager->Relink(request.diskIndex);
    return result == kSuccess;
}

}  // namespace ostrivan
