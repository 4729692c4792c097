#include "tests/linux/sim/sata_drive.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace ostrivan::sim {
namespace {

constexpr size_t kSectorSize = 512;
constexpr size_t kCommandByte = 14;
constexpr uint8_t kCheckConditionBit = 0x20;  // CK_COND, in byte 2 of ATA PASS-THROUGH (16)

enum Opcode : uint8_t {
    kReadNativeMax = 0x27,
    kIdentify = 0xEC,
    kSetPassword = 0xF1,
    kUnlock = 0xF2,
    kErasePrepare = 0xF3,
    kEraseUnit = 0xF4,
    kDisablePassword = 0xF6,
};

// The protocol in the block, the direction in the request and the buffer must all suit the command.
void ExpectWellFormed(const Bytes& cdb, const sg_io_hdr& request) {
    const uint8_t opcode = cdb[kCommandByte];
    const bool nonData = opcode == kErasePrepare || opcode == kReadNativeMax;
    const bool dataIn = opcode == kIdentify;
    EXPECT_EQ(request.interface_id, 'S');
    EXPECT_EQ(cdb[0], 0x85);
    EXPECT_EQ(cdb[1] >> 1, nonData ? 3 : dataIn ? 4 : 5);
    EXPECT_EQ(request.dxfer_direction, nonData ? -1 : dataIn ? -3 : -2);
    EXPECT_EQ(request.dxfer_len, nonData ? 0 : kSectorSize);
    EXPECT_EQ(request.dxferp == nullptr, nonData);
}

void PutString(Bytes& page, size_t firstWord, size_t words, std::string text) {
    text.resize(2 * words, ' ');
    for (size_t i = 0; i < text.size(); ++i) {
        page[2 * firstWord + (i ^ 1)] = static_cast<uint8_t>(text[i]);
    }
}

}  // namespace

SataDrive::Reply SataDrive::Sense(bool fixedFormat, uint8_t key, uint8_t status, uint8_t error) {
    if (fixedFormat) {
        return {.sense = {0xF0, 0, key, error, status, 0, 0, 10, 0, 0, 0, 0, 0x00, 0x1D}};
    }
    return {.sense = {0x72, key, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 0, error, 0, 0, 0, 0, 0, 0, 0, 0, 0, status}};
}

int SataDrive::Scsi(sg_io_hdr& request) {
    Command command{.cdb = Bytes(request.cmdp, request.cmdp + request.cmd_len), .timeoutMs = request.timeout};
    if (request.dxfer_direction == SG_DXFER_TO_DEV) {
        const auto* data = static_cast<const uint8_t*>(request.dxferp);
        command.dataOut.assign(data, data + request.dxfer_len);
    }
    const uint8_t opcode = command.cdb.at(kCommandByte);
    ExpectWellFormed(command.cdb, request);

    const Reply reply = faults.contains(opcode) ? faults[opcode] : Run(command, request);
    opcodes.push_back(opcode);
    received.push_back(command);

    request.host_status = reply.hostStatus;
    request.driver_status = reply.driverStatus;
    request.status = reply.scsiStatus;
    request.sb_len_wr = static_cast<uint8_t>(std::min<size_t>(reply.sense.size(), request.mx_sb_len));
    std::copy_n(reply.sense.begin(), request.sb_len_wr, request.sbp);
    request.resid = reply.resid;
    return reply.ioctlResult;
}

SataDrive::Reply SataDrive::Run(const Command& command, sg_io_hdr& request) {
    const uint8_t opcode = command.cdb[kCommandByte];
    if (opcode == kIdentify) {
        std::ranges::copy(IdentifyData(), static_cast<uint8_t*>(request.dxferp));
        if (endsDataInWithDrq && (command.cdb[2] & kCheckConditionBit) != 0) {
            return Sense(fixedSense, 0x0B, 0x58, 0x00);
        }
    } else if (opcode == kReadNativeMax) {
        return {.sense = FromHex("72 01 00 1D 000000 0E  09 0C 01 00 0000 0401 0502 0603 40 50")};  // 060504030201h
    } else if (!RunSecurityCommand(opcode, command.dataOut)) {
        return Sense(fixedSense, 0x0B, 0x51, 0x04);
    }
    return Succeed(command);
}

// The final registers come back only when they were asked for.
SataDrive::Reply SataDrive::Succeed(const Command& command) const {
    if ((command.cdb[2] & kCheckConditionBit) == 0) {
        return {.driverStatus = 0, .scsiStatus = 0};
    }
    return Sense(fixedSense, 0x01, 0x50, 0x00);
}

bool SataDrive::RunSecurityCommand(uint8_t opcode, const Bytes& block) {
    if (!securitySupported || frozen) {
        return false;
    }
    if (opcode == kErasePrepare) {
        return true;
    }
    const Bytes offered(&block.at(2), &block.at(34));
    Bytes& stored = (block[0] & 1) != 0 ? masterPassword : userPassword;
    if (opcode == kSetPassword && !locked) {
        stored = offered;
        return true;
    }
    if (offered != stored) {
        return false;
    }
    if (opcode == kUnlock) {
        locked = false;
        return true;
    }
    if (opcode == kEraseUnit && !opcodes.empty() && opcodes.back() == kErasePrepare) {
        hasData = false;
        locked = false;
    } else if (opcode != kDisablePassword || locked) {
        return false;
    }
    userPassword.clear();
    return true;
}

Bytes SataDrive::IdentifyData() const {
    Bytes page(kSectorSize);
    PutString(page, 10, 10, serial);
    PutString(page, 23, 4, firmware);
    PutString(page, 27, 20, model);
    page[2 * 89] = static_cast<uint8_t>(eraseTimeWord);
    page[2 * 89 + 1] = static_cast<uint8_t>(eraseTimeWord >> 8);
    const uint16_t word87 = word87ValidityBits | (worldWideName ? 1 << 8 : 0);
    page[2 * 87] = static_cast<uint8_t>(word87);
    page[2 * 87 + 1] = static_cast<uint8_t>(word87 >> 8);
    for (int word = 0; word < 4 && worldWideName; ++word) {
        const auto value = static_cast<uint16_t>(*worldWideName >> (48 - 16 * word));  // the highest word first
        page[2 * (108 + word)] = static_cast<uint8_t>(value);
        page[2 * (108 + word) + 1] = static_cast<uint8_t>(value >> 8);
    }
    page[2 * 128] = static_cast<uint8_t>(securitySupported | !userPassword.empty() << 1 | locked << 2 | frozen << 3);
    return page;
}

}  // namespace ostrivan::sim
