/*
 * Turns a GlorvinFeatMsg into the JSON text that the user interface reads. ToStr writes the
 * reply's type and, if one is set, the drive letter, then lets AddMembersOfKind add what belongs
 * to that kind. Nested records write themselves through their MakeJson, which hands lists to the
 * small converters at the top by way of ArrayOrNull. Each MakeJson runs under a Guard of its own,
 * and so does ToStr. RefusalOf stands apart: it builds a reply for a command that was not carried
 * out, which is then written the same way.
 */
#include <functional>

#include "common/guard.h"
#include "common/json.h"
#include "common/text.h"
#include "features/drive_details/module/messages.h"

namespace ostrivan::drive_details {
namespace {

// The user interface expects null for an empty list.
template <class List, class Convert>
Json::Value ArrayOrNull(const List& list, Convert convert) {
    // A Json::Value made without arguments is null and turns into an array only at the first
    // append, so a list without elements stays null instead of becoming [].
    Json::Value array;
    // std::invoke lets `convert` be a function, a lambda or a pointer to a member function such as
    // &CLEAN_HANDLE_INFO::MakeJson.
    for (const auto& element : list) array.append(std::invoke(convert, element));
    return array;
}

// Writes a text as the numbers of its bytes, so "C:" becomes [67, 58] and an empty text null.
// Taking each byte as unsigned char keeps those above 127 positive: 0xC3 is written as 195.
Json::Value ByteValues(const std::string& text) {
    return ArrayOrNull(text, [](unsigned char byte) { return Json::Value(byte); });
}

Json::Value TypeJson(const CLASSIFY_INFO& info) {
    Json::Value json;
    // A type above kFileTypeOther is written as kFileTypeOther, so the interface gets no higher
    // number. Size and count stay those of the entry; entries capped to the same type are not
    // added up.
    json["CLASSIFY_TYPE"] = std::min<uint32_t>(info.type, kFileTypeOther);
    json["TOTAL_FILES_SIZE"] = info.size;
    json["TOTAL_FILES_COUNT"] = info.count;
    return json;
}

Json::Value VolumeJson(const GlorvinFeatMsg::VOLUME_INFO& volume) {
    Json::Value json;
    json["VOLUME_LETTER"] = ByteValues(volume.letter);
    json["VOLUME_NAME"] = ByteValues(volume.name);
    json["FILE_SYSTEM"] = ByteValues(volume.fileSystem);
    json["CLASSIFY_INFO_LIST"] = ArrayOrNull(volume.classification, TypeJson);
    json["FREE_SPACE"] = volume.freeSpace;
    json["TOTAL_SPACE"] = volume.totalSpace;
    json["IS_VOLUME_ENCRYPTED"] = volume.isEncrypted;
    json["PARTITION_NUM"] = volume.partitionNumber;
    // This ERR_TYPE is the volume's own status, apart from the reply's errorType, which
    // AddMembersOfKind writes under the same key at the top level.
    json["ERR_TYPE"] = volume.status;
    return json;
}

Json::Value CleanSizeJson(const GlorvinFeatMsg::VOL_CLEAN_SIZE_INFO& size) {
    Json::Value json;
    // Here VOLUME_LETTER is a text, whereas VolumeJson writes an array of bytes under the same
    // key. A reader has to tell them apart by the record they are in.
    json["VOLUME_LETTER"] = WideToUtf8(size.volume);
    json["BYTES_USED"] = size.bytes;
    return json;
}

}  // namespace

Json::Value GlorvinFeatMsg::BASIC_DEVICE_INFO_LIST::MakeJson() const {
    Json::Value json;
    // `json` lives outside the lambda, so the members written before an exception are still in the
    // object that is returned.
    const auto fill = [&] {
        json["MODEL"] = model;
        json["FIRMWARE"] = firmware;
        json["SERIAL"] = serial;
        json["PHYSICAL_NO"] = physicalNumber;
        json["IS_SSD"] = isSsd;
        json["IS_USB"] = isUsb;
        json["IS_VELMORA"] = isMakers;
        json["IS_VELMORA_OEM"] = isMakersOem;
        json["IS_VELMORA_PSSD"] = isMakersPortable;
        json["INTERFACE_TYPE"] = interfaceType;
        json["INTF_SATA_MODE"] = sataMode;
        json["INTF_NVME_DRIVER"] = nvmeDriver;
        json["INTF_CUR_SPEED"] = currentSpeed;
        json["INTF_MAX_SPEED"] = maxSpeed;
        json["INTF_CUR_LINKWIDTH"] = currentLinkWidth;
        json["USB_PROTOCOL"] = usbProtocol;
        json["USB_SPEED"] = usbSpeed;
        json["CAPACITY"] = capacity;
        json["HEALTH_STATUS"] = static_cast<uint32_t>(health);
        json["TBW"] = bytesWritten;
        // A temperature that nobody filled in goes out as 65535, the member's initial UINT16_MAX.
        json["TEMPERATURE"] = temperature;
        // The count is a member of its own and is not taken from `volumes`; whoever fills the
        // record has to keep the two in step.
        json["CNT_OF_VOLUME"] = volumeCount;
        json["IS_HMB_UNDER_WIN10RS1_WARNING"] = isHmbOnOlderSystem;
        json["IS_HMB_DISABLED_WARNING"] = isHmbTurnedOff;
        json["IS_HMB_ENABLED_INFO"] = isHmbEnabled;
        json["IS_DRIVE_ENCRYPTED"] = isEncrypted;
        json["PARTITION_VOLUME_MAP"] = ArrayOrNull(volumes, VolumeJson);
    };
    Guard(LOG_SITE, fill, kUnexpectedJson);
    return json;
}

Json::Value GlorvinFeatMsg::CLEAN_HANDLE_INFO::MakeJson() const {
    Json::Value json;
    const auto fill = [&] {
        json["DEF_NAME"] = WideToUtf8(defName);
        json["DISP_NAME"] = WideToUtf8(dispName);
        json["DESCRIPTION"] = WideToUtf8(description);
        json["BYTES_USED"] = bytesUsed;
        json["PRIORITY"] = static_cast<int32_t>(priority);
        json["IS_STATE_FLAG"] = isStateFlag;
        json["IS_VIEW_BTN"] = isViewBtn;
        json["VOL_CLEAN_SIZE_INFO_LIST"] = ArrayOrNull(volCleanSizes, CleanSizeJson);
    };
    Guard(LOG_SITE, fill, kUnexpectedJson);
    return json;
}

Json::Value GlorvinFeatMsg::CLASSIFY_DETAILS_RESULT::MakeJson() const {
    Json::Value json;
    const auto fill = [&] {
        json["TOT_NUM_FILES"] = totalFiles;
        json["TOT_NUM_FOLDERS"] = totalFolders;
        json["TOTAL_SPACE"] = totalSpace;
        json["USED_SPACE"] = usedSpace;
        json["CLASSIFY_INFO_LIST"] = ArrayOrNull(types, TypeJson);
        json["VOLUME_PATH"] = volumePath;
    };
    Guard(LOG_SITE, fill, kUnexpectedJsonWhat);
    return json;
}

GlorvinFeatMsg GlorvinFeatMsg::RefusalOf(Command command) {
    // A refused purge, for example, is answered with kind Purged, ERR_TYPE 1 and a gained space of
    // 0, since the other members keep their initial values.
    const auto notDone = [](Reply kind) {
        GlorvinFeatMsg reply(kind);
        reply.errorType = kNotDone;
        return reply;
    };
    switch (command) {
        case Command::ScanCleanHandlers: return notDone(Reply::CleanHandlers);
        case Command::PurgeCleanHandlers: return notDone(Reply::Purged);
        case Command::ShowCleanSettings: return notDone(Reply::CleanSettingsShown);
        case Command::SetPortableName: return notDone(Reply::PortableNameSet);
        // Also reached by a number that names no Command, which Parse can leave in `command`. The
        // errorType stays 0 here, and for this kind ToStr does not write it.
        default: return GlorvinFeatMsg(Reply::Error);
    }
}

std::string GlorvinFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["RESP_TYPE"] = static_cast<uint32_t>(kind);
        // The letter does not depend on the kind: it is written with any reply in which it was
        // set.
        if (!driveLetter.empty()) root["DD_DRIVE_LETTER"] = WideToUtf8(driveLetter);
        AddMembersOfKind(root);
        return WriteJson(root);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJson);
}

void GlorvinFeatMsg::AddMembersOfKind(Json::Value& root) const {
    switch (kind) {
        // A disk reply carries no error type, which is why RefusalOf answers a refused DiskInfo
        // with the error reply.
        case Reply::DiskInfo: root["BASIC_DISKINFO"] = disk.MakeJson(); break;
        case Reply::CleanHandlers:
            root["ERR_TYPE"] = errorType;
            root["CLEAN_HANDLE_INFO_LIST"] = ArrayOrNull(cleanHandlers, &CLEAN_HANDLE_INFO::MakeJson);
            break;
        case Reply::Purged:
            root["ERR_TYPE"] = errorType;
            root["TOTAL_GAINED_FREE_SPACE"] = gainedFreeSpace;
            break;
        case Reply::ClassifyResult:
            root["ERR_TYPE"] = errorType;
            root["CLASSIFY_RESULT"] = classifyResult.MakeJson();
            break;
        case Reply::CleanSettingsShown:
        case Reply::PortableNameSet: root["ERR_TYPE"] = errorType; break;
        // ClassifyStarted, ClassifyCancelled, Acknowledged and Error have no members of their own:
        // RESP_TYPE, and the drive letter if set, is all they send.
        default: break;
    }
}

}  // namespace ostrivan::drive_details
