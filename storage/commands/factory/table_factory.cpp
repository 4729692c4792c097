#include "storage/commands/factory/table_factory.h"

#include <string_view>

namespace ostrivan {

template <class Control>
bool TableFactory::CreateControl(const ControlSource<Control>& source, const wchar_t* usualFailureText,
                                 Owned<Control>& held) {
    if (!source.create) return true;

    Owned<Control> control;
    const int result = source.create(Out(control));
    if (result != kSuccess || !control) {
        LOG_AT(LOG_SITE_AS(initName_.c_str()), kLogError, (source.failureText ? source.failureText : usualFailureText));
        return false;
    }
    held = std::move(control);
    return true;
}

bool TableFactory::Init() {
    const bool created = CreateControl(description_.ata, L"Failed to create Ata Lib Control", controls_.ata) &&
                         CreateControl(description_.scsi, L"Failed to create SCSI Lib Control", controls_.scsi) &&
                         CreateControl(description_.nvme, L"Failed to create NVMe Lib Control", controls_.nvme);
    if (created && description_.parsesNVMeDetail) CreateDetailParser();
    return created;
}

// A missing parser does not fail Init: the factory can still contribute its scanner.
void TableFactory::CreateDetailParser() {
    Owned<INVMeDevIndexDetail> parser;
    const int result = controls_.nvme->CreateDetailParser(Out(parser));
    if (result == kSuccess && parser) controls_.nvmeDetail = std::move(parser);
}

namespace {

class PreparedRequest final : public KivObjFactBase::Prepared {
public:
    explicit PreparedRequest(bool clearsOut) : clearsOut_(clearsOut) {}

    bool HandOut(void** out) override {
        if (clearsOut_) *out = nullptr;
        made.HandOut(out);
        return answer;
    }

    MadeObject made;
    bool answer = false;

private:
    bool clearsOut_;
};

}  // namespace

bool TableFactory::_CreateImp(void** out, IKivCDevIndex* device, const char* id) {
    return _Prepare(device, id)->HandOut(out);
}

std::unique_ptr<KivObjFactBase::Prepared> TableFactory::_Prepare(IKivCDevIndex* device, const char* id) {
    auto request = std::make_unique<PreparedRequest>(description_.clearsOut);
    request->answer = MakeObject(request->made, *device, id);
    return request;
}

// Nothing here writes to the factory: the parsed detail is the request's own, so that requests need not wait in turn.
bool TableFactory::MakeObject(MadeObject& made, IKivCDevIndex& device, const char* id) const {
    const LogSite site = LOG_SITE_AS(createName_.c_str());
    if (description_.requiresInit && !IsInitialized()) {
        LOG_AT(site, kLogError, L"Required objs are not initialized");
        return false;
    }

    const auto create = [&] {
        const FactoryRow* row = FindRow(device, id);
        if (!row) return false;
        Owned<INVMeDevIndexDetail> detail;
        if (description_.parsesNVMeDetail) {
            const int result = controls_.nvme->CreateDetailParser(Out(detail));
            if (result != kSuccess || !detail || !detail->Parse(device.GetDetail())) return false;
        }
        return row->create(ObjectRequest(made, device, controls_, detail.get(), description_.noTransfer, site));
    };
    return Guard(site, false, create, kBracketedTight);
}

bool TableFactory::_CanHandle(IKivCDevIndex* device, const char* id) {
    return FindRow(*device, id) != nullptr;
}

bool TableFactory::IsInitialized() const {
    return (controls_.ata || !description_.ata.create) && (controls_.scsi || !description_.scsi.create) &&
           (controls_.nvme || !description_.nvme.create) && (controls_.nvmeDetail || !description_.parsesNVMeDetail);
}

const FactoryRow* TableFactory::FindRow(const IKivCDevIndex& device, const char* id) const {
    for (const FactoryRow& row : description_.rows) {
        if (std::string_view(id) == row.id && row.accepts(device)) return &row;
    }
    return nullptr;
}

}  // namespace ostrivan
