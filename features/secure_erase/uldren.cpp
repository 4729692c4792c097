#include "features/secure_erase/uldren.h"

#include "common/callback_receiver.h"
#include "common/factory.h"
#include "common/text.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

using Reply = UldrenFeatMsg;

CallbackReceiver<Uldren> receiver;

}  // namespace

Uldren::Uldren() : FeatCommonBaseObj(features::kSecureErase.guid) {
    mediaMaker_ = CreateFrom<decltype(CreateNew_SecureErase)>(library_, "CreateNew_SecureErase", LOG_SITE,
                                                              L"Failed to make Secure Delete BL");
    if (!mediaMaker_) return;

    receiver.Attach(this);
    mediaMaker_->SetProgressCallback([](uint8_t progress) {
        if (Uldren* module = receiver.get()) module->OnProgress(progress);
    });
}

Uldren::~Uldren() {
    receiver.Detach(this);
}

int Uldren::ProcessCmd(const char* json) {
    const bool done = Guard(LOG_SITE, false, [&] {
        const JobClaim job = ClaimJob();
        return job && ProcessSECmd(json) && RequestToCompleteJobToVintrel() == kSuccess;
    });
    if (!done) {
        SendToUi(Reply(Reply::kNotCarriedOut, Reply::kNoDisk).ToStr());
        return kFailure;
    }
    SendToUi(response_);
    return kSuccess;
}

bool Uldren::ProcessSECmd(const char* json) {
    SEPresMsg request;
    if (!request.Parse(TextOrEmpty(json))) {
        LOG_REFUSAL(L"Failed to parse the message");
        return false;
    }
    std::optional<Reply> reply;
    if (request.command == SEPresMsg::kListUsbDrives) reply = ListUsbDrives(request);
    if (request.command == SEPresMsg::kWriteMedium) reply = WriteMedium(LOG_SITE, request);
    if (reply) response_ = reply->ToStr();
    return reply.has_value();
}

Reply Uldren::ListUsbDrives(const SEPresMsg& request) {
    Reply reply(Reply::kUsbList, request.diskIndex);
    if (!mediaMaker_ || mediaMaker_->ScanUSBDevices() != kSuccess) return reply;
    for (unsigned index = 0; index < mediaMaker_->GetUSBCount(); ++index) {
        reply.usbDrives.push_back({.drive = WideToUtf8(TextOrEmpty(mediaMaker_->GetUSBDrive(index))),
                                   .volume = WideToUtf8(TextOrEmpty(mediaMaker_->GetUSBVolume(index))),
                                   .physicalNumber = mediaMaker_->GetUSBPhysicalNumber(index)});
    }
    return reply;
}

std::optional<Reply> Uldren::WriteMedium(const LogSite& site, const SEPresMsg& request) {
    diskIndex_ = request.diskIndex;
    if (IDIM* diskInfo = Disks(); !diskInfo || diskIndex_ >= diskInfo->GetDiskCount()) {
        LOG_REPEATABLE_AT(site, kLogError, L"Make USB : Invalid Disk Index " << diskIndex_);
        return std::nullopt;
    }
    if (!mediaMaker_) return std::nullopt;

    const int result = mediaMaker_->MakeBootableUSB(request.usbDrive.c_str(), request.uefi);
    if (result == kSuccess) return Reply(Reply::kWritten, diskIndex_);

    Reply reply(Reply::kWriteFailed, diskIndex_);
    if (result != 0) reply.error = result == kUsbDriveUnusable ? Reply::kDriveUnusable : Reply::kOtherError;
    return reply;
}

void Uldren::OnProgress(uint8_t progress) {
    Reply report(Reply::kProgress, diskIndex_);
    report.progress = progress;
    response_ = report.ToStr();
    SendToUi(response_);
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Uldren>(LOG_SITE, out, kBracketed);
}

}  // namespace ostrivan
