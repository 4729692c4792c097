// KivM.dll: the storage manager and its export.
#include "common/guard.h"
#include "common/owned.h"
#include "interfaces/storage/kiv_manager.h"
#include "storage/commands/factory/factory_base.h"
#include "storage/core/manager/device_list.h"
#include "storage/core/manager/plug_in_manager.h"

namespace ostrivan {
namespace {

// The head of the chain: it serves nothing, so every request goes on to the first real factory.
class NullObjFact : public KivObjFactBase {
public:
    bool Init() override { return false; }

private:
    bool _CreateImp(void**, IKivCDevIndex*, const char*) override { return false; }
    bool _CanHandle(IKivCDevIndex*, const char*) override { return false; }
};

class KivMgr final : public Implements<IKivManager> {
public:
    void Release() override { delete this; }

    int LoadComponents() override {
        Guard(LOG_SITE, [&] { plugIns_.LoadAllComponents(head_.get()); });
        return kSuccess;
    }

    int UnloadComponents() override {
        return Guard(LOG_SITE, kFailure, [&] {
            head_.reset(new Leaf<NullObjFact>);
            return plugIns_.UnloadAllComponents() ? kSuccess : kFailure;
        });
    }

    int Scan(IKivDevIndexList** out) override {
        return Guard(LOG_SITE, kFailure, [&] { return RunScanners(out, nullptr); });
    }

    int ScanWithPath(IKivDevIndexList** out, const char* path) override {
        return Guard(LOG_SITE, kFailure, [&] { return path ? RunScanners(out, path) : kFailure; });
    }

    int CreateObject(void** out, IKivDevIndex* device, const char* id) override {
        if (!device || !id) return kFailure;
        return Guard(LOG_SITE, kFailure, [&] {
            std::optional<DevIndex> index = ToTransportIndex(*device);
            return index && head_->Create(out, &*index, id) ? kSuccess : kFailure;
        });
    }

private:
    // Without a path, every drive.
    int RunScanners(IKivDevIndexList** out, const char* path) {
        Owned<IKivCScanner> scanners;
        head_->CreateScanner(Out(scanners));
        if (!scanners) return kFailure;

        Owned<KivMDevIndexList> list(new KivMDevIndexList);
        if (path) {
            scanners->ScanWithPath(list.get(), path);
        } else {
            scanners->Scan(list.get());
        }
        *out = list.release();
        return kSuccess;
    }

    PlugInMgr plugIns_;
    Owned<IKivCObjFact> head_{new Leaf<NullObjFact>};
};

}  // namespace

extern "C" IKivManager* CreateNew_Kiv_Manager() {
    return Guard(LOG_SITE, nullptr, []() -> IKivManager* { return new KivMgr; });
}

}  // namespace ostrivan
