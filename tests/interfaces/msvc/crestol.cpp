// The flashing engine of the outside library Crestol.dll, built for the Windows C++ ABI. It writes the image through
// the drive's firmware command object, reaching the storage manager that it was lent by that manager's slots.
#include "tests/interfaces/msvc/interfaces.h"
#include "tests/interfaces/msvc/runtime.h"

namespace {

constexpr char kFirmwareUpdateId[] = "{A4A16667-1AC5-477D-9A25-7CF176AD5904}";
constexpr int kDriveOutOfReach = 0;

struct FirmwareUpdate {
    virtual ~FirmwareUpdate() {}
    virtual void Release() = 0;
    virtual int Execute() = 0;
    virtual void SetFWImage(const unsigned char* image) = 0;
    virtual void SetFWImageSize(unsigned size) = 0;
};

struct Engine final : ICrestol {
    void Release() override { delete this; }
    unsigned char UsesImageSet() override { return 0; }
    void SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) override {
        storage_ = kivManager;
        devices_ = devIndexList;
    }
    int FlashFirmware(int diskIndex, const unsigned char* image, unsigned imageSize, const char*) override {
        IKivDevIndex* device = nullptr;
        if (!storage_ || !devices_ || devices_->At(&device, static_cast<unsigned>(diskIndex)) != 1) {
            return kDriveOutOfReach;
        }
        void* object = nullptr;
        if (storage_->CreateObject(&object, device, kFirmwareUpdateId) != 1 || !object) return kDriveOutOfReach;
        auto* update = static_cast<FirmwareUpdate*>(object);
        update->SetFWImage(image);
        update->SetFWImageSize(imageSize);
        const int result = update->Execute();
        update->Release();
        return result;
    }

private:
    IKivManager* storage_ = nullptr;
    IKivDevIndexList* devices_ = nullptr;
};

}  // namespace

extern "C" ICrestol* CreateNew_Dravin() {
    return new Engine;
}
