#include "service/version/messages/requests.h"

#include "common/text.h"
#include "service/version/messages/render.h"

namespace ostrivan {

std::string T1::MakeJsonString() const {
    return RenderMessage(LOG_SITE, [&](Json::Value& message) {
        message["MSG"] = "T1";
        message["OSTVER"] = data.version;
        message["LANGUAGE"] = ToUpper(data.language);
    });
}

Json::Value T2SystemObject::MakeJson() const {
    Json::Value system;
    const auto fill = [&] {
        system["OS"] = osName;
        system["OSVER"] = osVersion;
        system["OSARCHI"] = osArchitecture;
        system["DRAM"] = dram;
        system["CHIPSET"] = chipset;
        system["OSTVER"] = serviceVersion;
        system["LANGUAGE"] = language;
        system["PCTYPE"] = pcType;
    };
    Guard(LOG_SITE, fill, kUnexpectedJson);
    return system;
}

Json::Value T2SSDObject::MakeJson() const {
    Json::Value drive;
    const auto fill = [&] {
        drive["MODEL"] = model;
        drive["CAPACITY"] = capacity;
        drive["DRIVER"] = Driver();
        drive["VID"] = vendorId;
        drive["DID"] = deviceId;
        drive["DID_REV"] = deviceId + "_" + revision;
        drive["FW"] = firmware;
        drive["SN"] = serialNumber;
        drive["RB"] = rb;
        drive["INTFTYPE"] = interfaceType;
        drive["BBFW"] = bbfw;
        drive["SAREA"] = sarea;
    };
    Guard(LOG_SITE, fill, kUnexpectedJson);
    return drive;
}

std::string T2::MakeJsonString() const {
    return RenderMessage(LOG_SITE, [&](Json::Value& message) {
        message["MSG"] = "T2";
        for (const T2SSDObject& drive : drives) message["SSDLIST"].append(drive.MakeJson());
        message["SYSTEM"] = system.MakeJson();
    });
}

std::string T3::MakeJsonString() const {
    return RenderMessage(LOG_SITE, [&](Json::Value& message) {
        message["MSG"] = "T3";
        message["SN"] = result.serialNumber;
        message["MODULENAME"] = result.moduleName;
        message["RESULT"] = result.result;
        message["TARGETVER"] = result.targetVersion;
        message["FWVER"] = result.firmwareVersion;
        message["OSTVER"] = serviceVersion;
    });
}

std::string U1::MakeJsonString() const {
    return RenderMessage(LOG_SITE, [&](Json::Value& message) {
        message["MSG"] = "U1";
        Json::Value& list = message["UPDATEREQ"];
        for (const UpdateRequestInfo& request : requests) {
            Json::Value& item = list.append({});
            item["OSTVER"] = request.serviceVersion;
            item["FUNCNAME"] = request.funcName;
            item["ORINAME"] = request.oriName;
            item["MODEL"] = request.model;
            item["FW"] = request.firmwareVersion;
            item["CURRENTVER"] = request.currentVersion;
            item["LATESTVER"] = request.latestVersion;
            item["SN"] = request.serialNumber;
        }
    });
}

}  // namespace ostrivan
