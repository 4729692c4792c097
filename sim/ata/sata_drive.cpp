#include "sim/ata/sata_drive.h"

#include "common/product_data.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

const Drive::Kind kSataKind{BusTypeSata, L"scsi#disk&ven_velmora&prod_ssd", product::kSataModel, "VLS1B2Q0",
                            500'107'862'016};

const DriveKind kDescribed("sata", [](Computer& computer, const DriveSetup& setup, const Json::Value&) -> Drive& {
    return computer.Add<SataDrive>(setup);
});

// "smartAttributes": [{"id": 190, "raw": 41, "current": 59}] changes or adds attributes of any ATA drive.
const DriveSection kAttributes("smartAttributes", [](Drive& drive, const Json::Value& described) {
    for (const Json::Value& values : described) {
        SmartAttribute& attribute = dynamic_cast<AtaDrive&>(drive).smart.Attribute(values["id"].asUInt());
        attribute.raw = values.get("raw", Json::UInt64{attribute.raw}).asUInt64();
        attribute.current = attribute.worst = values.get("current", attribute.current).asUInt();
    }
});

}  // namespace

SataDrive::SataDrive(Computer& computer, const DriveSetup& setup) : AtaDrive(computer, setup, kSataKind) {}

}  // namespace ostrivan::sim
