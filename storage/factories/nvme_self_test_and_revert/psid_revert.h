// The carriers of a PSID revert, each once for our own driver (NVMe) and once for a translating one (SNT). They do not
// look into what they carry, but wipe it: it holds the PSID.
#pragma once

#include <new>

#include "common/secret.h"
#include "interfaces/storage/nvme_transfer.h"
#include "interfaces/storage/psid_revert.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

class Class0RevertBase : public Implements<IKivClass0PSIDRevert> {
public:
    void SetPSID(const Bytes& psid) override;

protected:
    Secret<Bytes> psid_;
};

class TcgSendBase : public Implements<IKivTcgPSIDRevertSend> {
public:
    void SetPayload(const Bytes& payload) override;
    void SetComID(uint16_t comId) override { comId_ = comId; }

protected:
    Secret<Bytes> payload_;
    uint16_t comId_ = kNoComId;
};

class TcgReceiveBase : public Implements<IKivTcgPSIDRevertReceive> {
public:
    void SetComID(uint16_t comId) override { comId_ = comId; }
    using IKivTcgPSIDRevertReceive::GetPayload;
    Bytes* GetPayload(ResultRoom<Bytes>* room) const override { return new (room) Bytes(payload_); }

protected:
    Bytes payload_;
    uint16_t comId_ = kNoComId;
};

struct KivClass0PSIDRevertNVMe final : CommandObjectOver<Class0RevertBase, INVMeXfer> {
    using CommandObjectOver::CommandObjectOver;
    int Execute() override;
};

struct KivClass0PSIDRevertSNT final : CommandObjectOver<Class0RevertBase, ISNTXfer> {
    using CommandObjectOver::CommandObjectOver;
    int Execute() override;
};

struct KivTcgPSIDRevertSendNVMe final : CommandObjectOver<TcgSendBase, INVMeXfer> {
    using CommandObjectOver::CommandObjectOver;
    int Execute(int protocol) override;
};

struct KivTcgPSIDRevertSendSNT final : CommandObjectOver<TcgSendBase, ISNTXfer> {
    using CommandObjectOver::CommandObjectOver;
    int Execute(int protocol) override;
};

struct KivTcgPSIDRevertReceiveNVMe final : CommandObjectOver<TcgReceiveBase, INVMeXfer> {
    using CommandObjectOver::CommandObjectOver;
    int Execute(int protocol) override;
};

struct KivTcgPSIDRevertReceiveSNT final : CommandObjectOver<TcgReceiveBase, ISNTXfer> {
    using CommandObjectOver::CommandObjectOver;
    int Execute(int protocol) override;
};

}  // namespace ostrivan
