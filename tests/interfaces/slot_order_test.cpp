// The slot of an operation in its interface's table is what a library built by another compiler calls. These are the
// slots that such callers and implementations count on, at the width of this build.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/feature_base.h"
#include "features/benchmark/module/quenlo.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature.h"
#include "interfaces/log/encryptor.h"
#include "interfaces/log/logger.h"
#include "interfaces/outside/caching_control.h"
#include "interfaces/outside/feature_behavior.h"
#include "interfaces/outside/flash_engine.h"
#include "interfaces/outside/server_comm.h"
#include "interfaces/outside/usage_business.h"
#include "interfaces/service/ui_manager.h"
#include "interfaces/storage/ata_library.h"
#include "interfaces/storage/ata_transfer.h"
#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/kiv_manager.h"
#include "interfaces/storage/nvme_library.h"
#include "interfaces/storage/nvme_transfer.h"
#include "interfaces/storage/object_factory.h"
#include "interfaces/storage/portable_ssd.h"
#include "interfaces/storage/psid_revert.h"
#include "interfaces/storage/scanner.h"
#include "interfaces/storage/scsi_transfer.h"
#include "interfaces/storage/self_test.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/factory_base.h"
#include "storage/core/shared/scanner_base.h"

namespace ostrivan {
namespace {

// MinGW's g++ stores a pointer to a virtual member function as 1 plus the operation's byte offset in the table,
// followed by the adjustment of `this`.
template <class Member>
int SlotOf(Member member) {
    struct Stored {
        uintptr_t offsetPlusOne;
        ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Stored));
    Stored stored;
    std::memcpy(&stored, &member, sizeof stored);
    if ((stored.offsetPlusOne & 1) == 0) return -1;  // not virtual
    return static_cast<int>((stored.offsetPlusOne - 1) / sizeof(void*));
}

struct Slot {
    const char* operation;
    int actual;
    int expected;
};

#define SLOT(member, expected) Slot(#member, SlotOf(&member), expected)

// The operations that the factory and scanner bases leave to the libraries are protected; these name them.
struct FactoryOperations : KivObjFactBase {
    using KivObjFactBase::_CanHandle;
    using KivObjFactBase::_CreateImp;
    using KivObjFactBase::_CreateScannerImp;
};

struct ScannerOperations : ScannerBase {
    using ScannerBase::_ScanImp;
    using ScannerBase::_ScanImpWithPath;
};

TEST(SlotOrder, IsTheOneThatOutsideCallersCount) {
    const Slot slots[] = {
        // Every feature module.
        SLOT(IFeatCommonObj::DeletingDestructor, 0),
        SLOT(IFeatCommonObj::SetCallback, 1),
        SLOT(IFeatCommonObj::InvokeCallback, 2),
        SLOT(IFeatCommonObj::ProcessCmd, 3),
        SLOT(IFeatCommonObj::Release, 4),
        SLOT(IFeatCommonObj::GetFeatID, 5),
        SLOT(IFeatCommonObj::GetResponse, 6),
        SLOT(IFeatCommonObj::IsFeatEnabled, 7),
        SLOT(IFeatCommonObj::SetFeatCommonObjs, 8),
        SLOT(FeatCommonBaseObj::RequestToCompleteJobToVintrel, 9),
        SLOT(FeatCommonBaseObj::SendResponseToPentrak, 10),
        SLOT(FeatCommonBaseObj::AskToVintrel, 11),
        SLOT(IQuenlo::ProcessPBCmd, 12),
        SLOT(IFeatCommonObjs::GetVintrel, 1),
        SLOT(IFeatCommonObjs::GetDIM, 2),
        SLOT(IFeatCommonObjs::GetSIM, 3),
        SLOT(IFeatCommonObjs::GetKivManager, 4),
        SLOT(IFeatCommonObjs::GetDevIndexList, 5),
        // The service host, which may be older than the UI manager: what came later comes after what it knows.
        SLOT(IUIHost::OnInitDone, 0),
        SLOT(IUIHost::OnMessage, 1),
        SLOT(IUIHost::OnReply, 2),
        SLOT(IUIHost::OnMessageFor, 3),
        SLOT(IUIHost::OnReplyFor, 4),
        SLOT(IUIManager::SetCallbacks, 2),
        SLOT(IUIManager::GetRequestHandlers, 3),
        SLOT(IUIManager::PushMessage, 5),
        SLOT(IUIManager::PrepareExit, 9),
        SLOT(IUIManager::PushMessageFrom, 10),
        SLOT(IUIManager::PushMessageFor, 11),
        SLOT(IUIManager::GetRequestHandlersFor, 12),
        SLOT(IUIManager::PushMessageAs, 13),
        SLOT(IUIManager::GetRequestHandlersAs, 14),
        // The storage manager, its lists and its command objects.
        SLOT(IKivManager::DeletingDestructor, 0),
        SLOT(IKivManager::Release, 1),
        SLOT(IKivManager::LoadComponents, 2),
        SLOT(IKivManager::UnloadComponents, 3),
        SLOT(IKivManager::Scan, 4),
        SLOT(IKivManager::ScanWithPath, 5),
        SLOT(IKivManager::CreateObject, 6),
        SLOT(IKivDevIndex::GetType, 1),
        SLOT(IKivDevIndex::GetPhyDriveNum, 4),
        SLOT(IKivDevIndexList::Release, 1),
        SLOT(IKivDevIndexList::Count, 2),
        SLOT(IKivDevIndexList::At, 3),
        SLOT(IKivCScanResult::Add, 1),
        SLOT(IScsiXfer::Clone, 1),
        SLOT(IScsiXfer::Release, 2),
        SLOT(IScsiXfer::DataOut, 9),
        SLOT(ICommandObject::Release, 1),
        SLOT(IKivDevFWUpdate::Execute, 2),
        SLOT(IKivDevFWUpdate::SetFWImageSize, 4),
        SLOT(IKivDevSmartSelfTest::IsTestInProgress, 9),
        SLOT(IKivGetSecurityStatus::IsTCGEnabled, 5),
        SLOT(IKiv_PortableSSD::Init, 2),
        SLOT(IKiv_PortableSSD::GetMaxTransferSize, 44),
        // The storage manager's factory libraries, their scanners and transports.
        SLOT(IKivCObjFact::Init, 2),
        SLOT(IKivCObjFact::CreateScanner, 5),
        SLOT(FactoryOperations::_CreateImp, 6),
        SLOT(FactoryOperations::_CanHandle, 7),
        SLOT(FactoryOperations::_CreateScannerImp, 8),
        SLOT(IKivCScanner::Scan, 3),
        SLOT(IKivCScanner::SetNext, 5),
        SLOT(ScannerOperations::_ScanImp, 6),
        SLOT(ScannerOperations::_ScanImpWithPath, 7),
        SLOT(IKivCDevIndex::GetPhyDriveNum, 4),
        SLOT(IAtaLibCtrl::CreateXfer, 3),
        SLOT(INVMeLibCtrl::CreateSNTXfer, 5),
        SLOT(IAtaXfer::Clone, 4),
        SLOT(IAtaXfer::GetPath, 10),
        SLOT(INVMeXfer::Clone, 2),
        SLOT(INVMeXfer::IODataIn, 8),
        SLOT(ISNTXfer::Clone, 1),
        SLOT(ISNTXfer::Release, 2),
        SLOT(ISNTXfer::ExecuteStorageQueryProperty, 9),
        // The logger and the file encryptor.
        SLOT(ILogMsg::Log, 1),
        SLOT(IOstUPPLC::CreateEncryptor, 1),
        SLOT(IOstUPPLC::Release, 2),
        SLOT(IOstUPPLCEncryptor::DecryptFileToBuffer, 2),
        SLOT(IOstUPPLCEncryptor::DecryptFileToFile, 8),
        // The outside libraries.
        SLOT(IFeatBehaviorManager::SetBusy, 1),
        SLOT(IFeatBehaviorManager::CanStart, 2),
        SLOT(IFeatBehaviorManager::CanCompleteJob, 3),
        SLOT(IBrenvik::Release, 1),
        SLOT(IBrenvik::GetDriveSerial, 12),
        SLOT(ICrestol::Release, 1),
        SLOT(ICrestol::UsesImageSet, 2),
        SLOT(ICrestol::SetManagers, 3),
        SLOT(IServerComm::Release, 1),
        SLOT(IFITBusiness::SendFeedback, 7),
        // Interfaces whose destructor comes last, or that have none.
        SLOT(IDIMHolder::GetDIM, 0),
        SLOT(IDIMHolder::DeletingDestructor, 2),
        SLOT(IDIMOwningDev::UpdateOneDiskInfo, 0),
        SLOT(IDIMOwningDev::UpdateFreeSpace, 2),
    };
    for (const Slot& slot : slots) EXPECT_EQ(slot.actual, slot.expected) << slot.operation;
}

}  // namespace
}  // namespace ostrivan
