// What a PSID revert needs of an NVMe drive: which kind of security it has, and carriers for the two kinds of revert.
// The TCG session itself is the caller's business.
//
// Command objects: the caller owns them and ends them with Release; one thread at a time may use each. Their
// identifiers have no braces.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/storage/command_object.h"

namespace ostrivan {

// The three flags are false until Execute has read them.
struct IKivGetSecurityStatus : ICommandObject {
    static constexpr const char* kId = "B2A53A82-80E4-4A1F-B000-1AF39CFFADC2";

    virtual int Execute() = 0;
    virtual bool IsTCGSupported() const = 0;
    // Locked by an ATA-style ("class 0") password.
    virtual bool IsClass0Locked() const = 0;
    virtual bool IsTCGEnabled() const = 0;

protected:
    ~IKivGetSecurityStatus() = default;
};

struct IKivClass0PSIDRevert : ICommandObject {
    static constexpr const char* kId = "ED4E73DB-7C58-4C2F-9D6B-D7103CB2F677";

    // Erases the drive when the PSID is right.
    virtual int Execute() = 0;
    // Keeps a copy, cut or padded with zeros to 32 bytes.
    virtual void SetPSID(const std::vector<std::uint8_t>& psid) = 0;

protected:
    ~IKivClass0PSIDRevert() = default;
};

// The base ComID of an ATA drive. No factory serves it, so ATA drives cannot be reverted.
struct IKivGetBaseComID : ICommandObject {
    static constexpr const char* kId = "7316B8CF-1BAF-4AF4-9BD6-805BD285B142";

    virtual int Execute() = 0;
    // 0 when there is none.
    virtual std::uint16_t GetBaseComID() const = 0;

protected:
    ~IKivGetBaseComID() = default;
};

// TCG IF-SEND. `protocol` is the security protocol, 1 or 2; any other is kCommandDriveError with nothing sent.
struct IKivTcgPSIDRevertSend : ICommandObject {
    static constexpr const char* kId = "572870BE-12CA-459E-A7D6-5D9E4CAB23BB";

    virtual int Execute(int protocol) = 0;
    virtual void SetPayload(const std::vector<std::uint8_t>& payload) = 0;
    virtual void SetComID(std::uint16_t comId) = 0;

protected:
    ~IKivTcgPSIDRevertSend() = default;
};

// TCG IF-RECV, with the same protocols.
struct IKivTcgPSIDRevertReceive : ICommandObject {
    static constexpr const char* kId = "4FD39A85-B9A5-4E48-B207-5B3C6E3DF402";

    virtual int Execute(int protocol) = 0;
    virtual void SetComID(std::uint16_t comId) = 0;
    // The 512 bytes of the last successful Execute; empty before it. Returned by value in the Windows C++ ABI's order,
    // for a caller of the other compiler that was lent the storage manager (interfaces/abi.h).
    virtual std::vector<std::uint8_t>* GetPayload(ResultRoom<std::vector<std::uint8_t>>* room) const = 0;
    std::vector<std::uint8_t> GetPayload() const {
        return TakeResult<std::vector<std::uint8_t>>([&](auto* room) { return GetPayload(room); });
    }

protected:
    ~IKivTcgPSIDRevertReceive() = default;
};

}  // namespace ostrivan
