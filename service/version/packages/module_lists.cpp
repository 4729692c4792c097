// How the installed modules and the server's offers get into the function manager.
#include "common/folders.h"
#include "common/json.h"
#include "common/text.h"
#include "service/version/messages/member_names.h"
#include "service/version/packages/function_manager.h"

namespace ostrivan {
namespace {

// Reported when the version of the service's own program file can't be read.
constexpr char kFallbackServiceVersion[] = "5.0.0.45";

bool IsModuleName(std::wstring_view name) {
    return Contains(name, L".dll") && name != L"VELMORA_SSD.dll";
}

FunctionManagerSSDInfo ReadDrive(const Json::Value& drive) {
    // A member that the server left out reads as an empty text, not as an error.
    const auto text = [&](const char* name) { return Utf8ToWide(drive[name].asString()); };
    return {text("MODEL"), text("FW"), text("SN"), text(LatestFirmwareMemberName().c_str()), text("RBUF")};
}

FunctionEntry ReadOffer(const Json::Value& offer) {
    const auto text = [&](const char* name) { return offer[name].asString(); };
    // The values are matched to the members of FunctionEntry by position, so their order here must
    // follow the order of declaration there.
    return {text("FUNCNAME"), text("ORINAME"),         text("VER"), text("URL"), text("HASH"),
            text("NOTICE"),   offer["ONLYBL"].asBool()};
}

}  // namespace

// Leaves its result in jsonText_, where ParseJsonCollectDLL picks it up. SetUpdateFunction
// overwrites the same member, so it must not run between the two.
void FunctionManager::MakeJsonCollectDLL() {
    Json::Value list;
    // Naming the member creates it, so the list has a VERINFOLIST even when no module is found.
    Json::Value& modules = list["VERINFOLIST"];
    for (const auto& file : FindFiles(InModuleFolder(L"*"))) {
        const std::wstring_view name = file.cFileName;
        const std::wstring path = InModuleFolder(name);
        std::string version;
        // The name is tested first, so no other file is opened for its version. A DLL without a
        // readable version is left out of the list.
        if (!IsModuleName(name) || !GetVersionFromFile(path, version)) continue;

        Json::Value& entry = modules.append({});
        // Cuts at the last dot: "Language.dll" becomes "Language", the form that offers are
        // matched against.
        entry["FUNCNAME"] = WideToUtf8(name.substr(0, name.rfind(L'.')));
        entry["INSTALL"] = false;
        entry["LOCATION"] = WideToUtf8(path);
        entry["UPDATE"] = false;
        entry["VER"] = version;
    }

    std::string serviceVersion = kFallbackServiceVersion;
    // The result can be ignored because a failed read leaves `serviceVersion` untouched, so the
    // fallback stays.
    GetVersionFromFile(InModuleFolder(L"VelmoraOstrivanSVC.exe"), serviceVersion);
    list["OSTVER"] = serviceVersion;
    list["OSTLANG"] = uiLanguage_;
    jsonText_ = WriteJson(list);
}

void FunctionManager::ParseJsonCollectDLL() {
    const auto list = ParseJson(jsonText_);
    if (!list) {
        LOG_ERROR(L"Fail to version parsing");
        return;
    }
    // Cleared only after the text was parsed, so a failure keeps the previous list. A success
    // replaces every entry, and with them the marks that an R2 reply had set.
    localModules_.clear();
    for (const Json::Value& entry : (*list)["VERINFOLIST"]) {
        FunctionManagerObjectInfo& local = localModules_.emplace_back();
        local.funcName = entry["FUNCNAME"].asString();
        local.version = entry["VER"].asString();
        local.updateAvailable = entry["UPDATE"].asBool();
        local.location = entry["LOCATION"].asString();
    }
    ostInfo_ = {.version = (*list)["OSTVER"].asString(), .language = (*list)["OSTLANG"].asString()};
}

void FunctionManager::ParseJsonFMfromServer() {
    // Cleared before parsing, so that offers of an earlier reply can't be acted on again if this
    // one is unreadable. The message kind and the drives keep their old values in that case.
    serverFunctions_.clear();
    const auto message = ParseJson(jsonText_);
    if (!message) {
        LOG_ERROR(L"Fail to parsing data from server");
        return;
    }
    messageKind_ = (*message)["MSG"].asString();
    for (const Json::Value& offer : (*message)["VERINFOLIST"]) serverFunctions_.push_back(ReadOffer(offer));
    // Only an R2 reply replaces the drives and the second list of offers. After other replies
    // those of the last R2 remain.
    if (messageKind_ != "R2") return;

    secondReplyFunctions_ = serverFunctions_;
    serverDrives_.clear();
    for (const Json::Value& drive : (*message)["SSDLISTINFO"]) serverDrives_.push_back(ReadDrive(drive));
}

// Writes `version` only on success; callers may preset a default.
bool FunctionManager::GetVersionFromFile(const std::wstring& path, std::string& version) {
    const auto fail = [&](int step, const wchar_t* what) {
        LOG_ERROR(L"Fail to get file version_" << step);
        LOG_DEBUG(L"Fail to get file " << what << L", path : " << path);
        return false;
    };

    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size == 0) return fail(1, L"size");
    Bytes resource(size + 1);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, resource.data())) return fail(2, L"version info");
    void* root = nullptr;
    UINT rootSize = 0;
    // `root` points into `resource`, which must live until the version has been read. The size
    // check keeps the read below from running past a short block.
    if (!VerQueryValueW(resource.data(), L"\\", &root, &rootSize) || rootSize < sizeof(VS_FIXEDFILEINFO)) {
        return fail(3, L"version val");
    }

    const auto info = ByteView::Of(root, rootSize).Read<VS_FIXEDFILEINFO>();
    version =
        Format("%d.%d.%d", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS));
    return true;
}

}  // namespace ostrivan
