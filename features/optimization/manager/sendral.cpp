#include <map>

#include "common/command_objects.h"
#include "common/files.h"
#include "common/guard.h"
#include "common/plain_files.h"
#include "common/sizes.h"
#include "interfaces/optimization/optimizer.h"
#include "interfaces/storage/low_power_mode.h"
#include "interfaces/storage/optimization_info.h"
#include "platform/volumes.h"

namespace ostrivan {
namespace {

constexpr int kNotCreated = 0;
constexpr uint64_t kRetryStep = kMiB;

std::wstring FillFilePath(const std::wstring& volume) {
    return volume + L"://Ostrivan_Tmp.tmp";
}

// The root is where every user may create files, and the service writes and deletes as SYSTEM: so the fill file is
// made anew, never opened through a link or a second name that another placed there, and grown and deleted only through
// the handle that made it. Should the service end before the file is deleted, Windows deletes it as the handle closes.
Handle CreateFillFile(HANDLE root, const std::wstring& path) {
    return CreatePlainFile(OpenWithOwnRights, root, path, platform::kReadWrite,
                           platform::kShareReadWrite | FILE_SHARE_DELETE,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE);
}

Handle OpenRoot(const std::wstring& volume) {
    return OpenFolderFor(OpenWithOwnRights, volume + L":\\");
}

// The file system needs some of the free space itself, and other programs write meanwhile.
bool GrowAsFarAsPossible(HANDLE file, uint64_t size) {
    for (; !platform::Volumes().SetFileLength(file, size); size -= kRetryStep) {
        if (size < kRetryStep) return false;
    }
    return true;
}

class SendralImp final : public Implements<ISendral> {
public:
    void Release() override { delete this; }

    void SetDiskIndex(int index) override { diskIndex_ = index; }
    void SetCommonObjs(IKivManager* manager, IKivDevIndexList* list) override {
        manager_ = manager;
        list_ = list;
    }

    bool RetrieveDiskInfo() override;
    bool IsTrimSupported() override { return trimSupported_; }
    bool IsLocked() override { return locked_; }

    bool DoDiskIdentify() override {
        return RunCommand(LOG_SITE, L"Failed to Do Disk Identify", &IKivDevInfo4PO::ExecuteIdentify);
    }
    bool DoEnableLPM() override {
        return RunCommand(LOG_SITE, L"Failed to do Enabling Low Power Mode", &IKivLowPowerMode::EnableLPM);
    }
    bool DoDisableLPM() override {
        return RunCommand(LOG_SITE, L"Failed to do Disabling Low Power Mode", &IKivLowPowerMode::DisableLPM);
    }
    bool IsLPMEnabled(bool* enabled) override {
        return RunCommand(LOG_SITE, L"Failed to get Low Power Mode status", &IKivLowPowerMode::CheckLPMStatus, enabled);
    }

    bool DeleteTempfiles(const wchar_t* volume) override;
    bool CreateFilesAndFlushInVolume(const wchar_t* volume) override;

private:
    // Null, with a log line, when there is no object to be had.
    template <class Interface>
    Owned<Interface> CreateObject(const LogSite& site, const wchar_t* failure) const {
        if (!manager_ || !list_) {
            LOG_AT(site, kLogError, L"Invalid Kiv object");
            return nullptr;
        }
        auto created = CreateCommandObject<Interface>(manager_, DeviceAt(list_, diskIndex_));
        if (!created) LOG_AT(site, kLogError, failure);
        return std::move(created.object);
    }

    template <class Interface, class... Arguments>
    bool RunCommand(const LogSite& site, const wchar_t* failure, int (Interface::*command)(Arguments...),
                    Arguments... arguments) const {
        const Owned<Interface> object = CreateObject<Interface>(site, failure);
        if (!object) return false;
        if ((*object.*command)(arguments...) == kSuccess) return true;
        LOG_AT(site, kLogError, failure);
        return false;
    }

    // The fill file of each volume that this object made, open until it is deleted.
    std::map<std::wstring, Handle> fillFiles_;
    int32_t diskIndex_ = -1;
    IKivManager* manager_ = nullptr;
    IKivDevIndexList* list_ = nullptr;
    bool trimSupported_ = false;
    bool locked_ = false;
};

bool SendralImp::RetrieveDiskInfo() {
    const auto info = CreateObject<IKivDevInfo4PO>(LOG_SITE, L"Failed to GetDevIndex");
    if (!info) return false;
    if (info->RetrieveInfo() != kSuccess) {
        LOG_ERROR(L"Failed to execute identify device");
        return false;
    }
    trimSupported_ = info->IsTrimSupported();
    locked_ = info->IsLocked();
    return true;
}

// The fill file that this object made is deleted through its handle. One that is there otherwise, left by a run that
// was cut short, is deleted only when it is the plain file of that name: never what a link or a second name leads to.
bool SendralImp::DeleteTempfiles(const wchar_t* volume) {
    if (!volume) return false;
    return Guard(LOG_SITE, false, [&] {
        const std::wstring letter = volume;
        if (const auto made = fillFiles_.find(letter); made != fillFiles_.end()) {
            DeleteThrough(made->second.get());
            fillFiles_.erase(made);
            return true;
        }
        const std::wstring path = FillFilePath(letter);
        const Handle root = OpenRoot(letter);
        const auto [file, found] = root ? OpenPlainFile(OpenWithOwnRights, root.get(), path, platform::kReadWrite,
                                                        platform::kShareReadWrite | FILE_SHARE_DELETE)
                                        : std::pair(Handle(), FoundFile::kFailed);
        if (found == FoundFile::kOther) LOG_ERROR(L"Refused to delete " << path << L", which is not a plain file");
        if (found != FoundFile::kPlain) return false;
        DeleteThrough(file.get());
        return true;
    });
}

bool SendralImp::CreateFilesAndFlushInVolume(const wchar_t* volume) {
    if (!volume) return false;
    const auto fail = [](const std::wstring& reason) {
        LOG_ERROR(reason);
        return false;
    };
    return Guard(LOG_SITE, false, [&] {
        const std::wstring letter = volume;
        const platform::Device device(L"\\\\.\\" + letter + L':', platform::kReadWrite);
        if (!device) return fail(L"Failed to open volume");
        const auto information = platform::Volumes().InformationByHandle(device);
        if (!information) return fail(L"Failed to get volume information");
        if (information->fileSystem != L"NTFS") return fail(L"not NTFS");
        const auto clusters = platform::Volumes().Clusters(letter + L":\\");
        if (!clusters) return fail(L"Failed to get free disk space");

        const std::wstring path = FillFilePath(letter);
        const Handle root = OpenRoot(letter);
        Handle made = root ? CreateFillFile(root.get(), path) : Handle();
        if (!made) return fail(L"Failed to create file" + path);
        const HANDLE file = fillFiles_.insert_or_assign(letter, std::move(made)).first->second.get();
        if (!GrowAsFarAsPossible(file, clusters->freeClusters * clusters->bytesPerCluster)) {
            return fail(L"Failed to allocate file" + path);
        }
        return device.Flush() || fail(L"Failed to flush volume");
    });
}

}  // namespace

int GetNewSendral(ISendral** out) {
    try {
        *out = new SendralImp;
        return kSuccess;
    } catch (const std::exception&) {
        LogCurrentException(LOG_SITE, kBracketedTight.At(kLogCritical));
    } catch (...) {
        LOG_CRITICAL(L"Unknown error");
    }
    return kNotCreated;
}

}  // namespace ostrivan
