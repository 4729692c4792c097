/*
 * Scans for drives in two passes: first it identifies each device path, then it keeps the drives
 * whose model is listed. Subclasses supply the paths, the identification and the test for two
 * nodes of one drive.
 */
#include "linux/dev_mgr.h"

#include <algorithm>
#include <string_view>

#include "linux/exceptions.h"

namespace ostrivan {
namespace {

bool NamesCapacity(std::string_view word) {
    return word.find("GB") != std::string_view::npos || word.find("TB") != std::string_view::npos;
}

}  // namespace

void DevMgrBase::ScanDevices(const std::vector<SSDInfo>& models) {
    devInfoList.clear();
    std::vector<DevInfo> present;
    for (const std::string& path : DevicePaths()) {
        DevInfo info;
        info.devicePath = path;
        if (TryIdentify(info)) {
            present.push_back(info);
        }
    }
    for (const DevInfo& info : present) {
        // Compares with the last kept drive alone, so nodes of one drive are merged only if no
        // other kept drive comes between them.
        const bool reachedAgain = !devInfoList.empty() && IsSameDrive(devInfoList.back(), info);
        if (!reachedAgain && IsListed(info, models)) {
            devInfoList.push_back(info);
            NoteOtherNodes(devInfoList.back(), present);
        }
    }
}

// Turns "ABC 512GB X1" into "ABC X1". In "ABC X1 512GB" the dropped word is the last, so the blank
// before it goes too.
void DevMgrBase::ExtractModel(const std::string& modelName, std::string& key) const {
    std::string kept;
    std::string_view rest = modelName;
    while (rest.find(' ') != std::string_view::npos) {
        const std::string_view wordAndBlank = rest.substr(0, rest.find(' ') + 1);
        if (!NamesCapacity(wordAndBlank)) {
            kept += wordAndBlank;
        }
        rest.remove_prefix(wordAndBlank.size());
    }
    if (!NamesCapacity(rest)) {
        kept += rest;
    } else if (kept.ends_with(' ')) {
        kept.pop_back();
    }
    key = kept;
}

// A node that does not answer is left out. The layer that failed has logged why.
bool DevMgrBase::TryIdentify(DevInfo& info) const {
    try {
        Identify(info);
        return true;
    } catch (const XferException&) {
    } catch (const CmdException&) {
    } catch (const FeatException&) {
    }
    return false;
}

bool DevMgrBase::IsListed(const DevInfo& info, const std::vector<SSDInfo>& models) const {
    // An empty name would otherwise match an entry whose MOD is empty.
    if (info.modelName.empty()) {
        return false;
    }
    std::string key;
    ExtractModel(info.modelName, key);
    return std::ranges::find(models, key, &SSDInfo::MOD) != models.end();
}

}  // namespace ostrivan
