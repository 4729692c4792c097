#include "tests/system/faults/scene.h"

#include "sim/ata/ata_drive.h"
#include "sim/description.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {
namespace models {

const Model kSata{"Sata", R"({"kind":"sata"})"};
const Model kSataOverSat{"SataOverSat", R"({"kind":"sata"})",
                         [](sim::Drive& drive) { As<sim::AtaDrive>(drive).answersAtaPassThrough = false; }};
const Model kUsb{"Usb", R"({"kind":"usb"})"};
const Model kScsi{"Scsi", R"({"kind":"scsi"})"};

const Model kNvmeInbox{"NvmeInbox", R"({"kind":"nvme"})"};
const Model kNvmeMaker{"NvmeMaker", R"({"kind":"nvme","driver":"maker"})"};
const Model kNvmeRaid{"NvmeRaid", R"({"kind":"nvme","driver":"raid"})"};
const Model kNvmeUnknown{"NvmeUnknown", R"({"kind":"nvme","driver":"unknown"})"};
const Model kNvmeWithoutTunnel{"NvmeWithoutTunnel", R"({"kind":"nvme"})",
                               [](sim::Drive& drive) { As<sim::NvmeDrive>(drive).tunnel.open = false; }};
const Model kNvmeWithOnlyScsi{"NvmeWithOnlyScsi", R"({"kind":"nvme"})", [](sim::Drive& drive) {
                                  As<sim::NvmeDrive>(drive).tunnel.open = false;
                                  As<sim::NvmeDrive>(drive).roads.propertyQueries = false;
                              }};
const Model kNvmeBridge{"NvmeBridge", R"({"kind":"nvme-bridge"})"};

const Model kPortableTcg{"Tcg", R"({"kind":"portable-tcg"})"};
const Model kPortableSensor{"Sensor", R"({"kind":"portable-tcg","model":"Velmora Portable SSD R45 BioKey"})"};
const Model kPortablePci{"Pci", R"({"kind":"portable-pci"})"};
const Model kPortableHashed{"SatHashed", R"({"kind":"portable-sat","protocol":"hashed"})"};
const Model kPortablePlain{"SatPlain", R"({"kind":"portable-sat","protocol":"plain"})"};

}  // namespace models

namespace {

constexpr uint64_t kUserDataSector = 4096;

Bytes UserData() {
    return Bytes(512, 0xD7);
}

sim::Drive& AddDrive(sim::Computer& computer, const Model& model, const std::function<void(sim::Drive&)>& prepare) {
    sim::Drive& drive = sim::BuildDrive(computer, Parsed(model.description));
    if (!drive.sectors.Write(kUserDataSector, UserData())) throw std::runtime_error("the drive is too small");
    if (model.adjust) model.adjust(drive);
    if (prepare) prepare(drive);
    drive.SetRecording(false);
    return drive;
}

}  // namespace

Scene::Scene(Libraries& libraries, const Model& model, const std::function<void(sim::Drive&)>& prepare)
    : before(AddDrive(computer, model, prepare)),
      drive(AddDrive(computer, model, prepare)),
      after(AddDrive(computer, model, prepare)),
      service_(libraries.service) {
    Export<decltype(GetNewCorvish)>(libraries.diagnosis, "GetNewCorvish")(Out(diagnosis));
    Export<decltype(GetNewIstrel)>(libraries.partitions, kCreateIstrelExport)(Out(partitions));
    Export<decltype(GetNewQuellis)>(libraries.revert, "GetNewQuellis")(Out(revert));
    security.reset(Export<decltype(CreateNew_Obrick)>(libraries.security, "CreateNew_Obrick")());
    if (!portable.Load(LOG_SITE)) throw std::runtime_error("cannot load the portable-drive manager");
    diagnosis->Init();
}

bool Scene::Scan() {
    IKivManager* storage = service_.GetKivManager();
    if (storage->Scan(Out(devices_)) != kSuccess) return false;

    for (disk = 0; const IKivDevIndex* device = DeviceAt(devices_.get(), disk); ++disk) {
        if (device->GetPhyDriveNum() != static_cast<int32_t>(drive.number)) continue;
        diagnosis->SetKivObjects(devices_.get(), storage);
        diagnosis->SetDIM(&DiskInfo());
        diagnosis->SetDiskIndex(disk);
        portable->SetCommonObjs(storage, devices_.get());
        revert->SetCommonObjs(devices_.get(), storage);
        revert->SetDiskIndex(disk);
        security->SetIsNVMe(device->GetType() == KivDevType::NVMe);
        security->SetCommonObjs(storage, devices_.get());
        return true;
    }
    return false;
}

bool Scene::ReadDisks() {
    DiskInfo().SetSources(devices_.get(), service_.GetKivManager());
    DiskInfo().SetSysInfoManager(service_.GetSIM());
    return DiskInfo().UpdateDiskInfo() == kSuccess;
}

bool HasUserData(const sim::Drive& drive) {
    return drive.sectors.Peek(kUserDataSector) == UserData();
}

}  // namespace ostrivan::test
