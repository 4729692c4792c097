// The built storage manager with its factory libraries, used as its callers use it. The program NEEDS KivM and the
// factories; declare the stack before the command objects that it makes.
#pragma once

#include <stdexcept>
#include <vector>

#include "common/library.h"
#include "common/owned.h"
#include "interfaces/storage/kiv_manager.h"
#include "sim/drive.h"

namespace ostrivan::test {

class StorageStack {
public:
    // With the path of a KivM.dll elsewhere, the factories are those of that folder.
    explicit StorageStack(const std::wstring& library = kKivManagerLibrary) : library_(library) {
        auto* const create = library_.Find<CreateKivManagerFn>(kCreateKivManagerExport);
        if (!create) throw std::runtime_error("the storage manager cannot be loaded");
        manager_.reset(create());
        manager_->LoadComponents();
    }
    ~StorageStack() { manager_->UnloadComponents(); }

    IKivManager& Manager() const { return *manager_; }

    // A new scan, or with a path a scan of that path. The indexes are valid until the next one.
    std::vector<IKivDevIndex*> Scan(const char* path = nullptr) {
        const int result = path ? manager_->ScanWithPath(Out(list_), path) : manager_->Scan(Out(list_));
        if (result != kSuccess) throw std::runtime_error("no factory offers a scanner");
        std::vector<IKivDevIndex*> indexes(list_->Count());
        for (uint32_t i = 0; i < indexes.size(); ++i) list_->At(&indexes[i], i);
        return indexes;
    }

    // Scans, and then makes the drive forget the scan's own commands.
    IKivDevIndex& IndexOf(sim::Drive& drive) {
        const std::vector<IKivDevIndex*> indexes = Scan();
        drive.ForgetReceived();
        for (IKivDevIndex* index : indexes) {
            if (index->GetPhyDriveNum() == static_cast<int32_t>(drive.number)) return *index;
        }
        throw std::runtime_error("the scan does not list the drive");
    }

    // Null when the request fails.
    template <class Interface>
    Owned<Interface> Create(IKivDevIndex& index) const {
        Owned<Interface> object;
        manager_->CreateObject(Out(object), &index, Interface::kId);
        return object;
    }

    template <class Interface>
    Owned<Interface> Create(sim::Drive& drive) {
        return Create<Interface>(IndexOf(drive));
    }

private:
    Library library_;
    Owned<IKivManager> manager_;
    Owned<IKivDevIndexList> list_;
};

}  // namespace ostrivan::test
