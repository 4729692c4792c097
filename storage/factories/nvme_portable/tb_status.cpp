// The bridge's two status records and what is read from them; the random key and the factory reset.
#include <algorithm>

#include "common/guard.h"
#include "storage/factories/nvme_portable/portable_tb.h"

namespace ostrivan {

using namespace portable;

namespace {

// The current-information record.
constexpr size_t kModeOffset = 0;
constexpr size_t kImageValidOffset = 4;
constexpr size_t kImageVersionOffset = 16;
constexpr size_t kSerialOffset = 52;
constexpr size_t kSerialSize = 20;
constexpr size_t kModelOffset = 72;
constexpr size_t kModelSize = 40;
constexpr size_t kFirmwareOffset = 112;
constexpr size_t kFirmwareSize = 8;
constexpr size_t kRbufHighOffset = 120;
constexpr size_t kRbufLowOffset = 124;

// The master-information record.
constexpr size_t kMasterNameOffset = 16;

}  // namespace

int Kiv_PortableWithTB::CheckStatus() {
    return Guard(LOG_SITE, kFailure, [&] {
        Block current{};
        if (Receive(LOG_SITE, kCurrentInformation, current, L"Failed to get current information, ret: ") != kSuccess) {
            return kFailure;
        }
        currentInformation_ = current;

        Block master{};
        const bool hasMaster = GetMode() != kModeUninitialised && GetMode() != kModeNothingSet;
        if (hasMaster &&
            Receive(LOG_SITE, kMasterInformation, master, L"Failed to get master information, ret: ") != kSuccess) {
            return kFailure;
        }
        masterUserName_ = ByteView(master).From(kMasterNameOffset).Text();
        return kSuccess;
    });
}

uint8_t Kiv_PortableWithTB::GetMode() {
    return currentInformation_[kModeOffset];
}

bool Kiv_PortableWithTB::IsImageValid() {
    return currentInformation_[kImageValidOffset] == 1;
}

uint32_t Kiv_PortableWithTB::GetImageVersion() {
    return ImageVersionOf(ByteView(currentInformation_).Sub(kImageVersionOffset, kImageVersionSize));
}

std::string Kiv_PortableWithTB::GetSerialNumber() {
    const std::string field = ByteView(currentInformation_).Text(kSerialOffset, kSerialSize);
    return field.substr(0, field.find(' '));
}

std::string Kiv_PortableWithTB::GetModelName() {
    const std::string field = ByteView(currentInformation_).Text(kModelOffset, kModelSize);
    return field.substr(0, field.find_last_not_of(' ') + 1);
}

std::string Kiv_PortableWithTB::GetFirmwareVersion() {
    return ByteView(currentInformation_).Text(kFirmwareOffset, kFirmwareSize);
}

int Kiv_PortableWithTB::GetRbuf(uint32_t* value) {
    if (!value) return kFailure;
    const ByteView record = currentInformation_;
    *value = uint32_t{record.Be16(kRbufHighOffset)} << 16 | record.Be16(kRbufLowOffset);
    return kSuccess;
}

int Kiv_PortableWithTB::GetRandomKey(uint8_t* key) {
    Block answer{};
    if (!key || Receive(LOG_SITE, kRandomKey, answer) != kSuccess) return kFailure;
    std::copy_n(answer.begin(), kRandomKeySize, key);
    return kSuccess;
}

int Kiv_PortableWithTB::FactoryReset(uint32_t first, uint32_t second) {
    return Guard(LOG_SITE, kFailure, [&] {
        const ByteView serial = ByteView(currentInformation_).Sub(kSerialOffset, kSerialSize);
        return Send(LOG_SITE, kFactoryReset, FactoryResetBlock(serial, first, second), L"Failed to reset, ret: ");
    });
}

}  // namespace ostrivan
