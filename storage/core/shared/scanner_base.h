// One link of the scanner chain.
#pragma once

#include "common/owned.h"
#include "interfaces/storage/scanner.h"

namespace ostrivan {

class ScannerBase : public ImplementsWithSlots<IKivCScanner> {
public:
    void Release() override { DeletingDestructor(kDeleteMemory); }
    void Reserved() override {}
    int Scan(IKivCScanResult* result) override;
    int ScanWithPath(IKivCScanResult* result, const char* path) override;
    void SetNext(IKivCScanner* next) override { next_.reset(next); }

protected:
    // Neither may throw. A scanner that meets an error logs it and adds fewer drives.
    virtual void _ScanImp(IKivCScanResult* result) = 0;
    virtual void _ScanImpWithPath(IKivCScanResult* result, const char* path) = 0;

private:
    Owned<IKivCScanner> next_;
};

}  // namespace ostrivan
