// A feature module for testing what carries the features. It takes the GUID that goes with its file's name, and
// answers a request with the request itself, unless that is one of these:
//
//     block        says "blocking" and waits for the event "ProbeRelease" before it answers; so does a JSON request
//                  that ends in "probe":"block"}
//     later TEXT   answers nothing now; a thread of its own sends TEXT for the request once "ProbeRelease" is set
//     throw        lets an exception out
//     crash        faults
//     disks        describes the shown disks
//     profile      gives the first disk's benchmark profile
//     load FILE    keeps that library loaded, as a feature does its business library
//     claim        claims the first disk, until "unclaim"
//     list         gives the address of the device list
//     send TEXT    sends TEXT under the sender id
//     flood N      sends "1" to "N" at once, as fast as it can
//     flood N SIZE the same, each number followed by SIZE "x"
//     user         gives the SID of the user who asked, as the host named that user, or "none"
//     history      gives the requests that came before it, in the order in which they were begun, each followed by ";"
#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/feature_base.h"
#include "common/handle.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/text.h"
#include "common/thread.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature_ids.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace ostrivan {
namespace {

const char* OwnGuid() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, MAX_PATH);
    return std::ranges::find_if(features::kAll, [&](const auto& feature) { return Contains(path, feature.name); })
        ->guid;
}

class Probe : public FeatCommonBaseObj {
public:
    Probe() : FeatCommonBaseObj(OwnGuid()) {}

    int ProcessCmd(const char* json) override {
        const std::string request = json;
        if (request == "history") return SendToUi(history_);
        history_ += request + ';';
        if (request == "block" || request.ends_with(R"("probe":"block"})")) {
            SendToUi("blocking");
            WaitForSingleObject(Handle(CreateEventW(nullptr, TRUE, FALSE, L"ProbeRelease")).get(), INFINITE);
        }
        if (request == "throw") throw std::runtime_error("thrown by the probe");
        if (request == "crash") RaiseException(EXCEPTION_ILLEGAL_INSTRUCTION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        if (request == "disks") return SendToUi(DescribeDisks());
        if (request == "profile") return SendToUi(DescribeProfile());
        if (request.starts_with("load ")) library_ = Library(Utf8ToWide(request.substr(5)));
        if (IDIMOwningDev* claim = nullptr; request == "claim") CommonObjs()->GetDIM()->ClaimDisk(0, &claim);
        if (request == "unclaim") CommonObjs()->GetDIM()->ReleaseDisk(0);
        if (request == "list") return SendToUi(Format("%p", static_cast<void*>(CommonObjs()->GetDevIndexList())));
        if (request.starts_with("send ")) return SendToService(request.substr(5));
        if (request.starts_with("later ")) {
            later_.emplace_back([this, text = request.substr(6)] {
                WaitForSingleObject(Handle(CreateEventW(nullptr, TRUE, FALSE, L"ProbeRelease")).get(), INFINITE);
                SendToUi(text);
            });
            return kSuccess;
        }
        if (request == "session") {
            const RequestContext asker = ThisRequest();
            if (!asker.NamesClient()) return SendToUi("unknown");
            switch (asker.Session().GetState()) {
                case ClientSession::State::kKnown: return SendToUi(std::to_string(*asker.Session().Id()));
                case ClientSession::State::kEnded: return SendToUi("ended");
                case ClientSession::State::kNotLookedUp: return SendToUi("not looked up");
            }
        }
        if (request == "user") {
            const UserKey user = ThisRequest().User();
            wchar_t* text = nullptr;
            if (!user.IsKnown() || !ConvertSidToStringSidW(const_cast<void*>(user.Sid()), &text))
                return SendToUi("none");
            const std::string sid = WideToUtf8(text);
            LocalFree(text);
            return SendToUi(sid);
        }
        if (request.starts_with("flood ")) {
            size_t end = 0;
            const int count = std::stoi(request.substr(6), &end);
            const std::string padding(end + 6 < request.size() ? std::stoul(request.substr(end + 6)) : 0, 'x');
            for (int i = 1; i <= count; ++i) SendToUi(std::to_string(i) + padding);
            return kSuccess;
        }
        return SendToUi(request);
    }

private:
    std::string DescribeDisks() const {
        std::string text;
        IDIM& disks = *CommonObjs()->GetDIM();
        for (const uint32_t index : disks.GetDiskIndexList()) {
            const Owned<IDIComm> disk(disks.GetNewDiskInfo_Common(static_cast<int>(index)));
            text += Format("%u %s%s%s %d/%d;", index, Trim(disk->GetSerialNumber()).c_str(),
                           disk->IsMarked() ? " maker" : "", disk->GetNoteFlag() ? " genuine" : "",
                           disk->tempThresholds.high, disk->tempThresholds.tooHigh);
        }
        return text;
    }

    std::string DescribeProfile() const {
        const BenchmarkProfile profile = CommonObjs()->GetDIM()->GetDiskInfo_Common(0)->benchmarkProfile;
        std::string text;
        for (const auto& test :
             {profile.sequentialRead, profile.sequentialWrite, profile.randomRead, profile.randomWrite})
            text += Format("%d/%d/%d ", test.blockSize, test.queueDepth, test.threads);
        return text + Format("%d of %d", profile.measurementCount, profile.testRange);
    }

    Library library_;
    std::string history_;
    std::vector<Thread> later_;  // last, so that they end first
};

}  // namespace

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Probe>(LOG_SITE, out);
}

}  // namespace ostrivan
