#include "service/ui_manager/server_dialogue.h"

#include "common/factory.h"
#include "common/json.h"
#include "common/log.h"
#include "common/settings.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/outside/system_info.h"
#include "service/ui_manager/compatibility_notices.h"

namespace ostrivan {

void ServerDialogue::Load(int commOption) {
    library_ = Library(kVersionManagerLibrary);
    manager_ = CreateFrom<decltype(CreateNew_VM)>(library_, "CreateNew_VM");
    if (!manager_) {
        LOG_ERROR(L"Failed to load the version manager, err: " << GetLastError());
        return;
    }
    manager_->SetCommOption(commOption);
    manager_->PrepareModuleStatus();
    TakeOverLanguage();
}

void ServerDialogue::TakeOverLanguage() {
    if (!manager_) return;
    manager_->SetLanguage(ReadSetting(settings::kLocale).c_str());
    manager_->SetOstrivanVersionLocal();
    manager_->SetT1Data();
}

std::optional<ServerDialogue::FirstReply> ServerDialogue::AskForNotices() {
    if (!manager_) return std::nullopt;
    manager_->SendT1();
    if (manager_->ParseJsonR1() != kSuccess) return std::nullopt;
    manager_->SetUpdateFunctionFromR1();

    FirstReply reply{.languageUpdated = manager_->IsLanguageUpdated()};
    Owned<INoticeList> list;
    manager_->GetNoticeList(Out(list));
    char* text = nullptr;
    for (unsigned i = 0; list && list->GetNotice(&text, i); ++i) {
        if (text) reply.notices.emplace_back(text);
    }
    return reply;
}

ServerContact ServerDialogue::AskForOffers(IFeatCommonObjs& objects, const std::vector<KnownDrive>& drives) {
    if (!manager_) return {};
    manager_->SetOstrivanVersionLocal();  // also drops the marks of offers that the server may have withdrawn
    manager_->ClearT2Data();
    for (const KnownDrive& drive : drives) DescribeDrive(objects, drive);
    DescribeComputer(objects);
    manager_->SendT2AndParseData();
    return ReadContact();
}

void ServerDialogue::ReviewModules() {
    if (!manager_) return;
    manager_->SetOstrivanVersionLocal();
    if (HasReply()) manager_->SetUpdateFunctionFromR2();
}

ServerOffer ServerDialogue::ReadOffers(std::vector<KnownDrive>& drives) {
    if (!manager_) return {};
    for (KnownDrive& drive : drives) {
        drive.offer = {.makerDrive = drive.maker};  // stands unless the server knows the drive
        manager_->GetSSDUpdateInfo(drive.serialNumber.c_str(), &drive.offer);
        drive.maker = drive.offer.makerDrive;
        MarkInstallable(drive.offer.functions);
    }

    ServerOffer offer{
        .newApplication = manager_->IsNewOstrivanAvailable(),
        .applicationVersion = manager_->GetInstallerVersion(),
        .applicationNotice = manager_->GetInstallerNotice(),
        .applicationBalloon = manager_->GetInstallerBalloon(),
        .compatibilityNotices = ReadCompatibilityNotices(*manager_),
    };
    manager_->GetFunctionUpdateList(&offer.functions);
    MarkInstallable(offer.functions);
    return offer;
}

// Of this run, as opposed to the cached one of an earlier run. A hotel's log-in page is none.
bool ServerDialogue::HasReply() const {
    const auto reply = ParseJson(*manager_->GetR2Text());
    return reply && reply->isObject() && !reply->empty();
}

// The reply's text outlasts a failed exchange, and not every failure raises one of the two flags.
ServerContact ServerDialogue::ReadContact() const {
    char kind1 = 0;
    char kind2 = 0;
    manager_->GetServerErrorFlags(&kind1, &kind2);
    const int errorKind = kind1 ? 1 : (kind2 ? 2 : 0);
    return {.reached = errorKind == 0 && manager_->GetCommText2()->empty() && HasReply(),
            .errorKind = errorKind,
            .address = *manager_->GetCommText1()};
}

// The version manager marks only modules that are installed, and installs nothing that only its cache offers.
void ServerDialogue::MarkInstallable(std::vector<FunctionUpdateInfo>& functions) const {
    const bool hasReply = HasReply();
    for (FunctionUpdateInfo& function : functions) {
        const bool isModule = !function.funcName.empty() && function.funcName != kFirmwareFunction;
        function.updateAvailable = hasReply && isModule && (function.updateAvailable || function.localVersion.empty());
    }
}

void ServerDialogue::DescribeComputer(IFeatCommonObjs& objects) {
    const SysInfoRecord computer = *objects.GetSIM()->GetSysInfo();
    const sysinfo::OperatingSystem& os = computer.operatingSystem;
    std::string language;
    std::string serviceVersion;
    manager_->GetLanguageLocal(&language);
    manager_->GetOstrivanVersionLocal(&serviceVersion);
    manager_->SetT2SystemInfo(os.name.c_str(), os.version.c_str(), os.architecture.c_str(),
                              computer.motherboard.chipset.c_str(), computer.memory.physical.total.c_str(),
                              language.c_str(), serviceVersion.c_str(), computer.machineType);
}

void ServerDialogue::DescribeDrive(IFeatCommonObjs& objects, const KnownDrive& drive) {
    const int index = static_cast<int>(drive.diskIndex);
    const Owned<IDIComm> disk(objects.GetDIM()->GetNewDiskInfo_Common(index));
    if (!disk) return;
    DriveControllerInfo controller;
    objects.GetSIM()->GetControllerInfo(disk->GetPhysicalDriveNumber(), &controller);
    const std::string imageVersion = drive.portable ? std::to_string(disk->GetPortableImageVersion()) : "";
    manager_->AddT2SSDInfo(drive.model.c_str(), disk->GetCapacity(), drive.serialNumber.c_str(),
                           controller.driverName.c_str(), controller.driverVersion.c_str(), drive.firmware.c_str(),
                           controller.vendorId.c_str(), controller.deviceId.c_str(), disk->GetBufferIdText(),
                           controller.revision.c_str(), objects.GetDIM()->GetIntfTypeOfDev(index),
                           disk->GetBridgeVersion(), imageVersion.c_str());
}

}  // namespace ostrivan
