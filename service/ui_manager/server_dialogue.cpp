#include "service/ui_manager/server_dialogue.h"

#include "common/log.h"
#include "common/settings.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/outside/system_info.h"
#include "service/ui_manager/compatibility_notices.h"

namespace ostrivan {

void ServerDialogue::Load(int commOption) {
    library_ = Library(kVersionManagerLibrary);
    if (auto* create = library_.Find<decltype(CreateNew_VM)>("CreateNew_VM")) manager_.reset(create());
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

void ServerDialogue::AskForOffers(IFeatCommonObjs& objects, const std::vector<KnownDrive>& drives) {
    if (!manager_) return;
    manager_->ClearT2Data();
    for (const KnownDrive& drive : drives) DescribeDrive(objects, drive);
    DescribeComputer(objects);
    manager_->SendT2AndParseData();
}

ServerOffer ServerDialogue::ReadOffers(std::vector<KnownDrive>& drives) {
    if (!manager_) return {};
    for (KnownDrive& drive : drives) {
        drive.offer = {.makerDrive = drive.maker};  // stands unless the server knows the drive
        manager_->GetSSDUpdateInfo(drive.serialNumber.c_str(), &drive.offer);
        drive.maker = drive.offer.makerDrive;
    }

    char kind1 = 0;
    char kind2 = 0;
    manager_->GetServerErrorFlags(&kind1, &kind2);
    ServerOffer offer{
        .reached = !kind1 && !kind2 && !manager_->GetR2Text()->empty(),
        .errorKind1 = kind1 != 0,
        .errorKind2 = kind2 != 0,
        .address = *manager_->GetCommText1(),
        .newApplication = manager_->IsNewOstrivanAvailable(),
        .applicationVersion = manager_->GetInstallerVersion(),
        .applicationNotice = manager_->GetInstallerNotice(),
        .applicationBalloon = manager_->GetInstallerBalloon(),
        .compatibilityNotices = ReadCompatibilityNotices(*manager_),
    };
    manager_->GetFunctionUpdateList(&offer.functions);
    return offer;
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
