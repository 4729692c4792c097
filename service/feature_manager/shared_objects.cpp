#include "service/feature_manager/shared_objects.h"

#include <string>
#include <tuple>

#include "common/factory.h"
#include "common/log.h"
#include "interfaces/service/feature_manager.h"

namespace ostrivan {
namespace {

auto Contents(const IKivDevIndexList& list) {
    const auto text = [](const char* maybe) { return maybe ? maybe : ""; };
    std::vector<std::tuple<KivDevType, int32_t, std::string, std::string>> contents;
    IKivDevIndex* device = nullptr;
    for (uint32_t i = 0; list.At(&device, i) == kSuccess; ++i) {
        contents.emplace_back(device->GetType(), device->GetPhyDriveNum(), text(device->GetPath()),
                              text(device->GetDetail()));
    }
    return contents;
}

}  // namespace

SharedObjects::~SharedObjects() {
    // Whatever came from the storage libraries goes before their code does.
    diskInfo_.reset();
    lists_.clear();
    if (storage_) storage_->UnloadComponents();
}

int SharedObjects::Init() {
    GetFeatBehaviorManager(&arbiter_);
    if (!arbiter_) {
        LOG_CRITICAL(L"Failed to init Vintrel");
        return kOutsideManagerMissing;
    }
    GetNewSIM(Out(systemInfo_));
    if (!systemInfo_) {
        LOG_CRITICAL(L"Failed to init Thallow");
        return kOutsideManagerMissing;
    }
    LoadStorageManager();
    LoadDiskInfoManager();
    return kSuccess;
}

int SharedObjects::Scan() {
    Owned<IKivDevIndexList> list;
    if (storage_) storage_->Scan(Out(list));
    if (!list) {
        LOG_ERROR(L"Failed to scan the drives");
        return kFailure;
    }
    devices_ = Keep(std::move(list));

    if (!diskInfo_) return kFailure;
    diskInfo_->SetSources(devices_, storage_.get());
    diskInfo_->SetSysInfoManager(systemInfo_.get());
    return diskInfo_->UpdateDiskInfo();
}

void SharedObjects::LoadStorageManager() {
    storageLibrary_ = Library(kKivManagerLibrary);
    storage_ = CreateFrom<CreateKivManagerFn>(storageLibrary_, kCreateKivManagerExport);
    if (!storage_) {
        LOG_CRITICAL(L"Failed to load the storage manager, err: " << GetLastError());
        return;
    }
    storage_->LoadComponents();
}

void SharedObjects::LoadDiskInfoManager() {
    diskInfoLibrary_ = Library(L"Haldrix.dll");
    diskInfo_ = CreateFrom<decltype(GetNewDIM)>(diskInfoLibrary_, "GetNewDIM");
    if (!diskInfo_) LOG_CRITICAL(L"Failed to load the disk-information manager, err: " << GetLastError());
}

IKivDevIndexList* SharedObjects::Keep(Owned<IKivDevIndexList> list) {
    const auto contents = Contents(*list);
    for (const auto& known : lists_) {
        if (Contents(*known) == contents) return known.get();
    }
    return lists_.emplace_back(std::move(list)).get();
}

}  // namespace ostrivan
