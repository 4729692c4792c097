// The library's face: two unrelated services behind one interface.
#include "common/guard.h"
#include "features/drive_details/manager/classify/files_classify_scan_mgr.h"
#include "features/drive_details/manager/clean/zammet_mgr.h"
#include "interfaces/drive_details/drive_details_manager.h"

namespace ostrivan::drive_details {
namespace {

class DriveDetailsMgr final : public Implements<ITamsel> {
public:
    void Release() override { delete this; }

    int InitCleanHandlers(const std::wstring& volume) override {
        return InitCleanHandlersFor(volume, RequestContext::Unnamed());
    }
    int InitCleanHandlersFor(const std::wstring& volume, const RequestContext& asker) override {
        return Guard(LOG_SITE, kCleanFailed, [&] { return clean_.InitCleanHandlers(volume, asker); });
    }
    int ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers) override {
        return Guard(LOG_SITE, kCleanFailed, [&] { return clean_.ScanCleanHandlers(handlers); });
    }
    int PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections, std::vector<VolCleanSize>& results) override {
        return Guard(LOG_SITE, kCleanFailed, [&] { return clean_.PurgeCleanHandlers(selections, results); });
    }
    int ShowCleanHandlerProperties(const std::wstring& name, HWND /*owner*/) override {
        return Guard(LOG_SITE, kCleanFailed, [&] { return clean_.ShowCleanHandlerProperties(name); });
    }
    int StopCleanHandlers() override {
        return Guard(LOG_SITE, kCleanFailed, [&] { return clean_.StopCleanHandlers(); });
    }

    void StartClassifyScan(const std::wstring& volume, uint64_t usedBytes, uint64_t totalBytes) override {
        Guard(LOG_SITE, [&] { classify_.StartClassifyScan(volume, usedBytes, totalBytes); });
    }
    void StopClassifyScan() override {
        Guard(LOG_SITE, [&] { classify_.StopClassifyScan(); });
    }
    void CancelClassifyScan() override {
        Guard(LOG_SITE, [&] { classify_.CancelClassifyScan(); });
    }
    IDDClassify* GetNewClassify_Details(const std::wstring& volume) override {
        return Guard(LOG_SITE, nullptr, [&] { return classify_.GetNewClassify_Details(volume); });
    }
    void SetClassifyScanResultCallback(ClassifyResultCallback callback) override {
        classify_.SetClassifyScanResultCallback(callback);
    }

private:
    ZammetMgr clean_;
    FilesClassifyScanMgr classify_;
};

}  // namespace
}  // namespace ostrivan::drive_details

namespace ostrivan {

ITamsel* CreateNew_Tamsel() {
    return Guard(LOG_SITE, nullptr, []() -> ITamsel* { return new drive_details::DriveDetailsMgr; });
}

}  // namespace ostrivan
