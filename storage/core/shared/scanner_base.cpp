#include "storage/core/shared/scanner_base.h"

namespace ostrivan {

int ScannerBase::Scan(IKivCScanResult* result) {
    _ScanImp(result);
    return next_ ? next_->Scan(result) : kSuccess;
}

int ScannerBase::ScanWithPath(IKivCScanResult* result, const char* path) {
    _ScanImpWithPath(result, path);
    return next_ ? next_->ScanWithPath(result, path) : kSuccess;
}

}  // namespace ostrivan
