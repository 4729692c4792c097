// One link of the chain of command-object factories. Most factories derive from TableFactory, not from this.
#pragma once

#include <memory>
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

    // A creation that was worked out before the mutex was taken, and that is finished under it.
    class Prepared {
    public:
        virtual ~Prepared() = default;
        // Under this factory's mutex. Gives the answer of the creation.
        virtual bool HandOut(void** out) = 0;
    };

protected:
    // Runs under this factory's mutex, and only after _CanHandle accepted the pair.
    virtual bool _CreateImp(void** out, IKivCDevIndex* device, const char* id) = 0;
    // Runs without a lock, on any number of threads.
    virtual bool _CanHandle(IKivCDevIndex* device, const char* id) = 0;
    virtual bool _CreateScannerImp(IKivCScanner** /*out*/) { return false; }
    // Runs without a lock, on any number of threads, after _CanHandle accepted the pair: makes what the object needs,
    // such as the parsed detail of the device and its transports, so that the mutex is held only to hand it out. Null
    // leaves the whole creation to _CreateImp.
    virtual std::unique_ptr<Prepared> _Prepare(IKivCDevIndex* /*device*/, const char* /*id*/) { return nullptr; }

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
