// The flashing engine: writes the image through the drive's firmware command object, and records each attempt.
//
// Each engine takes one step of the script: {"imageSet": bool} chooses its mode, {"result": number} makes it answer so
// without touching the drive, and {"absent": true} makes the export give null.
#include "common/json.h"
#include "common/owned.h"
#include "common/sha256.h"
#include "interfaces/outside/flash_engine.h"
#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/kiv_manager.h"
#include "standins/update_script/update_script.h"

namespace ostrivan {
namespace {

constexpr int kDriveOutOfReach = 0;

class FlashEngine final : public Implements<ICrestol> {
public:
    explicit FlashEngine(Json::Value step) : step_(std::move(step)) {}

    void Release() override { delete this; }
    uint8_t UsesImageSet() override { return step_["imageSet"].asBool(); }

    void SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) override {
        storage_ = kivManager;
        devices_ = devIndexList;
    }

    int FlashFirmware(int diskIndex, const unsigned char* image, unsigned imageSize, const char* idText) override {
        Json::Value attempt;
        attempt["disk"] = diskIndex;
        attempt["sha256"] = ToHex(Sha256::Of({image, imageSize}));
        attempt["idText"] = idText;
        standins::Record(standins::kEngineRecord, WriteJson(attempt));
        return step_.isMember("result") ? step_["result"].asInt() : Flash(diskIndex, {image, imageSize});
    }

private:
    int Flash(int diskIndex, ByteView image) const {
        IKivDevIndex* device = nullptr;
        if (!storage_ || !devices_ || devices_->At(&device, diskIndex) != kSuccess) return kDriveOutOfReach;
        Owned<IKivDevFWUpdate> update;
        storage_->CreateObject(Out(update), device, IKivDevFWUpdate::kId);
        if (!update) return kDriveOutOfReach;
        update->SetFWImage(image.data());
        update->SetFWImageSize(static_cast<uint32_t>(image.size()));
        return update->Execute();
    }

    const Json::Value step_;
    IKivManager* storage_ = nullptr;
    IKivDevIndexList* devices_ = nullptr;
};

}  // namespace

extern "C" ICrestol* CreateNew_Dravin() {
    const Json::Value step = standins::TakeStep(standins::kEngineScript);
    return step["absent"].asBool() ? nullptr : new FlashEngine(step);
}

}  // namespace ostrivan
