// What the two ATA transports share: the drive's handle, and the five operations as one command record.
#pragma once

#include <string>

#include "interfaces/storage/ata_transfer.h"
#include "platform/devices.h"

namespace ostrivan {

struct AtaCommand {
    enum class Direction { None, In, Out };

    const char* operation;  // as log lines name it
    AtaTaskFileIn registers;
    uint32_t timeout;
    Direction direction = Direction::None;
    bool dma = false;
    const uint8_t* data = nullptr;  // the drive writes to it for Direction::In
    uint32_t length = 0;

    bool IsLba48() const { return registers.mode == AtaAddressing::Lba48; }
    uint32_t TimeoutOrLongest() const {
        constexpr uint32_t kLongestTimeout = 65535;
        return timeout == 0 ? kLongestTimeout : timeout;
    }
};

class AtaTransport : public Implements<IAtaXfer> {
public:
    void Release() override { delete this; }
    int Open() override;
    int Close() override;

    int Non_Data(AtaTaskFileOut& out, const AtaTaskFileIn& in, uint32_t timeout) override;
    int PIO_DataOut(AtaTaskFileOut& out, const AtaTaskFileIn& in, const uint8_t* data, uint32_t length,
                    uint32_t timeout) override;
    int PIO_DataIn(AtaTaskFileOut& out, const AtaTaskFileIn& in, uint8_t* data, uint32_t length,
                   uint32_t timeout) override;
    int DMA_DataOut(AtaTaskFileOut& out, const AtaTaskFileIn& in, const uint8_t* data, uint32_t length,
                    uint32_t timeout) override;
    int DMA_DataIn(AtaTaskFileOut& out, const AtaTaskFileIn& in, uint8_t* data, uint32_t length,
                   uint32_t timeout) override;

    std::string GetPath() const override { return path_; }

protected:
    AtaTransport(const char* className, std::string path) : className_(className), path_(std::move(path)) {}

    virtual int Execute(AtaTaskFileOut& out, const AtaCommand& command) = 0;

    // "Class::operation", for log lines.
    std::string NameOf(const char* operation) const { return std::string(className_) + "::" + operation; }
    // While closed, the system refuses every request to it.
    const platform::Device& Drive() const { return drive_; }

private:
    const char* className_;
    std::string path_;
    platform::Device drive_;
};

}  // namespace ostrivan
