#include "storage/commands/factory/factory_base.h"

namespace ostrivan {

bool KivObjFactBase::Create(void** out, IKivCDevIndex* device, const char* id) {
    if (!_CanHandle(device, id)) return next_ && next_->Create(out, device, id);

    // Drives' objects are made side by side; only handing one out waits for the others.
    const std::unique_ptr<Prepared> prepared = _Prepare(device, id);
    const std::lock_guard lock(mutex_);
    return prepared ? prepared->HandOut(out) : _CreateImp(out, device, id);
}

void KivObjFactBase::CreateScanner(IKivCScanner** out) {
    Owned<IKivCScanner> chain;
    if (next_) next_->CreateScanner(Out(chain));

    Owned<IKivCScanner> own;
    const bool created = _CreateScannerImp(Out(own));
    if (created && own) {
        own->SetNext(chain.release());
        chain = std::move(own);
    }
    *out = chain.release();
}

}  // namespace ostrivan
