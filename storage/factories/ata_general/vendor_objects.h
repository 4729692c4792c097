// The command objects that each wrap one operation of a SATA drive.
#pragma once

#include "interfaces/storage/vendor_commands.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/commands/ata/standby.h"
#include "storage/commands/ata/vendor_commands.h"

namespace ostrivan {

class KivDevSFRReadAta final : public AtaObject<IKivDevSFRRead> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override {
        return GuardAtaCommand(LOG_SITE, [&] {
            Bytes block(ata::kSectorSize);
            read_._DoSFRReadDevice(block);
            value_ = ByteView(block).Le32(0);
        });
    }
    void SetSFRAddress(uint64_t address) override { read_.address = address; }
    uint64_t GetSFRValue() override { return value_; }

private:
    uint64_t value_ = 0;
    ATADevSFRRead read_{Xfer()};
};

class KivDevSFRWriteAta final : public AtaObject<IKivDevSFRWrite> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override {
        return GuardAtaCommand(LOG_SITE, [&] { write_._DoSFRWriteDevice(); });
    }
    void SetSFR(uint64_t address, uint64_t value) override {
        write_.address = address;
        write_.value = value;
    }

private:
    ATADevSFRWrite write_{Xfer()};
};

class KivDevSTDBImmAta final : public AtaObject<IKivDevSTDBImm> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override {
        return GuardAtaCommand(LOG_SITE, [&] { ATAStandByImmediateDevice(Xfer())._DoStandByImm(); });
    }
};

class KivDevVUEnableAta final : public AtaObject<IKivDevVUEnable> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override {
        return GuardAtaCommand(LOG_SITE, [&] { ATAVuEnableDevice(Xfer()).EnableVUE(); });
    }
};

class KivDevVUDisableAta final : public AtaObject<IKivDevVUDisable> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override {
        return GuardAtaCommand(LOG_SITE, [&] { ATAVuDisableDevice(Xfer())._DoDisableVUE(); });
    }
};

}  // namespace ostrivan
