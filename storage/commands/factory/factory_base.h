// One link of the chain of command-object factories. Most factories derive from TableFactory, not from this.
#pragma once

#include <mutex>

#include "common/guard.h"
#include "common/owned.h"
#include "interfaces/storage/object_factory.h"

namespace ostrivan {

class KivObjFactBase : public ImplementsWithSlots<IKivCObjFact> {
public:
    void Release() override { DeletingDestructor(kDeleteMemory); }
    void SetNext(IKivCObjFact* next) override { next_.reset(next); }
    bool Create(void** out, IKivCDevIndex* device, const char* id) override;
    void CreateScanner(IKivCScanner** out) override;

protected:
    // Runs under this factory's mutex, and only after _CanHandle accepted the pair.
    virtual bool _CreateImp(void** out, IKivCDevIndex* device, const char* id) = 0;
    // Runs without a lock, on any number of threads.
    virtual bool _CanHandle(IKivCDevIndex* device, const char* id) = 0;
    virtual bool _CreateScannerImp(IKivCScanner** /*out*/) { return false; }

private:
    Owned<IKivCObjFact> next_;
    std::mutex mutex_;
};

// The body of a library's export:
//
//     extern "C" int CreateNewObject(IKivCObjFact** out) {
//         return CreateFactory<A01Fact>(out, LOG_SITE);
//     }
template <class Factory>
int CreateFactory(IKivCObjFact** out, const LogSite& site, const ExceptionWording& wording = kBracketedTight) {
    const auto create = [&] {
        *out = new Leaf<Factory>;
        return kSuccess;
    };
    return Guard(site, kFactoryException, create, wording.At(kLogCritical));
}

}  // namespace ostrivan
