#include "storage/commands/factory/object_request.h"

namespace ostrivan {

int ObjectRequest::CreateTransfer(Owned<IAtaXfer>& transfer) const {
    return controls_.ata ? controls_.ata->CreateXfer(Out(transfer), &device_) : kNoControl;
}

int ObjectRequest::CreateTransfer(Owned<IScsiXfer>& transfer) const {
    return controls_.scsi ? controls_.scsi->CreateXfer(Out(transfer), &device_) : kNoControl;
}

int ObjectRequest::CreateTransfer(Owned<INVMeXfer>& transfer) const {
    return controls_.nvme ? controls_.nvme->CreateXfer(Out(transfer), &device_) : kNoControl;
}

int ObjectRequest::CreateTransfer(Owned<ISNTXfer>& transfer) const {
    return controls_.nvme ? controls_.nvme->CreateSNTXfer(Out(transfer), &device_) : kNoControl;
}

bool ObjectRequest::WithoutTransfer() const {
    if (noTransfer_ == NoTransfer::LogAndFail) LOG_AT(site_, kLogError, L"Failed to create object");
    return noTransfer_ == NoTransfer::SucceedWithoutObject;
}

}  // namespace ostrivan
