// The one way to load the portable-drive manager:
//
//     PortableManager manager;
//     if (manager.Load(LOG_SITE)) manager->SetCommonObjs(storage, devices);
#pragma once

#include "common/library.h"
#include "common/log.h"
#include "common/owned.h"
#include "interfaces/portable/portable_manager.h"

namespace ostrivan {

// The features do not all report a failed load in the same words.
struct PortableLoadWording {
    const wchar_t* noLibrary = L"Failed to load library, err: ";  // followed by the system's error
    const wchar_t* noObject = L"Failed to create object";
};

// Owns the manager together with the library that holds its code.
class PortableManager {
public:
    // Creates and initialises a manager, in place of any before it. A failure is logged under `site`.
    bool Load(const LogSite& site, const PortableLoadWording& wording = {});

    explicit operator bool() const { return manager_ != nullptr; }
    IPSSD* operator->() const { return manager_.get(); }
    IPSSD& operator*() const { return *manager_; }

private:
    Library library_;
    Owned<IPSSD> manager_;
};

}  // namespace ostrivan
