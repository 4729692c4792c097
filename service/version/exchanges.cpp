// The dialogue with the update server.
#include "common/guard.h"
#include "common/text.h"
#include "platform/clock.h"
#include "service/version/version_manager.h"

namespace ostrivan {
namespace {

constexpr int kQueryAttempts = 5;
constexpr platform::Milliseconds kPauseAfterFailedQuery{500};
constexpr int32_t kCodesPerKind = 100;

}  // namespace

void VersionManager::SetT1Data() {
    Guard(LOG_SITE, [&] {
        const FunctionManagerOSTObjectInfo& service = functions_.OstInfo();
        t1_.data = {.version = service.version, .language = service.language};
        t3_.serviceVersion = service.version;
    });
}

void VersionManager::SendT1() {
    SetT1Data();
    MakeT1Json();
    LOG_INFO(L"Begin send 1st data to server");
    Guard(LOG_SITE, [&] {
        if (auto reply = server_.Send(requestText_).reply) firstReplyText_ = std::move(*reply);
    });
    LOG_INFO(L"End send 1st data to server");
}

int VersionManager::ParseJsonR1() {
    if (firstReplyText_.empty()) return kFailure;
    if (r1_.ParseJsonString(firstReplyText_)) return kSuccess;
    LOG_ERROR(L"Fail to parsing 1st data");
    return kFailure;
}

void VersionManager::SendT2AndParseData() {
    MakeT2Json();
    LOG_INFO(L"Begin send 2nd data to server");
    Guard(LOG_SITE, [&] {
        ServerLink::Answer answer = server_.Send(requestText_);
        const int errorKind = answer.delivered ? 0 : server_.ErrorKind();
        SetServerErrorFlags(errorKind == 1, errorKind == 2);
        if (answer.reply) secondReplyText_ = std::move(*answer.reply);
    });
    LOG_INFO(L"End send 2nd data to server");

    LOG_INFO(L"Begin Parse 2nd data");
    switch (const int result = ParseJsonR2()) {
        case kSuccess:
            LOG_INFO(L"Begin set function data_1");
            SetUpdateFunctionFromR2();
            LOG_INFO(L"End set function data_1");
            break;
        case kReplyFromCache: LOG_INFO(L"R2 cache load success"); break;
        case kNoReply: LOG_INFO(L"R2 cache load fail"); break;
        default: LOG_ERROR(L"Unexpected error, type: " << static_cast<unsigned>(result));
    }
    LOG_INFO(L"End parse 2nd data");
}

int VersionManager::ParseJsonR2() {
    const bool received = !secondReplyText_.empty();
    if (received && r2_.ParseJsonString(secondReplyText_)) {
        Guard(LOG_SITE, [&] { _WriteConfigFile(); });
        return kSuccess;
    }
    LOG_ERROR((received ? L"Fail to parsing 2nd data_1 from server" : L"Fail to parsing 2nd data_2 from server"));
    LOG_DEBUG((received ? L"Fail to parsing 2nd data from server" : L"Fail to get 2nd data from server"));

    if (Guard(LOG_SITE, false, [&] { return _ReadConfigFile(); })) return kReplyFromCache;
    LOG_ERROR((received ? L"Fail to check config_1 from local" : L"Fail to check config_2 from local"));
    return kNoReply;
}

void VersionManager::_SetUpdateFunction(const LogSite& site, const IRMessage& reply) {
    Guard(site, [&] {
        std::vector<UpdateResultInfo> results;
        functions_.SetUpdateFunction(reply, results);
        for (const UpdateResultInfo& result : results) _Report(result);
    });
}

void VersionManager::SetT3ResultObject(const UpdateResultInfo* result) {
    Guard(LOG_SITE, [&] {
        t3_.result = {.serialNumber = WideToUtf8(result->serialNumber),
                      .moduleName = WideToUtf8(result->moduleName),
                      .targetVersion = WideToUtf8(result->targetVersion),
                      .firmwareVersion = WideToUtf8(result->firmwareVersion),
                      .result = result->kind * kCodesPerKind + result->code};
    });
}

bool VersionManager::SendT3() {
    MakeT3Json();
    LOG_INFO(L"Begin send result data to server");
    const bool delivered = Guard(LOG_SITE, false, [&] { return server_.Send(requestText_).delivered; });
    LOG_INFO(L"End send result data to server");
    return delivered;
}

bool VersionManager::_Report(const UpdateResultInfo& result) {
    SetT3ResultObject(&result);
    return SendT3();
}

bool VersionManager::QueryUpdateInfo(const UpdateRequestInfo* request, UpdateResponseInfo* out) {
    return Guard(LOG_SITE, false, [&] {
        requestText_ = U1{.requests = {*request}}.MakeJsonString();
        for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
            ServerLink::Answer answer = server_.Send(requestText_);
            if (!answer.delivered || !answer.reply) {
                platform::Clock().Sleep(kPauseAfterFailedQuery);
                continue;
            }
            queryReplyText_ = std::move(*answer.reply);
            V1 reply{.keyMemberName = "KEY"};
            if (!reply.Parse(queryReplyText_) || reply.answers.size() != 1) return false;
            *out = std::move(reply.answers.front());
            return true;
        }
        return false;
    });
}

int VersionManager::SetCommOption(int value) {
    Guard(LOG_SITE, [&] { server_.SetOption(value); });
    return value;
}

void VersionManager::SetServerErrorFlags(bool kind1, bool kind2) {
    serverErrorFlag1_ = kind1;
    serverErrorFlag2_ = kind2;
}

void VersionManager::GetServerErrorFlags(char* kind1, char* kind2) {
    *kind1 = serverErrorFlag1_;
    *kind2 = serverErrorFlag2_;
}

}  // namespace ostrivan
