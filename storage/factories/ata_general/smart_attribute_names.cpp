#include "storage/factories/ata_general/smart_attribute_names.h"

#include <algorithm>
#include <iterator>

namespace ostrivan {
namespace {

struct NamedAttribute {
    uint8_t id;
    const char* name;
};

constexpr NamedAttribute kNames[] = {
    {1, "Raw Read Error Rate"},
    {2, "Throughput Performance"},
    {3, "Spin Up Time"},
    {4, "Start/Stop Count"},
    {5, "Reallocated Sector Count"},
    {6, "Read Channel Margin"},
    {7, "Seek Error Rate"},
    {8, "Seek Time Performance"},
    {9, "Power-on Hours"},
    {10, "Spin Retry Count"},
    {11, "Drive Calibration Retry Count"},
    {12, "Power-on Count"},
    {13, "Soft Read Error Rate"},
    {18, "Reported Uncorrectable Errors"},
    {170, "Unused Reserved Block Count (chip)"},
    {171, "Program Fail Count (chip)"},
    {172, "Erase Fail Count (chip)"},
    {173, "Wear Leveling Count"},
    {174, "Unexpected Power Loss Count"},
    {175, "Program Fail Count (chip)"},
    {176, "Erase Fail Count (chip)"},
    {177, "Wear Leveling Count"},
    {178, "Used Reserved Block Count (FCPU) - Warranty"},
    {179, "Used Reserved Block Count (total)"},
    {180, "Unused Reserved Block Count (total) - Warranty"},
    {181, "Program Fail Count (total)"},
    {182, "Erase Fail Count (total)"},
    {183, "Runtime Bad Count (total)"},
    {184, "Error Detection"},
    {187, "Uncorrectable Error Count"},
    {188, "Command Timeout"},
    {189, "High Fly Writes"},
    {190, "Airflow Temperature"},
    {191, "Mechanical Shock"},
    {192, "Power off Retract Cycle"},
    {193, "Load/Unload Cycle Count"},
    {194, "Temperature"},
    {195, "ECC Error Rate"},
    {196, "Reallocation Event Count"},
    {197, "Current Pending Sector Count"},
    {198, "Off-Line Uncorrectable Sector Count"},
    {199, "CRC Error Count"},
    {200, "Write Error Rate"},
    {201, "Soft Read Errors"},
    {202, "Data Address Mark Errors"},
    {203, "Run Out Cancel"},
    {204, "Soft ECC Correction"},
    {205, "Thermal Asperity Rate"},
    {206, "Flying Height"},
    {207, "Spin High Current"},
    {208, "Spin Buzz"},
    {209, "Offline Seek Performance"},
    {211, "Vibration During Write"},
    {212, "Shock During Write"},
    {220, "Disk Shift"},
    {221, "G-Sense Error Rate"},
    {222, "Loaded Hours"},
    {223, "Load/Unload Retry Count"},
    {224, "Load Friction"},
    {225, "Load/Unload cycle count"},
    {226, "Load-in Time"},
    {227, "Torque Amplification Count"},
    {228, "Power-off Retract Count"},
    {230, "GMR Head Amplitude"},
    {231, "Hard Disk Temperature"},
    {232, "Unused Reserved Block Count (chip)"},
    {233, "Normalized Media Wear-out"},
    {234, "Sata Phy Error Count"},
    {235, "POR Recovery Count"},
    {236, "Average Program Erase Count"},
    {237, "Maximum Program Erase Count"},
    {238, "Retiring Block Count"},
    {240, "Head Flying Hours"},
    {241, "Total LBAs Written"},
    {242, "Total LBAs Read"},
    {249, "NAND GB Written"},
    {250, "Read Error Retry Rate"},
    {254, "Free Fall Event Count"},
};

}  // namespace

const char* SmartAttributeName(uint8_t id) {
    const auto found = std::ranges::find(kNames, id, &NamedAttribute::id);
    return found != std::end(kNames) ? found->name : "Vendor Specific";
}

}  // namespace ostrivan
