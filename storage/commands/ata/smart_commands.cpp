#include "storage/commands/ata/smart_commands.h"

namespace ostrivan {
namespace {

AtaTaskFileIn OffLineCommand(ata::OffLineRoutine routine) {
    return ata::SmartCommand(ata::kSmartExecuteOffLine, 0, routine);
}

}  // namespace

void ATASmartDevice::GetSmartAttrAndThres(SmartSector& attributes, SmartSector& thresholds) {
    Bytes attributeData(ata::kSectorSize);
    Bytes thresholdData(ata::kSectorSize);
    _DoSmartAttrDevice(attributeData);
    _DoSmartThresDevice(thresholdData);
    ByteWriter(attributes).Copy(0, attributeData);
    ByteWriter(thresholds).Copy(0, thresholdData);
}

void ATASmartDevice::_DoSmartAttrDevice(Bytes& buffer) {
    _CheckReadTolerantly(_DataIn(LOG_SITE, ata::SmartCommand(ata::kSmartReadData, buffer.size()), buffer), buffer);
}

void ATASmartDevice::_DoSmartThresDevice(Bytes& buffer) {
    _CheckReadTolerantly(_DataIn(LOG_SITE, ata::SmartCommand(ata::kSmartReadThresholds, buffer.size()), buffer),
                         buffer);
}

void ATASmartExeOffLineDevice::_DoSmartExeOffLine(bool shortTest) {
    _CheckFisAndThrow(_NonData(LOG_SITE, OffLineCommand(shortTest ? ata::kShortTest : ata::kExtendedTest)));
}

void ATASmartExeOffLineDevice::_DoAbortExeOffLine() {
    _CheckFisAndThrow(_NonData(LOG_SITE, OffLineCommand(ata::kAbortTest)));
}

void ATASmartDisableOffLine::_DoSmartDisableOffLine() {
    // A count of 0 means "disable".
    _CheckFisAndThrow(_NonData(LOG_SITE, ata::SmartCommand(ata::kSmartAutomaticOffLine)));
}

}  // namespace ostrivan
