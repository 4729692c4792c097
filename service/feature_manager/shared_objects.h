#pragma once

#include <atomic>
#include <vector>

#include "common/library.h"
#include "common/owned.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature.h"
#include "interfaces/outside/feature_behavior.h"
#include "interfaces/outside/system_info.h"
#include "interfaces/service/feature_manager.h"
#include "interfaces/storage/kiv_manager.h"

namespace ostrivan {

// The managers that all features share, and the device lists of the scans. The getters are for any thread.
class SharedObjects final : public Implements<IFeatCommonObjs> {
public:
    ~SharedObjects() override;

    // Only the two outside managers are a must: without one of our own libraries, what needs it fails later.
    int Init();
    int Scan();

    IFeatBehaviorManager* GetVintrel() override { return arbiter_; }
    IDIM* GetDIM() override { return diskInfo_.get(); }
    ISysInfoManager* GetSIM() override { return systemInfo_.get(); }
    IKivManager* GetKivManager() override { return storage_.get(); }
    IKivDevIndexList* GetDevIndexList() override { return devices_; }

private:
    void LoadStorageManager();
    void LoadDiskInfoManager();
    IKivDevIndexList* Keep(Owned<IKivDevIndexList> list);

    // Never ended: its library's callers ask it their three questions and nothing else. It stays with that library,
    // which the import table keeps loaded for as long as this one.
    IFeatBehaviorManager* arbiter_ = nullptr;
    Owned<ISysInfoManager> systemInfo_;
    Library storageLibrary_;
    Owned<IKivManager> storage_;
    // Features borrow a list without telling anyone, so none is freed before the end. There is one for each distinct
    // set of drives seen, not one for each scan.
    std::vector<Owned<IKivDevIndexList>> lists_;
    std::atomic<IKivDevIndexList*> devices_ = nullptr;
    Library diskInfoLibrary_;
    Owned<IDIM> diskInfo_;
};

}  // namespace ostrivan
