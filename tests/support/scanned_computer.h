// What the service gives its features, without the service: the real storage manager and disk-information manager over
// the simulated computer, and the stand-ins of the job arbiter and the system-information manager.
//
// Declare it after the computer. A program that uses it NEEDS scanned_computer_libraries. Failures throw.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/library.h"
#include "common/owned.h"
#include "common/request_asker.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature.h"
#include "interfaces/outside/system_info.h"
#include "interfaces/storage/kiv_manager.h"
#include "sim/drive.h"
#include "standins/vintrel/arbiter.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::test {

class ScannedComputer final : public Implements<IFeatCommonObjs> {
public:
    ScannedComputer();

    // Finds the drives, reads their information and puts them all on the disk index list; then has the drives forget
    // the commands that this took. Call it again after the computer has changed.
    void Scan();
    // The drive's disk index. The NVMe drives come last, whenever they were added.
    uint8_t IndexOf(const sim::Drive& drive);

    standins::Arbiter& Arbiter() { return static_cast<standins::Arbiter&>(*arbiter_); }

    // Clear one to see what a feature does without that manager.
    std::atomic<bool> offersDiskInfo = true;
    std::atomic<bool> offersSystemInfo = true;

    IFeatBehaviorManager* GetVintrel() override { return arbiter_.get(); }
    IDIM* GetDIM() override { return offersDiskInfo ? diskInfo_.get() : nullptr; }
    ISysInfoManager* GetSIM() override { return offersSystemInfo ? systemInfo_.get() : nullptr; }
    IKivManager* GetKivManager() override { return &storage_.Manager(); }
    IKivDevIndexList* GetDevIndexList() override { return devices_; }
    // Every request comes from the client `origin` in requestSession, of its user in usersOfOrigins or else of
    // requestUser, unless the session is negative: then from a client that the host did not name.
    RequestContext Asker(uint32_t origin) const {
        const int64_t given = requestSession;
        const auto own = usersOfOrigins.find(origin);
        return given >= 0 ? ClientRequest(origin, ClientSession::Known(static_cast<uint32_t>(given)),
                                          own != usersOfOrigins.end() ? own->second : requestUser)
                          : RequestContext::Unnamed();
    }
    std::atomic<int64_t> requestSession = -1;
    UserKey requestUser;                         // set before the requests that it is for
    std::map<uint32_t, UserKey> usersOfOrigins;  // set before the first request
    // Hands a feature module what the service's own manager offers beyond the getters, over the same binding of
    // threads to requests, as that manager does when it loads the module (common/request_context.h).
    static void HandContexts(const Library& feature);
    // What the contexts that it hands say of that user's clients (RequestContexts::presenceOf): 1, the same
    // presence for every user, unless set otherwise; 0 for a user none of whose clients is there.
    static void SetPresence(const UserKey& user, uint64_t presence);
    // How often a feature has asked for the context of the request that its thread works for: a test waits on it to
    // know that a feature has taken note of who asked before it goes on.
    static size_t ContextLookups();

private:
    Library arbiterLibrary_{L"Vintrel.dll"};
    Library systemInfoLibrary_{L"Thallow.dll"};
    Library diskInfoLibrary_{L"Haldrix.dll"};

    OwnedByDelete<IFeatBehaviorManager> arbiter_;
    Owned<ISysInfoManager> systemInfo_;
    StorageStack storage_;
    std::vector<Owned<IKivDevIndexList>> lists_;  // a feature may still hold an earlier one
    std::atomic<IKivDevIndexList*> devices_ = nullptr;
    Owned<IDIM> diskInfo_;
};

// The library's export of that name; throws when the library or the export is missing.
template <class Function>
Function& Export(const Library& library, const char* name) {
    Function* function = library.Find<Function>(name);
    if (!function) throw std::runtime_error(std::string("cannot bind ") + name + ": is its library among the NEEDS?");
    return *function;
}

}  // namespace ostrivan::test
