// The two SCSI transports. They send the same requests, and differ only in how they report a failure.
#pragma once

#include <array>
#include <string>

#include "interfaces/storage/scsi_transfer.h"
#include "storage/commands/scsi/pass_through.h"

namespace ostrivan {

class ScsiTransport : public Implements<IScsiXfer> {
public:
    void Release() override { delete this; }
    std::string GetPath() const override { return path_; }
    const uint8_t* GetSense() const override { return sense_.data(); }
    int Open() override;
    int Close() override;

    int NonData(const uint8_t* cdb, uint32_t cdbLength, uint32_t timeout) override;
    int DataIn(const uint8_t* cdb, uint32_t cdbLength, Bytes& data, uint32_t timeout) override;
    int DataOut(const uint8_t* cdb, uint32_t cdbLength, const Bytes& data, uint32_t timeout) override;

protected:
    ScsiTransport(const char* className, std::string path) : className_(className), path_(std::move(path)) {}

    // Turns kXferOpenFailed, kXferRejected or kXferScsiStatus into the operation's result, or throws.
    virtual int ReportFailure(int failure) const = 0;

private:
    int Execute(const char* operation, ByteView cdb, ScsiPassThrough::Direction direction, ByteView data,
                uint32_t timeout);
    int _DataInOut(const ScsiPassThrough::Command& command);

    const char* className_;
    std::string path_;
    platform::Device drive_;
    std::array<uint8_t, kSenseSize> sense_{};
};

// For drives behind SCSI/ATA translation.
class WinSAT final : public ScsiTransport {
public:
    explicit WinSAT(std::string path) : ScsiTransport("WinSAT", std::move(path)) {}

    IScsiXfer* Clone() override { return new WinSAT(GetPath()); }

private:
    int ReportFailure(int failure) const override { return failure; }
};

// For the portable drive, whose bridge translates SCSI to NVMe.
class WinSNT final : public ScsiTransport {
public:
    explicit WinSNT(std::string path) : ScsiTransport("WinSNT", std::move(path)) {}

    IScsiXfer* Clone() override { return new WinSNT(GetPath()); }

private:
    int ReportFailure(int failure) const override;
};

}  // namespace ostrivan
