// The security checks of a SATA drive. Each asks the drive anew.
#pragma once

#include "common/bytes.h"
#include "interfaces/storage/security_checks.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/commands/ata/ata_registers.h"

namespace ostrivan {

class KivDevIdentifyBufferAta final : public AtaObject<IKivDevIdentifyBuffer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    const uint8_t* GetBuffer() override { return buffer_.data(); }

private:
    Bytes buffer_ = Bytes(ata::kSectorSize);
};

class KivDevClass0CheckATA final : public AtaObject<IKivClass0Check> {
public:
    using CommandObjectOver::CommandObjectOver;

    int GetClass0Status(__IClass0Status** out) override;
};

class KiveDriveCheckATA final : public AtaObject<IKiveDriveCheck> {
public:
    using CommandObjectOver::CommandObjectOver;

    int GetEDriveStatus(__IEDriveStatus** out) override;
    int SetEDriveSupported(bool on) override;

private:
    Bytes ReadLog() const;
};

class KivTcgCheckATA final : public AtaObject<IKivTcgCheck> {
public:
    using CommandObjectOver::CommandObjectOver;

    int GetTCGStatus(__ITCGStatus** out) override;
};

}  // namespace ostrivan
