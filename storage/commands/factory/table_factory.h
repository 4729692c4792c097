// A factory that is described, not programmed. A whole factory library looks like this:
//
//     constexpr FactoryRow kRows[] = {
//         Serve<IKivTcgCheck, KivTcgCheckATA, IAtaXfer>(OfType<KivDevType::Ata>),
//         {IKivDevInfo::kId, OfType<KivDevType::Ata, KivDevType::Usb>, CreateDeviceInfo},  // a function of its own
//     };
//
//     struct A01Fact : TableFactory {
//         A01Fact() : TableFactory({.name = "A01Fact", .rows = kRows, .ata = {KivAL_CreateCtrl}}) {}
//     };
//
//     extern "C" int CreateNewObject(IKivCObjFact** out) {
//         return CreateFactory<A01Fact>(out, LOG_SITE);
//     }
//
// A factory that contributes a scanner overrides _CreateScannerImp and asks one of its Controls().
#pragma once

#include <span>
#include <string>

#include "storage/commands/factory/factory_base.h"
#include "storage/commands/factory/factory_row.h"

namespace ostrivan {

// The transport library's export that makes a control. Naming it here is what makes a factory import that library.
template <class Control>
struct ControlSource {
    int (*create)(Control** out) = nullptr;
    const wchar_t* failureText = nullptr;  // only where the factory words it in its own way
};

struct FactoryDescription {
    const char* name;  // the class, as log lines name it
    std::span<const FactoryRow> rows;

    // Init creates the given controls in this order.
    ControlSource<IAtaLibCtrl> ata;
    ControlSource<IScsiLibCtrl> scsi;
    ControlSource<INVMeLibCtrl> nvme;

    // Init also makes a detail parser, and a request whose detail does not parse fails before its row runs.
    bool parsesNVMeDetail = false;
    // A request before a successful Init is logged and fails. Otherwise its row runs, and finds no transports.
    bool requiresInit = true;
    NoTransfer noTransfer = NoTransfer::Fail;
    // A request sets the caller's pointer to null before anything else, so that every failure hands out null.
    bool clearsOut = false;
};

class TableFactory : public KivObjFactBase {
public:
    bool Init() override;

protected:
    explicit TableFactory(const FactoryDescription& description) : description_(description) {}

    // The whole of a request, for a caller that holds the mutex already.
    bool _CreateImp(void** out, IKivCDevIndex* device, const char* id) override;
    bool _CanHandle(IKivCDevIndex* device, const char* id) override;
    // Everything but handing out the object: the checks, the parse of the detail, the transports, the object.
    std::unique_ptr<Prepared> _Prepare(IKivCDevIndex* device, const char* id) override;

    const LibraryControls& Controls() const { return controls_; }

private:
    template <class Control>
    bool CreateControl(const ControlSource<Control>& source, const wchar_t* usualFailureText, Owned<Control>& held);
    void CreateDetailParser();
    bool IsInitialized() const;
    bool MakeObject(MadeObject& made, IKivCDevIndex& device, const char* id) const;
    const FactoryRow* FindRow(const IKivCDevIndex& device, const char* id) const;

    const FactoryDescription description_;
    const std::string initName_ = std::string(description_.name) + "::Init";
    const std::string createName_ = std::string(description_.name) + "::_CreateImp";
    LibraryControls controls_;
};

}  // namespace ostrivan
