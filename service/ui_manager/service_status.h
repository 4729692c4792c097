// What the service knows at the moment. Its jobs write it; requests read it, and so never wait for a scan or a server.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "interfaces/version/update_records.h"

namespace ostrivan {

// kFailed for good: the start-up could not bring up the feature-module manager.
enum class ServiceState { kStarting, kScanning, kReady, kUpdating, kFailed };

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
    bool awaitsPowerCycle = false;  // it has got new firmware, and still runs the old one
    SSDUpdateInfo offer;

    bool IsSameDrive(const KnownDrive& other) const {
        return serialNumber == other.serialNumber && model == other.model;
    }
    // The server's entry for other firmware than the drive has, or null.
    const FunctionUpdateInfo* FirmwareOffer() const;
};

// How the last request for offers went.
struct ServerContact {
    bool reached = false;
    int errorKind = 0;  // the transport's 1 or 2, or else 0
    std::string address;
};

// What the update server offers apart from the drives.
struct ServerOffer {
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
    ServerContact contact;
    ServerOffer server;
    std::vector<std::string> notices;

    // The computer's and the drives' functions, each name once.
    std::vector<FunctionUpdateInfo> AllFunctions() const;
    // The function of that name, if the user can install it as a module.
    std::optional<FunctionUpdateInfo> ModuleOffer(const std::string& name) const;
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
