/*
 * Answers one JSON request at a time by parsing it, running the command it names and sending the
 * reply's text to the user interface. ProcessCmd drives this: it claims a job, lets ProcessSCCmd
 * put the reply into response_, and then asks for the arbiter's decision. Only when all three
 * succeed is response_ sent; otherwise SendErrorReply parses the request again to choose the
 * error. The disk replies are built from fresh reads of the disk manager, so nothing about disks
 * is kept between requests.
 */
#include "features/compatibility/compatibility_feature.h"

#include "common/owned.h"
#include "features/compatibility/disk_survey.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/outside/system_info.h"

namespace ostrivan::compatibility {

Delvor::Delvor() : IDelvor(features::kCompatibility.guid) {}

int Delvor::ProcessCmd(const char* json) {
    return Guard(LOG_SITE, kFailure, [&] {
        JobClaim job = ClaimJob();
        // The order of the operands matters: without a claimed job nothing is executed, and the
        // decision is requested only once response_ holds the new reply.
        const bool done = job && ProcessSCCmd(json) == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
        // Ends the job on success and failure alike, before either answer goes out, so the claim
        // is not held while the interface is being answered.
        job.End();
        if (!done) {
            SendErrorReply(json);
            return kFailure;
        }
        SendToUi(response_);
        return kSuccess;
    });
}

// A request that cannot be read gets the plain error too: the interface waits for an answer.
void Delvor::SendErrorReply(const char* json) {
    const LogSite site = LOG_SITE_AS("Delvor::ProcessCmd");
    SCPresMsg request;
    if (!request.Parse(json)) LOG_REPEATABLE_AT(site, kLogError, L"Failed to parse the message");
    // Parse sets the command before it reads the path. A text that fails earlier therefore leaves
    // None and gets the plain error, while an export whose path cannot be read still gets
    // ExportFailed.
    const bool isExport = request.command == Command::Export;
    LOG_REPEATABLE_AT(site, kLogError,
                      (isExport ? L"Failed to perform EXPORT" : L"Error in process system compatibility"));
    if (const ReplyText text = DelvorFeatMsg(isExport ? Reply::ExportFailed : Reply::Error).ToStr()) SendToUi(*text);
}

int Delvor::RequestToCompleteJobToVintrel() {
    constexpr const wchar_t* kLogTag = L"Quenlo";
    const int result = IDelvor::RequestToCompleteJobToVintrel();
    if (result != kSuccess) LOG_REFUSAL(L"Failed to get decision from Vintrel");
    return result;
}

int Delvor::ProcessSCCmd(const char* json) {
    return Guard(LOG_SITE, kFailure, [&] {
        SCPresMsg request;
        if (!request.Parse(json)) {
            LOG_REFUSAL(L"Failed to parse the message");
            return kFailure;
        }
        ReplyText text = Execute(request);
        if (!text) return kFailure;
        // Assigned only when there is a text, so a failed command leaves the previous reply in
        // place for GetResponse.
        response_ = std::move(*text);
        return kSuccess;
    });
}

Delvor::ReplyText Delvor::Execute(const SCPresMsg& request) {
    switch (request.command) {
        case Command::SystemInfo: return _ReqSystemInfo();
        case Command::Export: return _ExportReport(request.filePath);
        case Command::SimpleDiskList: return _ReqSimpleDiskList();
        case Command::Acknowledge: return DelvorFeatMsg(Reply::Acknowledged).ToStr();
        // Parse casts whatever number the request carries, so None and unknown values such as 9
        // end up here and are answered with an error.
        default: return std::nullopt;
    }
}

SysInfoRecord Delvor::CopySystemInfo() const {
    ISysInfoManager* manager = CommonObjs()->GetSIM();
    // Without a manager the reply still goes out, with a default record in place of the system's
    // data.
    return manager ? *manager->GetSysInfo() : SysInfoRecord();
}

Delvor::ReplyText Delvor::_ReqSystemInfo() const {
    DelvorFeatMsg reply(Reply::SystemInfo);
    reply.system = CopySystemInfo();
    for (SurveyedDisk& disk : SurveyDisks(Disks(), LOG_SITE, L"Glorvin")) {
        reply.disks.push_back(std::move(disk.info));
    }
    return reply.ToStr();
}

Delvor::ReplyText Delvor::_ReqSimpleDiskList() const {
    DelvorFeatMsg reply(Reply::SimpleDiskList);
    IDIM* manager = Disks();
    // DiskIndexes gives an empty list for a null manager, so the body never dereferences one.
    // Disks without a common record are skipped and the others keep their own index: with 1
    // missing from 0, 1, 2, the reply lists 0 and 2.
    for (const uint32_t index : DiskIndexes(manager)) {
        const Owned<IDIComm> disk(manager->GetNewDiskInfo_Common(index));
        if (disk) reply.simpleDisks.push_back({index, disk->GetModelName(), disk->GetSerialNumber()});
    }
    return reply.ToStr();
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Delvor>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan::compatibility
