// Each check starts from the drive's list of security protocols, and reads a protocol's page only when it is listed.
#pragma once

#include "interfaces/storage/security_checks.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

class KivDevClass0CheckSNT final : public CommandObjectOver<IKivClass0Check, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int GetClass0Status(__IClass0Status** out) override;
};

class KiveDriveCheckSNT final : public CommandObjectOver<IKiveDriveCheck, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int GetEDriveStatus(__IEDriveStatus** out) override;
    int SetEDriveSupported(bool on) override;

private:
    void _SetEDriveSupportedImp(bool on);
};

class KivTcgCheckSNT final : public CommandObjectOver<IKivTcgCheck, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int GetTCGStatus(__ITCGStatus** out) override;
};

}  // namespace ostrivan
