// Writes the report file: UTF-16, each disk's SMART table and then the system's description. One write for each block
// or section means that a failure leaves only whole ones behind.
#include "common/files.h"
#include "common/folders.h"
#include "common/owned.h"
#include "common/paths.h"
#include "features/compatibility/compatibility_feature.h"
#include "features/compatibility/report_text.h"

namespace ostrivan::compatibility {
namespace {

constexpr wchar_t kByteOrderMark[] = L"\xFEFF";
constexpr wchar_t kSmartNotCreated[] = L"ExportSMARTReport : Fail to create SMART report file";
constexpr wchar_t kSmartNotWritten[] = L"ExportSMARTReport : Fail to write SMART report file";

bool RemoveOldReport(const ActiveUser& user, const std::wstring& path) {
    return user.Delete(path) || IsNotFound(GetLastError());
}

Handle OpenForAppending(const ActiveUser& user, const std::wstring& path) {
    return user.OpenFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

bool Write(const Handle& file, std::wstring_view text) {
    return WriteAll(file.get(), ByteView::Of(text.data(), text.size() * sizeof(wchar_t)));
}

}  // namespace

// The service may write anywhere, so the report is written with the rights of the user who named the file, and never
// to a device, a stream or through a link.
Delvor::ReplyText Delvor::_ExportReport(const std::string& path) {
    exportPath_ = Utf8ToWide(path);
    const auto fail = [&] { return DelvorFeatMsg(Reply::ExportFailed).ToStr(); };
    const std::optional<std::wstring> plainPath = PlainFilePath(exportPath_);
    if (!plainPath) {
        LOG_ERROR(L"The report path is refused, path: " << exportPath_);
        return fail();
    }
    exportPath_ = *plainPath;
    exportUser_ = ActiveUser::Find(LOG_SITE);
    const ScopeExit forgetUser([&] { exportUser_.reset(); });
    if (!exportUser_) return fail();

    // Both steps append, which would spoil a file that is still there.
    const bool cleared = RemoveOldReport(*exportUser_, exportPath_);
    if (!cleared) LOG_ERROR(kSmartNotCreated);

    const bool exported = cleared && _ExportSMARTReport() && _ExportSystemInformation();
    return DelvorFeatMsg(exported ? Reply::Exported : Reply::ExportFailed).ToStr();
}

bool Delvor::_ExportSMARTReport() const {
    const Handle file = OpenForAppending(*exportUser_, exportPath_);
    if (!file) {
        LOG_ERROR(kSmartNotCreated);
        return false;
    }
    if (!Write(file, kByteOrderMark)) {
        LOG_ERROR(kSmartNotWritten);
        return false;
    }
    IDIM* manager = Disks();
    if (!manager || manager->GetDiskCount() == 0) {
        LOG_ERROR(kSmartNotWritten);
        return true;  // the system's description is still worth having
    }

    for (const uint32_t index : DiskIndexes(manager)) {
        const Owned<ISICommon> table(manager->GetNewSmartInfo_Common(index));
        const Owned<IDIComm> disk(manager->GetNewDiskInfo_Common(index));
        if (!table || !disk) {
            LOG_ERROR(L"Disk common information not available");
        } else if (!Write(file, SmartBlock(*disk, *table))) {
            LOG_ERROR(kSmartNotWritten);
            return false;
        }
    }
    return true;
}

bool Delvor::_ExportSystemInformation() const {
    std::vector<std::wstring> sections = SystemSections(CopySystemInfo());
    const Handle file = OpenForAppending(*exportUser_, exportPath_);
    if (!file) {
        LOG_ERROR(L"ExportSystemInformation : Fail to Create Export file");
        return false;
    }
    sections.push_back(DiskSection(SurveyDisks(Disks(), LOG_SITE, kLogTag)));

    for (const std::wstring& section : sections) {
        if (!Write(file, section)) {
            LOG_ERROR(L"ExportSystemInformation : Fail to Write Export file");
            return false;
        }
    }
    return true;
}

}  // namespace ostrivan::compatibility
