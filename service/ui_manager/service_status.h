// What the service knows at the moment. Its jobs write it; requests read it, and so never wait for a scan or a server.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include "interfaces/version/update_records.h"

namespace ostrivan {

enum class ServiceState { kStarting, kScanning, kReady, kUpdating };

// A drive of the latest scan, with what the update server says about it.
struct KnownDrive {
    uint32_t diskIndex = 0;
    std::string model;
    std::string serialNumber;
    std::string firmware;
    uint32_t powerCycles = 0;
    bool portable = false;
    bool maker = false;
    bool authenticated = false;
    SSDUpdateInfo offer;

    // The server's entry for other firmware than the drive has, or null.
    const FunctionUpdateInfo* FirmwareOffer() const;
};

// What the update server offers apart from the drives.
struct ServerOffer {
    bool reached = false;
    bool errorKind1 = false;
    bool errorKind2 = false;
    std::string address;

    bool newApplication = false;
    std::string applicationVersion;
    std::string applicationNotice;
    bool applicationBalloon = false;

    std::vector<FunctionUpdateInfo> functions;
    Json::Value compatibilityNotices = Json::objectValue;
};

struct ServiceStatus {
    ServiceState state = ServiceState::kStarting;
    bool uiBlocking = false;
    std::vector<KnownDrive> drives;
    ServerOffer server;
    std::vector<std::string> notices;

    // The computer's and the drives' functions, each name once.
    std::vector<FunctionUpdateInfo> AllFunctions() const;
};

class StatusBoard {
public:
    ServiceStatus Read() const {
        const std::lock_guard lock(mutex_);
        return status_;
    }

    template <class Value>
    void Set(Value ServiceStatus::*member, std::type_identity_t<Value> value) {
        const std::lock_guard lock(mutex_);
        status_.*member = std::move(value);
    }

private:
    mutable std::mutex mutex_;
    ServiceStatus status_;
};

}  // namespace ostrivan
