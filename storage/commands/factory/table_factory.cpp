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

bool TableFactory::_CreateImp(void** out, IKivCDevIndex* device, const char* id) {
    const LogSite site = LOG_SITE_AS(createName_.c_str());
    if (description_.requiresInit && !IsInitialized()) {
        LOG_AT(site, kLogError, L"Required objs are not initialized");
        return false;
    }

    const auto create = [&] {
        const FactoryRow* row = FindRow(*device, id);
        if (!row) return false;
        if (description_.parsesNVMeDetail && !controls_.nvmeDetail->Parse(device->GetDetail())) return false;
        return row->create(ObjectRequest(out, *device, controls_, description_.noTransfer, site));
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
