#include "common/portable_manager.h"

namespace ostrivan {

bool PortableManager::Load(const LogSite& site, const PortableLoadWording& wording) {
    manager_.reset();
    library_ = Library(kPortableManagerLibrary);
    if (!library_) {
        LOG_AT(site, kLogError, wording.noLibrary << GetLastError());
        return false;
    }
    auto* create = library_.Find<decltype(CreateNew_PSSD)>(kCreatePortableManagerExport);
    if (!create) {
        LOG_AT(site, kLogError, L"Failed to get entry point, err: " << GetLastError());
        return false;
    }
    Owned<IPSSD> created;
    const int result = create(Out(created));
    if (result != kSuccess || !created) {
        LOG_AT(site, kLogError, wording.noObject);
        return false;
    }
    manager_ = std::move(created);
    manager_->Init();
    return true;
}

}  // namespace ostrivan
